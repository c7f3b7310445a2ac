#pragma once
// One row of the level list: "LEVEL 12", its best stars or a lock. The object is named
// "Level<N>" after the level it shows, so that scripts can tap it.
#include <functional>
#include <memory>

#include "ui/UIScrollComponent.h"

namespace tumblo {

class Image;
class Text;

class LevelListItem : public UIScrollComponent {
public:
    void Load(RectTransform* Content) override;
    void RefleshItem(int32_t ID, const Vector3& Position) override;
    void RefleshSelf() override;
    // A pop from nothing, compressed so that the whole list's entrance is over within
    // kEntranceEnd seconds however many items the pool holds.
    void Animation(float DelayedTime, std::function<void()> CallBack) override;

    int32_t Level() const { return ItemID + 1; }

    static constexpr float kPopTime = 0.15f;
    static constexpr float kDelayScale = 0.3f;
    static constexpr float kMaxDelay = 0.3f;
    static constexpr float kEntranceEnd = kMaxDelay + kPopTime;

private:
    void Draw();

    Image* background_ = nullptr;
    Text* number_ = nullptr;
    Text* stars_ = nullptr;
    Text* lock_ = nullptr;
    // The entrance's delayed pop must not reach an item that is gone.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace tumblo
