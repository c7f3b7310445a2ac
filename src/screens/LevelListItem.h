#pragma once
// One row of the level list: five levels side by side, each a cell with its number and,
// under it, its best stars, or a lock. Each cell object is named "Level<N>" after the level
// it shows, so that scripts can tap it; a row past the last level leaves its cells empty.
#include <array>
#include <functional>
#include <memory>

#include "ui/UIScrollComponent.h"

namespace tumblo {

class GameObject;
class Image;
class Text;

class LevelListItem : public UIScrollComponent {
public:
    static constexpr int32_t kColumns = 5;
    static constexpr float kCellPitch = 204.0f;  // canvas units from one cell's centre to the next

    void Load(RectTransform* Content) override;
    void RefleshItem(int32_t ID, const Vector3& Position) override;
    void RefleshSelf() override;
    // A pop from nothing, compressed so that the whole list's entrance is over within
    // kEntranceEnd seconds however many rows the pool holds.
    void Animation(float DelayedTime, std::function<void()> CallBack) override;

    // The row a level stands in (0 for level 1), and the level of a cell of this row.
    static int32_t RowOf(int32_t level) { return (level - 1) / kColumns; }
    int32_t LevelAt(int32_t column) const { return ItemID * kColumns + column + 1; }

    static constexpr float kPopTime = 0.15f;
    static constexpr float kDelayScale = 0.3f;
    static constexpr float kMaxDelay = 0.3f;
    static constexpr float kEntranceEnd = kMaxDelay + kPopTime;

private:
    struct Cell {
        GameObject* root = nullptr;
        Image* background = nullptr;
        Text* number = nullptr;
        Text* stars = nullptr;
        GameObject* lock = nullptr;
    };
    void Draw();
    void DrawCell(Cell& cell, int32_t level);

    std::array<Cell, kColumns> cells_;
    // The entrance's delayed pop must not reach a row that is gone.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace tumblo
