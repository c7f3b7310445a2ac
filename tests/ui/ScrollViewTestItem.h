#pragma once
// A list item for the scroll list's tests: a panel with a label saying which entry it
// shows. Its entrance animation pops the panel in from nothing after the given delay.
#include <functional>
#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Tween.h"
#include "platform/UI.h"
#include "ui/UIScrollComponent.h"

namespace tumblo::test {

class TestScrollItem : public UIScrollComponent {
public:
    static constexpr float kHeight = 100.0f;

    void Load(RectTransform* Content) override {
        GameObject* panel = GameObject::Create("Item", Content->transform());
        auto* rect = panel->AddComponent<RectTransform>();
        rect->anchorMin = rect->anchorMax = rect->pivot = Vector2(0.5f, 1.0f);
        rect->sizeDelta = Vector2(900.0f, kHeight);
        panel->AddComponent<Image>();
        GameObject* label = GameObject::Create("Label", panel->transform());
        label->AddComponent<RectTransform>()->sizeDelta = Vector2(880.0f, 80.0f);
        label_ = label->AddComponent<Text>();
        Memebers["Label"] = label;
        ThisRect = rect;
    }

    void RefleshItem(int32_t ID, const Vector3& Position) override {
        ItemID = ID;
        ThisRect->anchoredPosition = Vector2(Position.x, Position.y);
        label_->text = "Entry " + std::to_string(ID);
    }

    void RefleshSelf() override { ++selfRefreshes; }

    void Animation(float DelayedTime, std::function<void()> CallBack) override {
        delays.push_back(DelayedTime);
        callBacks.push_back(static_cast<bool>(CallBack));
        Transform* panel = ThisRect->transform();
        panel->SetLocalScale(Vector3(0.0f));
        Tweens::DelayedCall(DelayedTime, [panel, CallBack] {
            Tweens::Scale(panel, 1.0f, 0.2f).OnComplete([CallBack] {
                if (CallBack) CallBack();
            });
        });
    }

    int32_t Entry() const { return ItemID; }
    bool Shown() const { return IsShow; }
    GameObject* Object() const { return ThisRect->gameObject(); }
    const std::string& Label() const { return label_->text; }

    int selfRefreshes = 0;
    std::vector<float> delays;
    std::vector<bool> callBacks;  // whether each animation call carried the callback

private:
    Text* label_ = nullptr;
};

// An item class that forgets to make its rectangle.
class ItemWithoutRect : public UIScrollComponent {
public:
    void Load(RectTransform*) override {}
    void RefleshItem(int32_t, const Vector3&) override {}
    void RefleshSelf() override {}
    void Animation(float, std::function<void()>) override {}
};

}  // namespace tumblo::test
