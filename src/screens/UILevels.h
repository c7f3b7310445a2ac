#pragma once
// The level list, opened over the start screen by its Levels button: a grid of the levels
// of the catalogue, five a row, each numbered with its best stars under the number, on the
// recycling scroll list (a small pool of rows, whatever the number of levels). It opens
// with the current level in view and scrolls by drag, glide and mouse wheel; a tap that
// catches a glide only stops it. Open are level 1, every won level, the level after a won
// one, and the stored current level (so that an older save keeps its place); the others
// are locked, and tapping a locked one does nothing. Tapping an open one plays it, makes it
// the stored current level, and leaves the play screen alone on the stack.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ui/UIBase.h"

namespace tumblo {

class GameObject;
class RectTransform;
class Text;
class UIScrollView;

class UILevels : public UIBase {
public:
    static constexpr const char* kTag = "UILevels";
    // The list's item class (the scroll list's ClassName in the panel).
    static constexpr const char* kItemClass = "LevelListItem";
    void OnCreate(const std::string& UITag) override;
    void OnShow() override;
    void OnFocused() override;
    void OnHide() override;
    void OnDestroy() override;

    void OnClick(GameObject* Go);
    // Escape and Back close the list as its Close does.
    bool OnBack() override {
        OnClick(Close);
        return true;
    }
    bool TakesBack() const override { return true; }
    // A tap on the item of `level`: plays it when it is open.
    void OnItemClicked(int32_t level);

    // What the items show, read from the store when the list is shown.
    struct Entry {
        int32_t stars = -1;  // best stars, -1 never won
        bool open = false;
        bool current = false;  // the stored current level
    };
    const Entry& EntryOf(int32_t level) const;
    int32_t LevelCount() const { return static_cast<int32_t>(entries_.size()); }
    // The open rule, over every level's stored stars (index 0: level 1).
    static bool IsOpen(int32_t level, const std::vector<int32_t>& stars, int32_t current);

    // The shown list, for the items (nullptr when the screen is not shown).
    static UILevels* Shown();

    std::map<std::string, GameObject*> UIObjects;
    GameObject* Close = nullptr;
    UIScrollView* List = nullptr;
    Text* StarsText = nullptr;

    // The first row at the top when the list opens: the current level's, two rows down.
    static constexpr int32_t kRowsAboveCurrent = 2;

private:
    void Refresh();

    std::vector<Entry> entries_;
    Entry none_;
};

}  // namespace tumblo
