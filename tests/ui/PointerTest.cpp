// The pointer relay and the button press feedback, driven through the engine's pointer
// dispatch on simulated time.
#include <gtest/gtest.h>

#include "platform/Tween.h"
#include "platform/UI.h"
#include "ui/UIButtonAnimation.h"
#include "ui/UIEventManager.h"
#include "UiTestSupport.h"

namespace tumblo::test {
namespace {

// Feeds simulated mouse presses to the engine and checks what reaches a real button in the UI
// scene. Setup hides the screens, finds the button and works out the screen point at its centre;
// Press and Release then send the event at that point and step one frame. From there the relay's
// OnClick is checked through a list of calls, and the press feedback through the button's x scale
// as simulated time passes.
class PointerScene : public UiScene {
protected:
    void SetUp() override {
        UiScene::SetUp();
        UIManager::HideAll();  // nothing over the button
        button = UIManager::Canvas->transform()->Find("Button")->gameObject();
        animation = button->GetComponent<UIButtonAnimation>();
        ASSERT_NE(animation, nullptr);
        ASSERT_TRUE(EventSystem::CenterOnScreen(button, at));
        // If something else lay on top at this point, the presses would go there and the cases
        // would fail for the wrong reason.
        ASSERT_EQ(EventSystem::RaycastTop(at), button);
    }
    void Press() {
        engine.MouseButton(true, at);
        engine.StepFrames(1);
    }
    void Release() {
        engine.MouseButton(false, at);
        engine.StepFrames(1);
    }
    float Scale() const { return button->transform()->localScale().x; }

    GameObject* button = nullptr;
    UIButtonAnimation* animation = nullptr;
    Vector2 at{0.0f};
};

TEST_F(PointerScene, GetAddsOneRelayAndClicksReachItsHandler) {
    UIEventManager* relay = UIEventManager::Get(button);
    EXPECT_EQ(UIEventManager::Get(button), relay);
    EXPECT_EQ(button->GetComponents<UIEventManager>().size(), 1u);

    Press();
    Release();  // no handler bound: nothing happens
    EXPECT_EQ(Log::ErrorCount(), 0);

    std::vector<std::string> clicks;
    relay->OnClick = [&](GameObject* go) { clicks.push_back("first:" + go->name()); };
    // Binding again replaces; a handler may rebind its own relay while it runs.
    UIEventManager::Get(button)->OnClick = [&](GameObject* go) {
        clicks.push_back("second:" + go->name());
        // Replaces the very handler that is running. The change counts from the next click, so the
        // two clicks give "second" and then "third", and "first" is never heard.
        UIEventManager::Get(go)->OnClick = [&](GameObject* g) { clicks.push_back("third:" + g->name()); };
    };
    Press();
    Release();
    Press();
    Release();
    EXPECT_EQ(clicks, (std::vector<std::string>{"second:Button", "third:Button"}));
    EXPECT_EQ(Log::ErrorCount(), 0);
}

TEST_F(PointerScene, PressScalesTowardItsTargetAndReleaseReturnsFromWhereItIs) {
    EXPECT_EQ(animation->BtnScale, BtnScaleType::Small);
    Press();
    // Together with the frame inside Press this leaves the tween part way, strictly between 1.0
    // and its target of 0.9.
    engine.StepFrames(1);
    const float midway = Scale();
    EXPECT_LT(midway, 1.0f);
    EXPECT_GT(midway, 0.9f);

    Release();
    // The release tween starts from the reached scale, not from 0.9.
    EXPECT_GE(Scale(), midway - 1e-4f);
    EXPECT_LT(Scale(), 1.0f);
    // The return has to be complete within this time, and the next press must again reach the full
    // 0.9.
    engine.StepSeconds(0.1);
    EXPECT_FLOAT_EQ(Scale(), 1.0f);

    Press();
    engine.StepSeconds(0.2);
    EXPECT_FLOAT_EQ(Scale(), 0.9f);
}

TEST_F(PointerScene, EveryOtherScaleTypeGrowsTheButton) {
    // Only Small shrinks the button; None does not mean no feedback, but grows it to 1.1 just as
    // Big does.
    for (BtnScaleType type : {BtnScaleType::None, BtnScaleType::Big}) {
        animation->BtnScale = type;
        Press();
        engine.StepSeconds(0.2);
        EXPECT_FLOAT_EQ(Scale(), 1.1f) << static_cast<int>(type);
        Release();
        engine.StepSeconds(0.2);
        EXPECT_FLOAT_EQ(Scale(), 1.0f);
    }
}

TEST_F(PointerScene, DisablingMidPressRestoresTheScaleAndStopsTheTween) {
    Press();
    engine.StepFrames(1);
    ASSERT_LT(Scale(), 1.0f);
    ASSERT_TRUE(animation->ClickTween.IsActive());
    // Disabling clears the component's own handle, so a copy is kept to check that the tween
    // itself was stopped and not merely forgotten.
    const Tween pressTween = animation->ClickTween;

    animation->SetEnabled(false);
    EXPECT_EQ(button->transform()->localScale(), Vector3(1.0f));
    EXPECT_FALSE(animation->ClickTween);
    EXPECT_FALSE(pressTween.IsActive());
    // A tween still running would move the scale away from 1 during this time.
    engine.StepSeconds(0.2);
    EXPECT_EQ(button->transform()->localScale(), Vector3(1.0f));
}

}  // namespace
}  // namespace tumblo::test
