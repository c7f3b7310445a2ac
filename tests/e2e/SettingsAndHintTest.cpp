// The settings popup and the swipe hint as a player meets them.
#include <gtest/gtest.h>

#include "GameProcess.h"

namespace tumblo::test {
namespace {

using nlohmann::json;

TEST(SettingsFlow, SoundSwitchFromTheStartScreen) {
    const std::string script =
        "tap Set\nwait 0.5\ndump\n"        // the popup opens over the start screen
        "tap Sound\ntap Close\nwait 0.2\n"
        "tap Set\nwait 0.5\ntap Close\ndump\n"  // with sound off, Set plays nothing
        "tap Set\nwait 0.5\ntap Sound\ntap Close\ntap Play\ndump\n";
    const GameRun run = RunGame(script, FreshFolder("data"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.dumps.size(), 3u);
    EXPECT_EQ(run.dumps[0]["screens"], json::array({"UISet", "UIStart"}));
    EXPECT_EQ(run.dumps[0]["sounds"], json::array({"Click_1"}));
    EXPECT_EQ(run.dumps[1]["prefs"]["Sound"], 0);
    EXPECT_EQ(run.dumps[1]["sounds"], json::array());
    EXPECT_EQ(run.dumps[1]["screens"], json::array({"UIStart"}));
    EXPECT_EQ(run.dumps[2]["prefs"]["Sound"], 1);
    EXPECT_EQ(run.dumps[2]["sounds"], json::array({"Toggle", "Click_1", "Click"}));  // the switch heard as it comes on
    EXPECT_EQ(run.dumps[2]["screens"][0], "UIPlay");
}

TEST(SettingsFlow, RemindersSwitchFromThePlayScreen) {
    const std::string script =
        "tap Play\ntap Set\nwait 0.5\ndump\n"
        "tap Notification\ndump\n"
        "tap Notification\ndump\n"
        "tap Close\ndump\n";
    // A fixed clock keeps the reminder schedule independent of the time the test runs.
    const GameRun run = RunGame(script, FreshFolder("data"), {"--now", "2026-05-02T12:00:00"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.dumps.size(), 4u);
    EXPECT_EQ(run.dumps[0]["screens"], json::array({"UISet", "UIPlay"}));
    EXPECT_EQ(run.dumps[0]["notifications"].size(), 6u);
    EXPECT_EQ(run.dumps[1]["prefs"]["Notify"], 0);
    EXPECT_EQ(run.dumps[1]["notifications"], json::array());
    EXPECT_EQ(run.dumps[2]["prefs"]["Notify"], 1);
    // An assert, because entries 0 and 5 are read next; the first and last ids show that switching
    // back on restores the run 2001 to 2006.
    ASSERT_EQ(run.dumps[2]["notifications"].size(), 6u);
    EXPECT_EQ(run.dumps[2]["notifications"][0]["id"], 2001);
    EXPECT_EQ(run.dumps[2]["notifications"][5]["id"], 2006);
    EXPECT_EQ(run.dumps[3]["screens"], json::array({"UIPlay"}));
    EXPECT_EQ(run.dumps[3]["errors"], 0);
}

// The desktop has no store page to open, so the popup offers no Rate Us.
TEST(SettingsFlow, NoRateUsOnTheDesktop) {
    const GameRun run = RunGame("tap Set\nwait 0.5\ndump\ntap RateUs\n", FreshFolder("data"));
    EXPECT_EQ(run.exitCode, 2);
    ASSERT_EQ(run.dumps.size(), 1u);
    EXPECT_EQ(run.dumps[0]["screens"], json::array({"UISet", "UIStart"}));
    EXPECT_NE(run.err.find("script line 4: tap: no shown object is named \"RateUs\""), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("JumpToMarket"), std::string::npos) << run.err;
}

TEST(SettingsFlow, ATapOutsideThePopupClosesIt) {
    const std::string script =
        "tap Play\ntap Set\nwait 0.5\n"
        "touch down 540 150\ntouch move 600 150\ntouch up\ndump\n"  // a drag outside: still open
        "touch down 540 150\ntouch up\ndump\n";
    const GameRun run = RunGame(script, FreshFolder("data"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.dumps.size(), 2u);
    EXPECT_EQ(run.dumps[0]["screens"], json::array({"UISet", "UIPlay"}));
    EXPECT_EQ(run.dumps[1]["screens"], json::array({"UIPlay"}));
    EXPECT_EQ(run.dumps[1]["block"], json::array({0, 0}));  // and swept nothing under it
}

// The tutorial teaches level 1 to its end: a tap does not dismiss it, the player's right
// moves it on, and the win takes it away.
TEST(HintFlow, TheTutorialStaysOnLevelOneUntilItIsWon) {
    const std::string script =
        "dump\ntap Play\nwait 4\ndump\ntouch down 540 1200\ndump\ntouch up\nwait 70\ndump\n"
        "swipe right\nwait 0.5\ndump\nswipe up\nwait 2\ndump\ntap Play\nwait 1\ndump\n";
    const GameRun run = RunGame(script, FreshFolder("data"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.dumps.size(), 7u);
    EXPECT_FALSE(run.dumps[0]["hand_tip"]);  // not before the play screen exists
    EXPECT_TRUE(run.dumps[1]["hand_tip"]);   // still looping after many cycles
    EXPECT_TRUE(run.dumps[2]["hand_tip"]);   // a finger on the screen
    EXPECT_TRUE(run.dumps[3]["hand_tip"]);   // and after it
    EXPECT_EQ(run.dumps[4]["block"], json::array({2, 0}));
    EXPECT_TRUE(run.dumps[4]["hand_tip"]);   // now teaching up
    EXPECT_EQ(run.dumps[5]["level"], 2);
    EXPECT_FALSE(run.dumps[5]["hand_tip"]);
    EXPECT_FALSE(run.dumps[6]["hand_tip"]);  // level 2 has no lesson
    EXPECT_EQ(run.dumps[6]["errors"], 0);
}

}  // namespace
}  // namespace tumblo::test
