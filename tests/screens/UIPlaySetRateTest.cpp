// The play screen's progress display: the count text and the bar's offset.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/UI.h"
#include "screens/UIPlay.h"
#include "support/QuietEngine.h"

namespace tumblo::test {
namespace {

TEST(UIPlaySetRate, ShowsTheCountAndShiftsTheBarByTheMissingShare) {
    Engine engine(QuietEngine());
    RegisterEngineComponents();
    GameObject* bar = GameObject::Create("Rate");
    auto* rect = bar->AddComponent<RectTransform>();
    rect->sizeDelta = Vector2(900.0f, 40.0f);
    auto* label = GameObject::Create("RateText")->AddComponent<Text>();

    UIPlay play;
    play.SliderRate = rect;
    play.RateText = label;
    struct Case {
        int32_t cur, tar;
        const char* text;
        float x;
    };
    for (const Case& c : {Case{1, 20, "1/20", -855.0f}, Case{20, 20, "20/20", 0.0f}, Case{0, 20, "0/20", -900.0f},
                          Case{7, 9, "7/9", (7.0f / 9.0f - 1.0f) * 900.0f},
                          // No target: an empty bar, not a division by zero.
                          Case{0, 0, "0/0", -900.0f}, Case{3, 0, "3/0", -900.0f}}) {
        play.SetRate(c.cur, c.tar);
        EXPECT_EQ(label->text, c.text);
        EXPECT_NEAR(bar->transform()->localPosition().x, c.x, 1e-3f) << c.text;
        EXPECT_EQ(bar->transform()->localPosition().y, 0.0f);
        EXPECT_EQ(bar->transform()->localPosition().z, 0.0f);
    }

    // Before the screen is bound, there is nothing to show on.
    UIPlay unbound;
    unbound.SetRate(1, 2);
    play.RateText = nullptr;
    play.SetRate(10, 20);
    EXPECT_NEAR(bar->transform()->localPosition().x, -450.0f, 1e-3f);
}

}  // namespace
}  // namespace tumblo::test
