// The settings popup: the two switches, rating, what each device is offered, the pop-out,
// and a tap outside that closes it.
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

    // The switch's sound is heard as the sound comes on, never as it goes off.
    const auto toggled = [](bool on) { return on ? std::vector<std::string>{"Toggle"} : std::vector<std::string>{}; };
    s.Tap(set->Sound);
    EXPECT_EQ(s.Prefs().Sound(), c.afterTap);
    EXPECT_EQ(set->SoundBG->activeSelf(), c.afterTap == 1);
    EXPECT_EQ(MusicManager::Instance().ShotClip->enabled(), c.afterTap == 1);
    EXPECT_EQ(s.engine->TakePlayedSounds(), toggled(c.afterTap == 1));

    s.Tap(set->Sound);
    EXPECT_EQ(s.Prefs().Sound(), c.afterTap == 1 ? 0 : 1);
    EXPECT_EQ(MusicManager::Instance().ShotClip->enabled(), c.afterTap != 1);
    EXPECT_EQ(s.engine->TakePlayedSounds(), toggled(c.afterTap != 1));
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
    s.UsePhoneServices();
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

// The popup offers what the device can do, the rows closing up under the title and the
// body ending as far below the last of them.
TEST(SettingsPopup, OffersOnlyWhatTheDeviceCanDo) {
    struct Case {
        const char* device;
        bool storePage, reminders;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"a phone", true, true, {"Sound", "Notification", "RateUs"}},
        {"the desktop", false, true, {"Sound", "Notification"}},
        {"a browser", false, false, {"Sound"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        ScreenScene s;
        s.UseDeviceServices(c.storePage, c.reminders);
        s.Load();
        OpenSettings(s);
        UISet* set = s.Set();
        std::vector<std::string> shown;
        float lowest = 0.0f;
        for (GameObject* row : {set->Sound, set->Notification, set->Rate}) {
            if (!row->activeInHierarchy()) continue;
            shown.push_back(row->name());
            const RectTransform* rect = row->transform()->rectTransform();
            // Where the template lays out the rows: 180 units apart from -290, the rate button 30 lower.
            const float slot = shown.size() == 3 ? -680.0f : -290.0f - 180.0f * static_cast<float>(shown.size() - 1);
            EXPECT_EQ(rect->anchoredPosition.y, slot) << row->name();
            lowest = rect->anchoredPosition.y - rect->size().y * 0.5f;
            Vector2 centre;
            ASSERT_TRUE(EventSystem::CenterOnScreen(row, centre));
            EXPECT_TRUE(ScreenScene::IsWithin(EventSystem::RaycastTop(centre), row)) << row->name();
        }
        EXPECT_EQ(shown, c.rows);
        EXPECT_NEAR(set->RootObj->transform()->rectTransform()->size().y, -lowest + 105.0f, 1e-3f);
        EXPECT_EQ(ScreenScene::Shown("RateUs") != nullptr, c.storePage);
        EXPECT_EQ(ScreenScene::Shown("Notification") != nullptr, c.reminders);
    }
}

TEST(SettingsPopup, PopsOutOnTopAndATapOutsideClosesIt) {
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

    // The start screen's Play lies under the popup's backdrop: a drag there, or a tap on
    // the body, leaves the popup open; a tap closes it, and Play under it stays untouched.
    Vector2 play;
    ASSERT_TRUE(EventSystem::CenterOnScreen(s.Start()->Play, play));
    s.DragFrom(play, {{20.0f, 0.0f}});
    EXPECT_EQ(UIManager::TopUI(), "UISet");
    Vector2 inside;
    ASSERT_TRUE(EventSystem::CenterOnScreen(set->RootObj, inside));
    s.TapAt(inside + Vector2(0.0f, 300.0f));  // between the title and the rows
    EXPECT_EQ(UIManager::TopUI(), "UISet");
    s.TapAt(play);
    EXPECT_EQ(UIManager::UIStack, std::vector<std::string>{"UIStart"});
    EXPECT_EQ(UIManager::GetUI(UITagType::UIPlay), nullptr);
    EXPECT_EQ(s.Start()->EnterTime, 1);  // not refocused: no celebration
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
