/*
 * Fills the level list from the stored stars and turns a tap into a started level. Each time the
 * screen gains focus, Refresh rebuilds a snapshot of entries, and only then is the list sized and
 * scrolled, because both steps read that snapshot. Items reach the screen through Shown, read
 * their state with EntryOf and hand taps to OnItemClicked, which checks the snapshot again before
 * playing.
 */
#include "screens/UILevels.h"

#include <stdexcept>
#include <string>

#include "app/PlayerPrefsManager.h"
#include "core/GameLevelMgr.h"
#include "core/PlayMgr.h"
#include "platform/GameObject.h"
#include "platform/UI.h"
#include "services/MusicManager.h"
#include "screens/LevelListItem.h"
#include "ui/UIEventManager.h"
#include "ui/UIManager.h"
#include "ui/UIScrollView.h"
#include "ui/UITagType.h"

namespace tumblo {
namespace {

UILevels* g_levels = nullptr;

constexpr const char* kScreen = "UILevels";

}  // namespace

UILevels* UILevels::Shown() {
    return g_levels != nullptr && UIManager::IsUIActiveByTag(kTag) ? g_levels : nullptr;
}

// A stored value of 0 or more counts as won, and a level outside the vector as not won, so level -
// 1 is safe to ask at level 1. With stars {2, -1, -1} and current 1, level 2 is open through the
// win on level 1, while level 3 stays locked.
bool UILevels::IsOpen(int32_t level, const std::vector<int32_t>& stars, int32_t current) {
    auto won = [&](int32_t n) {
        return n >= 1 && static_cast<size_t>(n) <= stars.size() && stars[static_cast<size_t>(n - 1)] >= 0;
    };
    return level == 1 || level == current || won(level) || won(level - 1);
}

void UILevels::OnCreate(const std::string& UITag) {
    g_levels = this;
    UIObjects = CreatePanel(UITag);
    Close = PanelChild(UIObjects, "Close", kScreen);
    GameObject* list = PanelChild(UIObjects, "List", kScreen);
    List = list->GetComponent<UIScrollView>();
    // OnFocused uses List without a check, so a panel lacking it must fail here.
    if (List == nullptr || List->Content == nullptr) {
        throw std::runtime_error("UILevels: \"List\" has no built UIScrollView");
    }
    StarsText = NeedComponent<Text>(PanelChild(UIObjects, "StarsText", kScreen), "Text", kScreen);
    UIEventManager::Get(Close)->OnClick = [this](GameObject* go) { OnClick(go); };
    ReceiveMessage();
}

void UILevels::OnShow() { ThisPanel()->SetActive(true); }

void UILevels::OnHide() { ThisPanel()->SetActive(false); }

void UILevels::OnDestroy() {
    // Cleared only while it still points here, so that a later instance stays registered.
    if (g_levels == this) g_levels = nullptr;
    GameObject::Destroy(ThisPanel());
}

void UILevels::OnFocused() {
    Refresh();
    const int32_t count = LevelCount();
    const int32_t columns = LevelListItem::kColumns;
    // Rounds up so that a partly filled last row counts: with five columns, 12 levels give 16 / 5
    // = 3 rows.
    List->SetMaxNum((count + columns - 1) / columns);
    int32_t current = 1;
    for (int32_t level = 1; level <= count; ++level) {
        if (EntryOf(level).current) current = level;
    }
    List->FixTargetItem(LevelListItem::RowOf(current) - kRowsAboveCurrent, true, nullptr);
}

void UILevels::Refresh() {
    PlayerPrefsManager& prefs = PlayerPrefsManager::Instance();
    const int32_t count = GameLevelMgr::Instance().levelCout();
    const std::vector<int32_t> stars = prefs.AllLevelStars();
    const int32_t current = PlayMgr::ClampStoredLevel(prefs.CurrentLevel(), count);
    entries_.assign(static_cast<size_t>(std::max(count, 0)), Entry{});
    int32_t total = 0;
    for (int32_t level = 1; level <= count; ++level) {
        Entry& e = entries_[static_cast<size_t>(level - 1)];
        e.stars = static_cast<size_t>(level) <= stars.size() ? stars[static_cast<size_t>(level - 1)] : -1;
        e.open = IsOpen(level, stars, current);
        e.current = level == current;
        // A level never won holds -1 and must add nothing to the total.
        total += std::max(0, e.stars);
    }
    StarsText->text = "\u2605 " + std::to_string(total) + " / " + std::to_string(3 * count);
}

const UILevels::Entry& UILevels::EntryOf(int32_t level) const {
    // An out-of-range level gets the default entry, which is locked, so a tap on it does nothing.
    if (level < 1 || static_cast<size_t>(level) > entries_.size()) return none_;
    return entries_[static_cast<size_t>(level - 1)];
}

void UILevels::OnClick(GameObject* Go) {
    if (Go == nullptr || Go->name() != "Close") return;
    MusicManager::Instance().PlayShotMusic("Click_1", 1.0f);
    UIManager::HideUI(kTag);
}

void UILevels::OnItemClicked(int32_t level) {
    if (!EntryOf(level).open) return;
    MusicManager::Instance().PlayShotMusic("Click", 1.0f);
    // Started before it is stored: a level that cannot be shown leaves everything as it was.
    // A replay leaves the stored level at the furthest one reached, so that its win (and the
    // next Play) goes on from there; only a level beyond it moves it on.
    PlayMgr::Instance().Play(level);
    PlayerPrefsManager& prefs = PlayerPrefsManager::Instance();
    const int32_t furthest = PlayMgr::ClampStoredLevel(prefs.CurrentLevel(), GameLevelMgr::Instance().levelCout());
    if (level > furthest) prefs.SetCurrentLevel(level);
    UIManager::ShowUI(UITagType::UIPlay);
    // Walks a copy, since hiding a screen may change UIStack during the loop.
    for (const std::string& tag : std::vector<std::string>(UIManager::UIStack)) {
        if (tag != UITagType::UIPlay) UIManager::HideUI(tag);
    }
}

}  // namespace tumblo
