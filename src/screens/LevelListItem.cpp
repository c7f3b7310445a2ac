/*
 * Draws one row of the recycling level list and passes its taps to the list screen. Loading
 * instantiates the row's template and checks its parts once. After that the row is given a new
 * index and position, and drawing fetches that level's entry from the shown list, so the row keeps
 * no star or lock state of its own.
 */
#include "screens/LevelListItem.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/GameObject.h"
#include "platform/Resources.h"
#include "platform/Transform.h"
#include "platform/Tween.h"
#include "platform/UI.h"
#include "screens/UILevels.h"

namespace tumblo {
namespace {

const Color kOpenColor(0.165f, 0.184f, 0.251f, 1.0f);     // #2A2F40
const Color kCurrentColor(0.227f, 0.247f, 0.333f, 1.0f);  // #3A3F55
const Color kLockedColor(0.118f, 0.133f, 0.188f, 1.0f);   // #1E2230
const Color kNumberColor = Color::White();
const Color kLockedNumberColor(0.45f, 0.47f, 0.53f, 1.0f);

// A missing child and a child without a Text both throw while loading, so drawing can use the
// labels without null checks.
Text* TextOf(GameObject* root, const char* name) {
    Transform* child = root->transform()->Find(name);
    Text* text = child ? child->gameObject()->GetComponent<Text>() : nullptr;
    if (text == nullptr) {
        throw std::runtime_error(std::string("LevelListItem: \"UIPrefab\\LevelItem\" has no label \"") + name + "\"");
    }
    return text;
}

// A row's tap. Not the pointer relay (UIEventManager): that one takes drags too, and a
// drag that starts on a row must reach the list so that it scrolls.
class LevelRowClick : public Component, public IPointerClickHandler {
public:
    TUMBLO_COMPONENT(LevelRowClick)
    const LevelListItem* item = nullptr;
    void OnPointerClick(PointerEventData&) override {
        // The level is asked for at the moment of the tap, because a recycled row shows different
        // levels over its life.
        if (UILevels* list = UILevels::Shown(); list && item) list->OnItemClicked(item->Level());
    }
};

// Gives three characters, filled ones first: 2 yields two filled stars and one hollow.
std::string StarsOf(int32_t stars) {
    std::string text;
    for (int32_t i = 0; i < 3; ++i) text += i < stars ? "\u2605" : "\u2606";
    return text;
}

}  // namespace

void LevelListItem::Load(RectTransform* Content) {
    ItemPath = "UIPrefab\\LevelItem";
    GameObject* root = Resources::Instantiate(ItemPath, Content->transform());
    ThisRect = root->GetComponent<RectTransform>();
    background_ = root->GetComponent<Image>();
    if (ThisRect == nullptr || background_ == nullptr) {
        throw std::runtime_error("LevelListItem: \"UIPrefab\\LevelItem\" needs a RectTransform and an Image on its root");
    }
    number_ = TextOf(root, "Number");
    stars_ = TextOf(root, "Stars");
    lock_ = TextOf(root, "Lock");
    Memebers = {{"Number", number_->gameObject()}, {"Stars", stars_->gameObject()}, {"Lock", lock_->gameObject()}};
    root->AddComponent<LevelRowClick>()->item = this;
}

void LevelListItem::RefleshItem(int32_t ID, const Vector3& Position) {
    // Set before drawing, which derives everything from it: ID 11 shows "LEVEL 12" and names the
    // object "Level12".
    ItemID = ID;
    ThisRect->anchoredPosition = Vector2(Position.x, Position.y);
    Draw();
}

void LevelListItem::RefleshSelf() { Draw(); }

void LevelListItem::Draw() {
    GameObject* root = ThisRect->gameObject();
    root->SetName("Level" + std::to_string(Level()));
    const UILevels* list = UILevels::Shown();
    // With no list on show the default entry applies, and the row draws as locked.
    const UILevels::Entry entry = list ? list->EntryOf(Level()) : UILevels::Entry{};
    number_->text = "LEVEL " + std::to_string(Level());
    number_->color = entry.open ? kNumberColor : kLockedNumberColor;
    background_->color = !entry.open ? kLockedColor : entry.current ? kCurrentColor : kOpenColor;
    stars_->gameObject()->SetActive(entry.open);
    // An open level that was never won has -1 stars. Raised to 0, it shows three hollow stars.
    stars_->text = StarsOf(std::max(0, entry.stars));
    lock_->gameObject()->SetActive(!entry.open);
}

void LevelListItem::Animation(float DelayedTime, std::function<void()> CallBack) {
    Transform* row = ThisRect->transform();
    // Shrunk at once, so that the row stays unseen while its delay runs.
    row->SetLocalScale(Vector3(0.0f));
    // A delay of 0.5 becomes 0.15 s. From 1.0 upwards it is held at 0.3 s, so with the 0.15 s pop
    // the last row is due at 0.45 s.
    const float delay = std::min(DelayedTime * kDelayScale, kMaxDelay);
    // The weak pointer expires with the item, and the check comes before the row is touched. In
    // that case CallBack is not called either.
    Tweens::DelayedCall(delay, [row, CallBack, alive = std::weak_ptr<int>(alive_)] {
        if (alive.expired()) return;
        Tweens::Scale(row, 1.0f, kPopTime).OnComplete([CallBack] {
            if (CallBack) CallBack();
        });
    });
}

}  // namespace tumblo
