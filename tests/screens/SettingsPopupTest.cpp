// The settings popup: the two switches, rating, and the pop-out.
#include <gtest/gtest.h>

#include "ScreenScene.h"
#include "services/MusicManager.h"
#include "platform/Audio.h"

namespace tumblo::test {
namespace {

// A stored switch value: what the indicator shows on opening, and what one tap stores.
struct SwitchCase {
    int32_t stored;
    bool shownOnFocus;
    int32_t afterTap;
};

std::string CaseName(const ::testing::TestParamInfo<SwitchCase>& info) {
    const int32_t stored = info.param.stored;
    return "Stored" + std::string(stored < 0 ? "Minus" : "") + std::to_string(stored < 0 ? -stored : stored);
}

// Opens the popup and lets the pop-out finish, so that its buttons can be hit.
void OpenSettings(ScreenScene& s) {
    s.Tap("Set");
    s.Seconds(0.4);
}

class SettingsSwitches : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(SettingsSwitches, SoundFollowsTheStoredValue) {
    const SwitchCase c = GetParam();
    ScreenScene s;
    s.Prefs().SetSound(c.stored);
    s.Load();
    OpenSettings(s);
    s.engine->TakePlayedSounds();
    UISet* set = s.Set();
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->SoundBG->activeSelf(), c.shownOnFocus);

    s.Tap(set->Sound);
    EXPECT_EQ(s.Prefs().Sound(), c.afterTap);
    EXPECT_EQ(set->SoundBG->activeSelf(), c.afterTap == 1);
    EXPECT_EQ(MusicManager::Instance().ShotClip->enabled(), c.afterTap == 1);

    s.Tap(set->Sound);
    EXPECT_EQ(s.Prefs().Sound(), c.afterTap == 1 ? 0 : 1);
    EXPECT_EQ(MusicManager::Instance().ShotClip->enabled(), c.afterTap != 1);
    EXPECT_TRUE(s.engine->TakePlayedSounds().empty());  // the popup itself plays no sound
}

class ReminderSwitch : public ::testing::TestWithParam<SwitchCase> {};

// Only 0 is off for the reminders: the switch reads a damaged value as the schedule does.
TEST_P(ReminderSwitch, RemindersAreScheduledAndCancelled) {
    const SwitchCase c = GetParam();
    ScreenScene s;
    s.Prefs().SetNotify(c.stored);
    s.Load();
    OpenSettings(s);
    UISet* set = s.Set();
    EXPECT_EQ(set->NBG->activeSelf(), c.shownOnFocus);

    s.Tap(set->Notification);
    EXPECT_EQ(s.Prefs().Notify(), c.afterTap);
    EXPECT_EQ(set->NBG->activeSelf(), c.afterTap == 1);
    EXPECT_EQ(s.bridge->Pending().size(), c.afterTap == 1 ? 6u : 0u);

    s.Tap(set->Notification);
    EXPECT_EQ(s.bridge->Pending().size(), c.afterTap == 1 ? 0u : 6u);
}

INSTANTIATE_TEST_SUITE_P(Stored, ReminderSwitch,
                         ::testing::Values(SwitchCase{1, true, 0}, SwitchCase{0, false, 1}, SwitchCase{2, true, 0},
                                           SwitchCase{-1, true, 0}),
                         CaseName);

INSTANTIATE_TEST_SUITE_P(Stored, SettingsSwitches,
                         ::testing::Values(SwitchCase{1, true, 0}, SwitchCase{0, false, 1},
                                           SwitchCase{2, false, 1}),  // only 1 is on
                         CaseName);

TEST(SettingsPopup, RateUsOpensTheStorePageAndCloses) {
    ScreenScene s;
    s.Load();
    OpenSettings(s);
    s.Tap("RateUs");
    EXPECT_EQ(s.bridge->marketJumps(), 1);
    EXPECT_FALSE(UIManager::IsUIActiveByTag(UITagType::UISet));
    EXPECT_FALSE(s.Set()->ThisPanel()->activeSelf());
    EXPECT_EQ(UIManager::UIStack, std::vector<std::string>{"UIStart"});
    EXPECT_EQ(s.Start()->EnterTime, 1);  // not refocused: no celebration
    EXPECT_EQ(s.Start()->PlayText->text, "TAP TO PLAY");
}

TEST(SettingsPopup, PopsOutOnTopAndSwallowsTouches) {
    ScreenScene s;
    s.Load();
    s.Tap("Set");  // the popup is created and focused in the frame of the release
    UISet* set = s.Set();
    Transform* body = set->RootObj->transform();
    Transform* canvas = UIManager::Canvas->transform();
    EXPECT_EQ(body->localScale(), Vector3(0.0f));
    EXPECT_EQ(canvas->GetChild(canvas->childCount() - 1)->gameObject(), set->ThisPanel());
    EXPECT_FALSE(set->MaskObj->activeSelf());

    s.Advance(100'000);
    EXPECT_NEAR(body->localScale().x, 0.575f, 1e-4f);
    s.Advance(100'000);
    EXPECT_NEAR(body->localScale().x, 1.15f, 1e-4f);
    s.Advance(150'000);
    EXPECT_EQ(body->localScale(), Vector3(1.0f));

    // Focusing again while open: the pop-out has run and does not replay.
    UIManager::ShowUI(UITagType::UISet);
    EXPECT_EQ(body->localScale(), Vector3(1.0f));

    // The start screen's Play lies under the popup's backdrop.
    Vector2 play;
    ASSERT_TRUE(EventSystem::CenterOnScreen(s.Start()->Play, play));
    s.TapAt(play);
    EXPECT_EQ(UIManager::TopUI(), "UISet");
    EXPECT_EQ(UIManager::GetUI(UITagType::UIPlay), nullptr);
}

TEST(SettingsPopup, ClosingDuringThePopOutLeavesTheBodyWholeAndReopeningReplaysIt) {
    ScreenScene s;
    s.Load();
    s.Tap("Set");
    Transform* body = s.Set()->RootObj->transform();
    s.Frames(3);
    ASSERT_LT(body->localScale().x, 1.0f);

    UIManager::HideUI(UITagType::UISet);
    EXPECT_EQ(body->localScale(), Vector3(1.0f));
    s.Seconds(1);
    EXPECT_EQ(body->localScale(), Vector3(1.0f));  // nothing of the old pop-out runs on

    // Shown from the play screen this time, over it.
    s.Tap("Play");
    s.Tap("Set");
    EXPECT_EQ(body->localScale(), Vector3(0.0f));
    EXPECT_EQ(UIManager::UIStack, (std::vector<std::string>{"UISet", "UIPlay"}));
    Transform* canvas = UIManager::Canvas->transform();
    EXPECT_EQ(canvas->GetChild(canvas->childCount() - 1)->gameObject(), s.Set()->ThisPanel());
    EXPECT_EQ(s.engine->TakePlayedSounds(), (std::vector<std::string>{"Click_1", "Click", "Click_1"}));
}

}  // namespace
}  // namespace tumblo::test
