/*
 * Builds a row of level cells once and redraws them for whichever row number it is given. Load
 * makes the row and its cells under the list's content and keeps pointers to their parts.
 * RefleshItem then sets ItemID, from which LevelAt derives each cell's level, and both drawing and
 * taps go through that. Level states come from the shown UILevels at each draw, so the row keeps
 * no copy of them.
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
const Color kCurrentNumberColor(1.0f, 0.831f, 0.224f, 1.0f);  // #FFD439
const Color kLockedNumberColor(0.45f, 0.47f, 0.53f, 1.0f);

constexpr const char* kCellTemplate = "UIPrefab\\LevelItem";

// A missing child and a child without a Text end in the same exception, so callers can use the
// result unchecked.
Text* TextOf(GameObject* root, const char* name) {
    Transform* child = root->transform()->Find(name);
    Text* text = child ? child->gameObject()->GetComponent<Text>() : nullptr;
    if (text == nullptr) {
        throw std::runtime_error(std::string("LevelListItem: \"UIPrefab\\LevelItem\" has no label \"") + name + "\"");
    }
    return text;
}

// A cell's tap. Not the pointer relay (UIEventManager): a drag that starts on a cell must
// reach the list so that it scrolls, and the relay is meant for buttons.
class LevelRowClick : public Component, public IPointerClickHandler {
public:
    TUMBLO_COMPONENT(LevelRowClick)
    const LevelListItem* row = nullptr;
    int32_t column = 0;
    void OnPointerClick(PointerEventData&) override {
        // The level is worked out at the tap, not stored in Load, so a row moved to another ItemID
        // reports the level it shows now. With no list shown the tap is dropped.
        if (UILevels* list = UILevels::Shown(); list && row) list->OnItemClicked(row->LevelAt(column));
    }
};

std::string StarsOf(int32_t stars) {
    std::string text;
    // A count of 2 gives two filled stars and a hollow one; above 3 it still draws three.
    for (int32_t i = 0; i < 3; ++i) text += i < stars ? "\u2605" : "\u2606";
    return text;
}

}  // namespace

void LevelListItem::Load(RectTransform* Content) {
    ItemPath = kCellTemplate;
    GameObject* row = GameObject::Create("LevelRow", Content->transform());
    ThisRect = row->AddComponent<RectTransform>();
    // Anchor and pivot share the top centre, so a position of (0, 0) sets the row against the
    // content's top edge.
    ThisRect->anchorMin = ThisRect->anchorMax = ThisRect->pivot = Vector2(0.5f, 1.0f);
    for (int32_t column = 0; column < kColumns; ++column) {
        Cell& cell = cells_[static_cast<size_t>(column)];
        cell.root = Resources::Instantiate(ItemPath, row->transform());
        auto* rect = cell.root->GetComponent<RectTransform>();
        cell.background = cell.root->GetComponent<Image>();
        if (rect == nullptr || cell.background == nullptr) {
            throw std::runtime_error("LevelListItem: \"UIPrefab\\LevelItem\" needs a RectTransform and an Image on its root");
        }
        // The row is as big as its cells, which hang from its top edge side by side.
        ThisRect->sizeDelta = Vector2(kCellPitch * (kColumns - 1) + rect->size().x, rect->size().y);
        rect->anchorMin = rect->anchorMax = Vector2(0.5f, 1.0f);
        rect->pivot = Vector2(0.5f, 1.0f);
        // Centres the five cells on the row: column 0 stands at (0 - 2) * 204 = -408, column 2 at
        // 0 and column 4 at 408.
        rect->anchoredPosition = Vector2((static_cast<float>(column) - (kColumns - 1) * 0.5f) * kCellPitch, 0.0f);
        cell.number = TextOf(cell.root, "Number");
        cell.stars = TextOf(cell.root, "Stars");
        Transform* lock = cell.root->transform()->Find("Lock");
        if (lock == nullptr) throw std::runtime_error("LevelListItem: \"UIPrefab\\LevelItem\" has no child \"Lock\"");
        cell.lock = lock->gameObject();
        auto* click = cell.root->AddComponent<LevelRowClick>();
        // A plain pointer back to this row: the row must stay at its address for as long as its
        // cells can be tapped.
        click->row = this;
        click->column = column;
        // These keys stay fixed by column, while DrawCell renames the objects after their levels.
        Memebers["Cell" + std::to_string(column)] = cell.root;
    }
}

void LevelListItem::RefleshItem(int32_t ID, const Vector3& Position) {
    // Must be set before Draw, as LevelAt reads it: an ID of 2 gives levels 11 to 15.
    ItemID = ID;
    ThisRect->anchoredPosition = Vector2(Position.x, Position.y);
    Draw();
}

void LevelListItem::RefleshSelf() { Draw(); }

void LevelListItem::Draw() {
    for (int32_t column = 0; column < kColumns; ++column) DrawCell(cells_[static_cast<size_t>(column)], LevelAt(column));
}

void LevelListItem::DrawCell(Cell& cell, int32_t level) {
    const UILevels* list = UILevels::Shown();
    // Without a shown list the count is 0, so the check below hides the cell and returns before
    // list is used. With 12 levels, row 2 keeps 11 and 12 and hides the other three cells.
    const int32_t count = list ? list->LevelCount() : 0;
    // The last row may be short: its cells past the last level show nothing.
    if (level > count) {
        if (cell.root->activeSelf()) cell.root->SetActive(false);
        return;
    }
    // The cell may have been hidden when this row last stood at the end of the list.
    if (!cell.root->activeSelf()) cell.root->SetActive(true);
    const UILevels::Entry entry = list->EntryOf(level);
    cell.root->SetName("Level" + std::to_string(level));
    cell.number->text = std::to_string(level);
    // Locked is tested first, so a level that is both locked and current gets the locked colours.
    cell.number->color = !entry.open ? kLockedNumberColor : entry.current ? kCurrentNumberColor : kNumberColor;
    cell.background->color = !entry.open ? kLockedColor : entry.current ? kCurrentColor : kOpenColor;
    cell.stars->gameObject()->SetActive(entry.open);
    cell.stars->text = StarsOf(std::max(0, entry.stars));
    cell.lock->SetActive(!entry.open);
}

void LevelListItem::Animation(float DelayedTime, std::function<void()> CallBack) {
    Transform* row = ThisRect->transform();
    // Shrunk at once, not after the delay, so the row isn't seen at full size before its pop.
    row->SetLocalScale(Vector3(0.0f));
    // A delay of 0.5 becomes 0.15 seconds; from 1 upwards it stays at 0.3.
    const float delay = std::min(DelayedTime * kDelayScale, kMaxDelay);
    Tweens::DelayedCall(delay, [row, CallBack, alive = std::weak_ptr<int>(alive_)] {
        // The row's transform is a plain pointer, so it is used only while alive_ exists;
        // otherwise CallBack is not called.
        if (alive.expired()) return;
        Tweens::Scale(row, 1.0f, kPopTime).OnComplete([CallBack] {
            if (CallBack) CallBack();
        });
    });
}

}  // namespace tumblo
