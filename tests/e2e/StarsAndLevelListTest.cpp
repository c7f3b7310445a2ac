// Stars against the shortest solution and the level list, as a player meets them: the
// celebration names the level, the swipes and the stars; the best stars stay; the list
// plays an open level and refuses a locked one.
#include <gtest/gtest.h>

#include <string>

#include "GameProcess.h"

namespace tumblo::test {
namespace {

using nlohmann::json;

// Three levels of two swipes at best: right then up, up then right, right then up.
const char* const kParTwoLevels =
    "2\t2\t0-0-2_1-0-0_0-1-1_1-1-0\n"
    "2\t2\t0-0-2_1-0-1_0-1-0_1-1-0\n"
    "3\t2\t0-0-2_1-0-0_2-0-0_0-1-1_1-1-1_2-1-0\n";

std::string Levels(const std::string& data) { return WriteFile(data + "/levels.txt", kParTwoLevels); }

TEST(Stars, AWinIsRatedAgainstTheShortestSolution) {
    const std::string data = FreshFolder("data");
    const std::string script =
        "tap Play\ndump\nswipe right\nwait 1\nswipe up\nwait 1\ndump\n"  // 2 swipes: the par
        "tap Play\nswipe left\nwait 0.5\nswipe up\nwait 1\nswipe right\nwait 1\ndump\n"  // a blocked one is free
        "tap Play\ntap AdClose\n"  // every second TAP TO NEXT shows an interstitial
        "swipe right\nwait 0.5\nswipe left\nwait 0.5\nswipe right\nwait 1\nswipe up\nwait 1\ndump\n";
    const GameRun run = RunGame(script, data, {"--levels", Levels(data)});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.dumps.size(), 4u);

    EXPECT_EQ(run.dumps[0]["par"], 2);
    EXPECT_EQ(run.dumps[0]["swipes"], 0);
    EXPECT_EQ(run.dumps[0]["stars"], 0);

    const json& optimal = run.dumps[1];
    EXPECT_EQ(optimal["screens"], json::array({"UIStart"}));
    EXPECT_EQ(optimal["swipes"], 2);
    EXPECT_EQ(optimal["stars"], 3);
    EXPECT_EQ(optimal["stars_total"], 3);
    EXPECT_EQ(optimal["play_text"], "TAP TO NEXT");
    EXPECT_EQ(optimal["win_text"], "LEVEL 1 \u00b7 2 SWIPES\n\u2605\u2605\u2605");

    // The swipe against the wall costs nothing: still the par.
    EXPECT_EQ(run.dumps[2]["swipes"], 2);
    EXPECT_EQ(run.dumps[2]["stars"], 3);
    EXPECT_EQ(run.dumps[2]["win_text"], "LEVEL 2 \u00b7 2 SWIPES\n\u2605\u2605\u2605");
    // More than half as many again: one star.
    EXPECT_EQ(run.dumps[3]["swipes"], 4);
    EXPECT_EQ(run.dumps[3]["stars"], 1);
    EXPECT_EQ(run.dumps[3]["win_text"], "LEVEL 3 \u00b7 4 SWIPES\n\u2605\u2606\u2606");
    EXPECT_EQ(run.dumps[3]["stars_total"], 7);
    EXPECT_EQ(run.dumps[3]["level"], 1);  // the last level won: back to the first
    EXPECT_EQ(run.dumps[3]["errors"], 0);
}

TEST(Stars, TheBestStarsStayAcrossRunsAndASlowerWinKeepsThem) {
    const std::string data = FreshFolder("data");
    const std::string levels = Levels(data);
    ASSERT_EQ(RunGame("tap Play\nswipe right\nwait 1\nswipe up\nwait 1\n", data, {"--levels", levels}).exitCode, 0);

    // The next run replays level 1 from the list, slowly.
    const GameRun slow = RunGame(
        "dump\ntap Levels\nwait 0.5\ntap Level1\nswipe right\nwait 0.5\nswipe left\nwait 0.5\nswipe right\nwait 1\n"
        "swipe up\nwait 1\ndump\n",
        data, {"--levels", levels});
    ASSERT_EQ(slow.exitCode, 0) << slow.err;
    ASSERT_EQ(slow.dumps.size(), 2u);
    EXPECT_EQ(slow.dumps[0]["stars_total"], 3);
    EXPECT_EQ(slow.dumps[1]["win_text"], "LEVEL 1 \u00b7 4 SWIPES\n\u2605\u2606\u2606");
    EXPECT_EQ(slow.dumps[1]["stars"], 3);
    EXPECT_EQ(slow.dumps[1]["stars_total"], 3);
}

TEST(LevelList, PlaysAnOpenLevelAndRefusesALockedOne) {
    const std::string data = FreshFolder("data");
    const std::string levels = Levels(data);
    const std::string script =
        "tap Levels\nwait 0.5\ndump\n"
        "tap Level2\ndump\n"                                         // locked: nothing happens
        "tap Level1\ndump\n"                                         // open: played
        "swipe right\nwait 1\nswipe up\nwait 1\n"                    // won: level 2 opens
        "tap Levels\nwait 0.5\ntap Level3\ndump\n"                   // still locked
        "tap Level2\ndump\n"
        "swipe up\nwait 1\nswipe right\nwait 1.5\n"                  // no advert: it waits for TAP TO NEXT
        "tap Levels\nwait 0.5\ntap Level1\ndump\n"                   // an earlier level, played again
        "swipe right\nwait 1\nswipe up\nwait 1.5\ndump\n"            // and won again
        "tap Play\ndump\n";
    const GameRun run = RunGame(script, data, {"--levels", levels});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.dumps.size(), 8u);
    EXPECT_EQ(run.dumps[0]["screens"], json::array({"UILevels", "UIStart"}));
    EXPECT_EQ(run.dumps[1]["screens"], json::array({"UILevels", "UIStart"}));
    EXPECT_EQ(run.dumps[1]["sounds"], json::array());
    EXPECT_EQ(run.dumps[2]["screens"], json::array({"UIPlay"}));
    EXPECT_EQ(run.dumps[2]["level_text"], "LEVEL 1");
    EXPECT_EQ(run.dumps[3]["screens"], json::array({"UILevels", "UIStart"}));
    EXPECT_EQ(run.dumps[3]["level"], 2);
    EXPECT_EQ(run.dumps[4]["screens"], json::array({"UIPlay"}));
    EXPECT_EQ(run.dumps[4]["level_text"], "LEVEL 2");
    EXPECT_EQ(run.dumps[4]["target"], 3);
    // A replay leaves the stored current level at the furthest one reached, and so does
    // its win: TAP TO NEXT goes there.
    EXPECT_EQ(run.dumps[5]["screens"], json::array({"UIPlay"}));
    EXPECT_EQ(run.dumps[5]["level_text"], "LEVEL 1");
    EXPECT_EQ(run.dumps[5]["level"], 3);
    EXPECT_EQ(run.dumps[6]["screens"], json::array({"UIStart"}));
    EXPECT_EQ(run.dumps[6]["level"], 3);
    EXPECT_EQ(run.dumps[7]["level_text"], "LEVEL 3");
    EXPECT_EQ(run.dumps[7]["errors"], 0);
}

// The shipped list opens at level 1; the wheel brings later rows in, and `wheel` takes the
// lines a notch turns.
TEST(LevelList, TheWheelScrollsTheList) {
    const std::string data = FreshFolder("data");
    const GameRun before = RunGame("tap Levels\nwait 0.5\ntap Level60\n", data);
    EXPECT_EQ(before.exitCode, 2);
    EXPECT_NE(before.err.find("no shown object is named \"Level60\""), std::string::npos) << before.err;
    const GameRun run = RunGame("tap Levels\nwait 0.5\nwheel 30\ntap Level60\ndump\nwheel -30\ntap Level1\ndump\n", data);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.dumps.size(), 2u);
    EXPECT_EQ(run.dumps[0]["screens"], json::array({"UILevels", "UIStart"}));  // locked: shown, not played
    EXPECT_EQ(run.dumps[1]["screens"], json::array({"UIPlay"}));
    EXPECT_EQ(run.dumps[1]["errors"], 0);
}

TEST(LevelList, TheStoredCurrentLevelIsOpenForAnOlderSave) {
    const std::string data = FreshFolder("data");
    const std::string levels = Levels(data);
    // Reached level 3 without winning a level (the designer's NextLevel, or an older game).
    ASSERT_EQ(RunGame("tap Play\ntap NextLevel\ntap NextLevel\n", data, {"--designer", "--levels", levels}).exitCode, 0);
    const GameRun run = RunGame("tap Levels\nwait 0.5\ntap Level2\ndump\ntap Level3\ndump\n", data, {"--levels", levels});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.dumps.size(), 2u);
    EXPECT_EQ(run.dumps[0]["screens"][0], "UILevels");
    EXPECT_EQ(run.dumps[1]["screens"], json::array({"UIPlay"}));
    EXPECT_EQ(run.dumps[1]["level_text"], "LEVEL 3");
}

TEST(LevelList, CloseGoesBackToTheStartScreen) {
    const GameRun run = RunGame("tap Levels\nwait 0.5\ntap Close\ndump\ntap Play\ndump\n", FreshFolder("data"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.dumps.size(), 2u);
    EXPECT_EQ(run.dumps[0]["screens"], json::array({"UIStart"}));
    EXPECT_EQ(run.dumps[1]["screens"], json::array({"UIPlay"}));
}

}  // namespace
}  // namespace tumblo::test
