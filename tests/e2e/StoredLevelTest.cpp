// The stored current level against level files that do not hold it, end to end: a shorter
// file plays level 1 and costs no progress; a level that cannot be shown, reached by a
// win, plays the next one that can instead of leaving Play dead.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "GameProcess.h"
#include "main/Options.h"
#include "support/ScopedEnv.h"

namespace tumblo::test {
namespace {

// Level n is a row of n + 1 tiles, won by one swipe right: its target tells it apart.
std::string Rows(int count) {
    std::string text;
    for (int n = 1; n <= count; ++n) {
        std::string cells = "0-0-2";
        for (int x = 1; x <= n; ++x) cells += "_" + std::to_string(x) + "-0-0";
        text += std::to_string(n + 1) + "\t1\t" + cells + "\n";
    }
    return text;
}

TEST(StoredLevel, AShorterLevelFileKeepsThePlayersProgress) {
    const std::string data = FreshFolder("data");
    const std::string full = WriteFile(data + "/full.txt", Rows(6));
    const std::string shorter = WriteFile(data + "/short.txt", Rows(2));

    // The player has reached level 5.
    const GameRun pick = RunGame("tap Play\ntap NextLevel\ntap NextLevel\ntap NextLevel\ntap NextLevel\ndump\n", data,
                                 {"--designer", "--levels", full});
    ASSERT_EQ(pick.exitCode, 0) << pick.err;
    ASSERT_EQ(pick.dumps[0]["level"], 5);

    // A run with two levels plays level 1 and writes nothing, input or not.
    const GameRun brief = RunGame("dump\ntap Play\nwait 1\ndump\n", data, {"--levels", shorter});
    ASSERT_EQ(brief.exitCode, 0) << brief.err;
    ASSERT_EQ(brief.dumps.size(), 2u);
    for (const auto& d : brief.dumps) {
        EXPECT_EQ(d["level"], 5);
        EXPECT_EQ(d["prefs"]["CurrentLevel"], 5);
        EXPECT_EQ(d["target"], 2);
        EXPECT_EQ(d["errors"], 0);
    }
    EXPECT_EQ(brief.dumps[1]["level_text"], "LEVEL 1");

    // Back on the full file, the player is where they were.
    const GameRun back = RunGame("dump\n", data, {"--levels", full});
    ASSERT_EQ(back.exitCode, 0) << back.err;
    EXPECT_EQ(back.dumps[0]["level"], 5);
    EXPECT_EQ(back.dumps[0]["target"], 6);

    // A win on the shorter file is the player's own: it moves on from the level played.
    const GameRun win = RunGame("tap Play\nswipe right\nwait 1\ndump\n", data, {"--levels", shorter});
    ASSERT_EQ(win.exitCode, 0) << win.err;
    EXPECT_EQ(win.dumps[0]["screens"], nlohmann::json::array({"UIStart"}));
    EXPECT_EQ(win.dumps[0]["level"], 2);
}

// Trying a level file without --data-dir plays in a folder of that file's own: the
// player's level and stars in the default folder are never touched, whatever is won.
TEST(StoredLevel, ALevelFileTriedWithoutADataFolderLeavesThePlayersStoreAlone) {
    const std::string home = FreshFolder("xdg");
    ScopedEnv xdg("XDG_DATA_HOME", home);
    const std::string player = home + "/tumblo3d";
    const std::string text = Rows(2);
    const std::string file = WriteFile(FreshFolder("try") + "/try.txt", text);
    const std::string game = std::string(TUMBLO_BIN_DIR) + "/tumblo3d";
    auto script = [](const std::string& lines) { return WriteFile(FreshFolder("script") + "/s.script", lines); };

    // The player is on level 5 of the shipped levels, with level 1 won.
    const GameRun own = RunProgram(game, {"--headless", "--designer", "--script",
                                          script("tap Play\nswipe right\nswipe up\nwait 1\ntap Play\n"
                                                 "tap NextLevel\ntap NextLevel\ntap NextLevel\ndump\n")});
    ASSERT_EQ(own.exitCode, 0) << own.err;
    ASSERT_EQ(own.dumps.at(0)["level"], 5);
    const auto before = own.dumps[0]["prefs"];

    const GameRun tried = RunProgram(game, {"--headless", "--levels", file, "--script",
                                            script("dump\ntap Play\nswipe right\nwait 1\ndump\n")});
    ASSERT_EQ(tried.exitCode, 0) << tried.err;
    ASSERT_EQ(tried.dumps.size(), 2u);
    EXPECT_EQ(tried.dumps[0]["level"], 1) << "a fresh place of its own";
    EXPECT_EQ(tried.dumps[1]["level"], 2);
    EXPECT_TRUE(std::filesystem::exists(player + "/" + LevelsDataFolderName(text) + "/prefs.sqlite3"));

    const GameRun back = RunProgram(game, {"--headless", "--script", script("dump\n")});
    ASSERT_EQ(back.exitCode, 0) << back.err;
    EXPECT_EQ(back.dumps.at(0)["level"], 5);
    EXPECT_EQ(back.dumps[0]["prefs"], before);
    EXPECT_EQ(back.dumps[0]["errors"], 0) << back.err;
}

TEST(StoredLevel, AnUnshowableLevelReachedByWinningPlaysTheNextShowableOne) {
    const std::string data = FreshFolder("data");
    // Level 2 has no Origin.
    const std::string levels = WriteFile(data + "/broken.txt", "2\t1\t0-0-2_1-0-0\n2\t1\t0-0-0_1-0-0\n4\t1\t0-0-2_1-0-0_2-0-0_3-0-0\n");
    const std::string script =
        "tap Play\nswipe right\nwait 1\ndump\n"        // level 1 won: level 2 is stored
        "tap Play\ndump\n"                             // level 3 in its place, logged once
        "swipe right\nwait 1\ndump\n"                  // won: after the last level, the first
        "wait 6\ntap Play\ndump\n";                    // (after any interstitial)
    const GameRun run = RunGame(script, data, {"--levels", levels, "--seed", "2"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.dumps.size(), 4u) << run.out;
    EXPECT_EQ(run.dumps[0]["level"], 2);
    EXPECT_EQ(run.dumps[0]["errors"], 0);

    EXPECT_EQ(run.dumps[1]["screens"], nlohmann::json::array({"UIPlay"}));
    EXPECT_EQ(run.dumps[1]["level_text"], "LEVEL 3");
    EXPECT_EQ(run.dumps[1]["target"], 4);
    EXPECT_EQ(run.dumps[1]["progress"], 1);
    EXPECT_EQ(run.dumps[1]["level"], 2);
    EXPECT_EQ(run.dumps[1]["errors"], 1);
    EXPECT_NE(run.err.find("level 2 cannot be shown: it has no Origin cell; level 3 is played instead"),
              std::string::npos)
        << run.err;

    EXPECT_EQ(run.dumps[2]["screens"], nlohmann::json::array({"UIStart"}));
    EXPECT_EQ(run.dumps[2]["level"], 1);
    EXPECT_EQ(run.dumps[3]["screens"], nlohmann::json::array({"UIPlay"}));
    EXPECT_EQ(run.dumps[3]["level_text"], "LEVEL 1");
    EXPECT_EQ(run.dumps[3]["target"], 2);
    EXPECT_EQ(run.dumps[3]["errors"], 1);
}

TEST(StoredLevel, AnUnshowableStoredLevelPlaysTheNextShowableOneAfterARestart) {
    const std::string data = FreshFolder("data");
    const std::string levels = WriteFile(data + "/broken.txt", "2\t1\t0-0-2_1-0-0\n2\t1\t0-0-0_1-0-0\n");
    const GameRun won = RunGame("tap Play\nswipe right\nwait 1\ndump\n", data, {"--levels", levels});
    ASSERT_EQ(won.exitCode, 0) << won.err;
    ASSERT_EQ(won.dumps[0]["level"], 2);

    const GameRun again = RunGame("dump\ntap Play\nswipe right\nwait 1\ndump\n", data, {"--levels", levels});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(again.dumps[0]["errors"], 1);
    EXPECT_EQ(again.dumps[0]["target"], 2);
    EXPECT_EQ(again.dumps[1]["screens"], nlohmann::json::array({"UIStart"}));  // level 1 played and won
    EXPECT_EQ(again.dumps[1]["level"], 2);  // level 1's next, shown by level 1 again
    EXPECT_EQ(again.dumps[1]["errors"], 1);
}

// Level 1 itself cannot be shown: the board shows the next level that can, which can be
// won, instead of an empty board at 0/0.
TEST(StoredLevel, AnUnshowableFirstLevelGivesWayToTheNextOne) {
    const std::string data = FreshFolder("data");
    const std::string levels = WriteFile(data + "/broken.txt", "2\t1\t0-0-0_1-0-0\n3\t1\t0-0-2_1-0-0_2-0-0\n");
    const GameRun run = RunGame("dump\ntap Play\ndump\nswipe right\nwait 1\ndump\n", data, {"--levels", levels});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.dumps.size(), 3u);
    EXPECT_EQ(run.dumps[0]["target"], 3);
    EXPECT_EQ(run.dumps[0]["progress"], 1);
    EXPECT_EQ(run.dumps[1]["level_text"], "LEVEL 2");
    EXPECT_EQ(run.dumps[2]["solved"], true);
    EXPECT_EQ(run.dumps[2]["screens"], nlohmann::json::array({"UIStart"}));
    EXPECT_EQ(run.dumps[2]["level"], 1) << "after the last level, the first";
    EXPECT_NE(run.err.find("level 1 cannot be shown: it has no Origin cell; level 2 is played instead"),
              std::string::npos)
        << run.err;
}

}  // namespace
}  // namespace tumblo::test
