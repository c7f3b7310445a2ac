// The endless widget animations on their own object: the pulse and the bob-and-spin.
#include <gtest/gtest.h>

#include "anim/AnimationExtend.h"
#include "anim/AnimationMgr.h"
#include "anim/CoinAni.h"
#include "anim/ScaleAni.h"
#include "anim/TransformAni.h"
#include "board/Register.h"
#include "engine/Engine.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"

namespace tumblo::test {
namespace {

// The engine comes first because the component registration and the object need a live one. The
// fixture drives time by hand, so an animation's position follows from the number of frames times
// their length and not from the real clock.
struct Widget {
    Widget() {
        EngineOptions options;
        options.quietLog = true;
        engine = std::make_unique<Engine>(options);
        RegisterEngineComponents();
        RegisterBoardComponents();
        object = GameObject::Create("Widget");
        object->AddComponent<AnimationMgr>();
    }
    // One frame of that many milliseconds.
    void Ms(int ms) { engine->Frame(int64_t{ms} * 1000); }

    std::unique_ptr<Engine> engine;
    GameObject* object = nullptr;
};

TEST(WidgetAnimation, ThePulseRepeatsAndKeepsItsSizeWhenKilled) {
    Widget w;
    auto pulse = std::make_shared<ScaleAni>(w.object);
    AnimationExtend::AddAni(w.object, {pulse});
    AnimationExtend::PlayAni(w.object, {"ScaleAni"});
    Transform* t = w.object->transform();

    // Five frames of 50 ms make 250 ms, which is one half of the pulse: 1.0 up to 1.1, then back
    // down.
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) w.Ms(50);
    };
    frames(5);
    EXPECT_NEAR(t->localScale().x, 1.1f, 1e-5f);
    frames(5);
    EXPECT_NEAR(t->localScale().x, 1.0f, 1e-5f);
    // 150 of the 250 ms up give 1.0 + 0.1 * 3/5 = 1.06.
    frames(3);  // the second round has begun
    EXPECT_NEAR(t->localScale().x, 1.06f, 1e-5f);
    // Now 400 ms into the round, so 150 ms past the peak: 1.1 - 0.06 = 1.04.
    frames(5);  // on its way down again
    EXPECT_NEAR(t->localScale().x, 1.04f, 1e-5f);

    pulse->Kill();
    frames(10);
    EXPECT_NEAR(t->localScale().x, 1.04f, 1e-5f);
    // Killing leaves the scale where it was; it is hiding the object that puts it back to 1.
    w.object->SetActive(false);
    EXPECT_EQ(t->localScale(), Vector3(1.0f));
}

TEST(WidgetAnimation, TheBobAndSpinHaltTogetherAndResume) {
    Widget w;
    w.object->transform()->SetLocalPosition({1.0f, 2.0f, 3.0f});
    auto bob = std::make_shared<TransformAni>(w.object);
    AnimationExtend::AddAni(w.object, {bob});
    AnimationExtend::PlayAni(w.object, {"TransformAni"});
    Transform* t = w.object->transform();

    // From y = 2 the peak is 7, reached after 2 s, so 1 s gives 4.5. The spin adds one degree a
    // frame.
    for (int i = 0; i < 50; ++i) w.Ms(20);  // 1 s: halfway up, 50 frames of spin
    EXPECT_NEAR(t->localPosition().y, 4.5f, 1e-4f);
    EXPECT_NEAR(t->localEulerAngles().z, 50.0f, 1e-3f);

    bob->Stop();
    for (int i = 0; i < 50; ++i) w.Ms(20);
    EXPECT_NEAR(t->localPosition().y, 4.5f, 1e-4f);
    EXPECT_NEAR(t->localEulerAngles().z, 50.0f, 1e-3f);

    // The halted second counts for neither motion: the bob goes on from 4.5 and the spin from 50,
    // so 150 more frames end at 200 degrees.
    bob->Play();
    for (int i = 0; i < 150; ++i) w.Ms(20);  // up (1 s more), then 2 s down
    EXPECT_NEAR(t->localPosition().y, 2.0f, 1e-4f);
    EXPECT_NEAR(t->localEulerAngles().z, 200.0f, 1e-3f);

    // Hidden: killed where it stands, nothing restored.
    for (int i = 0; i < 25; ++i) w.Ms(20);
    w.object->SetActive(false);
    const Vector3 left = t->localPosition();
    EXPECT_GT(left.y, 2.0f);
    // Showing the object again does not revive a killed animation.
    w.object->SetActive(true);
    for (int i = 0; i < 25; ++i) w.Ms(20);
    EXPECT_EQ(t->localPosition(), left);
    EXPECT_EQ(bob->State(), AniState::Killed);
}

TEST(WidgetAnimation, TheCoinSlotPlaysWithoutMovingAnything) {
    Widget w;
    // This one is never handed to the manager; its state is driven by direct calls alone.
    auto coin = std::make_shared<CoinAni>(w.object);
    coin->Stop();
    coin->Play();
    EXPECT_EQ(coin->State(), AniState::Playing);
    w.Ms(1000);
    EXPECT_EQ(w.object->transform()->localScale(), Vector3(1.0f));
    coin->Kill();
    EXPECT_EQ(coin->State(), AniState::Killed);
}

}  // namespace
}  // namespace tumblo::test
