// The scroll rectangle: drag, clamp, glide after release, a tap that catches a glide, the
// wheel, and its change reports.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "UiFixture.h"

namespace tumblo::test {
namespace {

// A 1000 x 500 view over 2000 units of content hung from its top edge: 1500 units of travel.
// On a 1080-wide screen one pixel is one canvas unit.
class ScrollTest : public UiTest {
protected:
    void SetUp() override {
        Canvas* canvas = MakeCanvas();
        view_ = Panel("List", canvas->gameObject(), Vector2(1000.0f, 500.0f), Vector2(0.0f));
        GameObject* content = Panel("Content", view_, Vector2(1000.0f, 2000.0f), Vector2(0.0f), false);
        content_ = content->GetComponent<RectTransform>();
        content_->anchorMin = content_->anchorMax = content_->pivot = Vector2(0.5f, 1.0f);
        scroll_ = view_->AddComponent<ScrollRect>();
        scroll_->content = content_;
        scroll_->AddValueChangedListener([this](const Vector2& n) { reports_.push_back(n); });
        Frame();
        reports_.clear();
    }

    // Presses at the view's centre and drags by `step` pixels a frame for `frames` frames.
    void Drag(Vector2 step, int frames, bool release = true) {
        Vector2 p = ScreenOf(Vector2(0.0f));
        engine_.TouchDown(0, p);
        Frame();
        for (int i = 0; i < frames; ++i) {
            p += step;
            engine_.TouchMove(0, p);
            Frame();
        }
        if (release) {
            engine_.TouchUp(0);
            Frame();
        }
    }

    float y() const { return content_->anchoredPosition.y; }

    GameObject* view_ = nullptr;
    RectTransform* content_ = nullptr;
    ScrollRect* scroll_ = nullptr;
    std::vector<Vector2> reports_;
};

TEST_F(ScrollTest, DragMovesTheContentWithinItsRange) {
    scroll_->inertia = false;
    Drag(Vector2(7.0f, 100.0f), 3);  // sideways motion is ignored by a vertical list
    EXPECT_EQ(content_->anchoredPosition.x, 0.0f);
    EXPECT_NEAR(y(), 300.0f, 0.01f);
    ASSERT_EQ(reports_.size(), 3u);
    EXPECT_NEAR(reports_.back().y, 1.0f - 300.0f / 1500.0f, 1e-5f);
    EXPECT_EQ(scroll_->velocity, Vector2(0.0f));

    Drag(Vector2(0.0f, -200.0f), 3);
    EXPECT_EQ(y(), 0.0f);
    Drag(Vector2(0.0f, 400.0f), 5);
    EXPECT_EQ(y(), 1500.0f);
    EXPECT_FLOAT_EQ(scroll_->normalizedPosition().y, 0.0f);

    // Content shorter than the view does not move at all.
    content_->sizeDelta = Vector2(1000.0f, 300.0f);
    scroll_->SetContentPosition(Vector2(0.0f));
    Drag(Vector2(0.0f, 50.0f), 2);
    EXPECT_EQ(y(), 0.0f);
}

TEST_F(ScrollTest, GlidesAfterReleaseSlowingDownOnTheClock) {
    Drag(Vector2(0.0f, 20.0f), 4, false);
    EXPECT_NEAR(y(), 80.0f, 0.01f);
    const float start = y();
    const float dragVelocity = scroll_->velocity.y;
    EXPECT_GT(dragVelocity, 0.0f);
    EXPECT_LE(dragVelocity, 1000.0f);  // 20 units a frame at 50 fps

    engine_.TouchUp(0);
    Frame();
    // The release frame already glides: velocity kept at 0.135 per second, over 0.02 s.
    const float kept = std::pow(0.135f, 0.02f);
    EXPECT_NEAR(scroll_->velocity.y, dragVelocity * kept, 0.01f);
    EXPECT_NEAR(y(), start + dragVelocity * kept * 0.02f, 0.001f);

    float last = y();
    float lastVelocity = scroll_->velocity.y;
    for (int i = 0; i < 10; ++i) {
        Frame();
        EXPECT_GT(y(), last);
        EXPECT_LT(scroll_->velocity.y, lastVelocity);
        last = y();
        lastVelocity = scroll_->velocity.y;
    }
    const size_t reported = reports_.size();
    scroll_->velocity = Vector2(0.0f);
    Frame();
    EXPECT_EQ(y(), last);
    EXPECT_EQ(reports_.size(), reported);
}

TEST_F(ScrollTest, GlideStopsAtTheEndAndATouchCatchesIt) {
    scroll_->SetContentPosition(Vector2(0.0f, 1400.0f));
    scroll_->velocity = Vector2(0.0f, 3000.0f);
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(y(), 1500.0f);
    EXPECT_EQ(scroll_->velocity, Vector2(0.0f));

    scroll_->velocity = Vector2(0.0f, -3000.0f);
    Frame();
    EXPECT_LT(y(), 1500.0f);
    engine_.TouchDown(0, ScreenOf(Vector2(0.0f)));
    Frame();
    EXPECT_EQ(scroll_->velocity, Vector2(0.0f));
    const float caught = y();
    Frame();
    EXPECT_EQ(y(), caught);
}

// An item of the list that counts its clicks.
class ClickCounter : public Component, public IPointerClickHandler {
public:
    TUMBLO_COMPONENT(ClickCounter)
    int clicks = 0;
    void OnPointerClick(PointerEventData&) override { ++clicks; }
};

TEST_F(ScrollTest, ATapThatCatchesAGlideClicksNothing) {
    GameObject* item = Panel("Item", content_->gameObject(), Vector2(1000.0f, 2000.0f), Vector2(0.0f));
    auto* counter = item->AddComponent<ClickCounter>();
    const Vector2 at = ScreenOf(Vector2(0.0f));
    struct Case {
        const char* what;
        float glide;  // canvas units a second when the finger lands
        int clicks;
    };
    const Case cases[] = {
        {"at rest", 0.0f, 1},
        {"creeping to a stop", 15.0f, 1},
        {"gliding", 400.0f, 0},
        {"flung", 5000.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        counter->clicks = 0;
        scroll_->SetContentPosition(Vector2(0.0f, 700.0f));
        scroll_->velocity = Vector2(0.0f, c.glide);
        engine_.TouchDown(0, at);
        Frame();
        engine_.TouchUp(0);
        Frame();
        EXPECT_EQ(counter->clicks, c.clicks);
        EXPECT_EQ(scroll_->velocity, Vector2(0.0f));
    }
    // The next tap on the caught list is a tap again.
    engine_.TouchDown(0, at);
    Frame();
    engine_.TouchUp(0);
    Frame();
    EXPECT_EQ(counter->clicks, 1);
}

TEST_F(ScrollTest, TheWheelMovesTheContentALineAtATime) {
    const Vector2 over = ScreenOf(Vector2(0.0f));
    const float line = ScrollRect::kWheelLineUnits;
    engine_.MouseWheel(3.0f, over);  // down the list
    Frame();
    EXPECT_FLOAT_EQ(y(), 3.0f * line);
    ASSERT_EQ(reports_.size(), 1u);
    engine_.MouseWheel(-1.0f, over);
    engine_.MouseWheel(-0.5f, over);  // one frame's steps add up
    Frame();
    EXPECT_FLOAT_EQ(y(), 1.5f * line);
    engine_.MouseWheel(-100.0f, over);  // inside the range
    Frame();
    EXPECT_EQ(y(), 0.0f);
    engine_.MouseWheel(1000.0f, over);
    Frame();
    EXPECT_EQ(y(), 1500.0f);

    // It stops a glide; a wheel beside the list moves nothing.
    scroll_->SetContentPosition(Vector2(0.0f, 700.0f));
    scroll_->velocity = Vector2(0.0f, 2000.0f);
    engine_.MouseWheel(1.0f, over);
    Frame();
    EXPECT_EQ(scroll_->velocity, Vector2(0.0f));
    EXPECT_FLOAT_EQ(y(), 700.0f + line);
    engine_.MouseWheel(1.0f, ScreenOf(Vector2(0.0f, 600.0f)));
    Frame();
    EXPECT_FLOAT_EQ(y(), 700.0f + line);
}

TEST_F(ScrollTest, EveryMoveOfTheContentIsReported) {
    scroll_->SetContentPosition(Vector2(0.0f, 750.0f));
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_FLOAT_EQ(reports_[0].y, 0.5f);
    scroll_->SetContentPosition(Vector2(0.0f, 750.0f));  // no move, no report
    Frame();
    EXPECT_EQ(reports_.size(), 1u);

    // Placed from code behind the scroll rectangle's back: reported at its next frame, once.
    content_->transform()->SetLocalPosition(Vector3(0.0f, content_->transform()->localPosition().y - 750.0f, 0.0f));
    EXPECT_EQ(y(), 0.0f);
    Frame();
    Frame();
    ASSERT_EQ(reports_.size(), 2u);
    EXPECT_FLOAT_EQ(reports_[1].y, 1.0f);
}

}  // namespace
}  // namespace tumblo::test
