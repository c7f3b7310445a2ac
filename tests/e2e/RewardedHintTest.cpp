// The hint as a player earns it: Hint shows the house video, which grants its reward after
// 5 s; the hand then shows the first swipe of a shortest remaining solution (checked here
// with the solver), or points at Restart from a dead end. Closing the video early earns
// nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameProcess.h"
#include "core/GameLevelMgr.h"
#include "core/PlayLogic.h"
#include "platform/Resources.h"
#include "solver/SlideSearch.h"

namespace tumblo::test {
namespace {

using nlohmann::json;

// A 7 x 8 level of 16 swipes at best.
const char* const kLargerLevel =
    "7\t8\t0-0-0_1-0-0_2-0-0_3-0-0_4-0-0_5-0-0_6-0-1_0-1-1_1-1-0_2-1-1_3-1-1_4-1-0_5-1-0_6-1-0_0-2-1_1-2-0_2-2-0_"
    "3-2-0_4-2-0_5-2-1_6-2-0_0-3-1_1-3-1_2-3-1_3-3-1_4-3-1_5-3-0_6-3-0_0-4-1_1-4-0_2-4-0_3-4-0_4-4-0_5-4-0_6-4-0_"
    "0-5-1_1-5-0_2-5-0_3-5-0_4-5-0_5-5-2_6-5-0_0-6-1_1-6-0_2-6-1_3-6-1_4-6-1_5-6-0_6-6-0_0-7-1_1-7-1_2-7-1_3-7-1_"
    "4-7-1_5-7-0_6-7-1\n";

// 3 x 4, solvable in 6; a first swipe up leaves a cell that no later slide can paint.
const char* const kDeadEndLevel = "3\t4\t0-0-0_1-0-1_2-0-1_0-1-0_1-1-0_2-1-0_0-2-2_1-2-0_2-2-0_0-3-0_1-3-1_2-3-0\n";

// Tapping Hint, watching the whole video, and the frames the reward takes to arrive.
const char* const kWatchHint = "tap Hint\nwait 5.5\ndump\n";

Level LevelOf(const std::string& file, int n) {
    return GameLevelMgr::ParseLevels(ReadTextFile(file)).levels.at(static_cast<size_t>(n - 1));
}

FingerDir DirOf(const std::string& name) {
    if (name == "up") return FingerDir::Up;
    if (name == "down") return FingerDir::Down;
    if (name == "left") return FingerDir::Left;
    if (name == "right") return FingerDir::Right;
    ADD_FAILURE() << "not a direction: " << name;
    return FingerDir::None;
}

// The game's rules after these swipes, from the level's start.
PlayLogic Played(const Level& level, const std::vector<std::string>& swipes) {
    PlayLogic logic;
    logic.SetMapState(level.cubeItems, level.x, level.y);
    for (const std::string& s : swipes) logic.Move(DirOf(s));
    return logic;
}

SolveResult SolveFrom(const PlayLogic& logic) {
    return SlideSearch(logic.MapState, logic.MapX, logic.MapY, logic.TrfVec).Run();
}

std::string SwipeLines(const std::vector<std::string>& swipes) {
    std::string lines;
    for (const std::string& s : swipes) lines += "swipe " + s + "\nwait 1\n";
    return lines;
}

// The hint of a dump, checked against the solver: one swipe of a shortest way on from the
// board that `before` swipes made.
void ExpectHintOnAShortestWay(const json& dump, const Level& level, const std::vector<std::string>& before) {
    ASSERT_TRUE(dump["hint"].is_string()) << dump.dump();
    const std::string hint = dump["hint"];
    const SolveResult now = SolveFrom(Played(level, before));
    ASSERT_EQ(now.status, SolveStatus::Solved);
    std::vector<std::string> after = before;
    after.push_back(hint);
    const SolveResult next = SolveFrom(Played(level, after));
    ASSERT_EQ(next.status, SolveStatus::Solved) << "the hint " << hint << " leads into a dead end";
    EXPECT_EQ(next.moves.size() + 1, now.moves.size()) << "the hint " << hint << " is not on a shortest way";
}

TEST(RewardedHint, OnLevelOneTheHandShowsTheFirstSwipeOfAShortestSolution) {
    const std::string script = std::string("tap Play\nwait 0.5\ndump\ntap Hint\nwait 2\ndump\n") +
                               "wait 3.5\ndump\n" +  // 5.5 s after the tap
                               "touch down 540 1200\ntouch up\ndump\n";
    const GameRun run = RunGame(script, FreshFolder("data"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.dumps.size(), 4u);
    const Level level = LevelOf(ShippedLevels(), 1);
    const SolveResult start = SolveLevel(level);

    EXPECT_TRUE(run.dumps[0]["ads"]["rewarded_ready"]);
    EXPECT_EQ(run.dumps[0]["par"], start.moves.size());
    EXPECT_EQ(run.dumps[0]["hint"], nullptr);
    // The video plays: the hint button stays, nothing is granted yet.
    EXPECT_EQ(run.dumps[1]["ads"]["rewarded_shown"], 1);
    EXPECT_EQ(run.dumps[1]["prefs"]["Rewarded"], 0);
    EXPECT_EQ(run.dumps[1]["hint"], nullptr);
    // Granted, handed out (the stored flag back to 0) and shown.
    EXPECT_EQ(run.dumps[2]["prefs"]["Rewarded"], 0);
    ExpectHintOnAShortestWay(run.dumps[2], level, {});
    EXPECT_EQ(run.dumps[2]["swipes"], 0);
    // The player's next touch ends it.
    EXPECT_EQ(run.dumps[3]["hint"], nullptr);
    EXPECT_EQ(run.dumps[3]["errors"], 0);
}

TEST(RewardedHint, MidGameOnALargerLevelTheHandShowsAShortestWayOn) {
    const std::string data = FreshFolder("data");
    const std::string levels = WriteFile(data + "/levels.txt", kLargerLevel);
    const Level level = LevelOf(levels, 1);
    // Off the shortest solution, and still winnable.
    const std::vector<std::string> played = {"left", "down", "right"};
    ASSERT_EQ(SolveFrom(Played(level, played)).status, SolveStatus::Solved);

    const GameRun run = RunGame("tap Play\n" + SwipeLines(played) + "dump\n" + kWatchHint, data, {"--levels", levels});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.dumps.size(), 2u);
    EXPECT_EQ(run.dumps[0]["swipes"], 3);
    EXPECT_EQ(run.dumps[0]["par"], 16);
    ExpectHintOnAShortestWay(run.dumps[1], level, played);

    // Following the hint is a swipe like any other, and the next hint goes on from there.
    const std::string next = run.dumps[1]["hint"];
    const GameRun again =
        RunGame("tap Play\n" + SwipeLines(played) + SwipeLines({next}) + kWatchHint, FreshFolder("data"),
                {"--levels", levels});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    std::vector<std::string> followed = played;
    followed.push_back(next);
    ExpectHintOnAShortestWay(again.dumps.at(0), level, followed);
}

TEST(RewardedHint, FromADeadEndTheHandPointsAtRestart) {
    const std::string data = FreshFolder("data");
    const std::string levels = WriteFile(data + "/levels.txt", kDeadEndLevel);
    ASSERT_EQ(SolveFrom(Played(LevelOf(levels, 1), {"up"})).status, SolveStatus::DeadEnd);
    const GameRun run =
        RunGame(std::string("tap Play\nswipe up\nwait 1\n") + kWatchHint + "tap Restart\ndump\n", data,
                {"--levels", levels});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.dumps.size(), 2u);
    EXPECT_EQ(run.dumps[0]["hint"], "restart");
    EXPECT_EQ(run.dumps[0]["prefs"]["Rewarded"], 0);
    // Tapping it is the touch that ends the hint, and the level starts over.
    EXPECT_EQ(run.dumps[1]["hint"], nullptr);
    EXPECT_EQ(run.dumps[1]["swipes"], 0);
    EXPECT_EQ(run.dumps[1]["progress"], 1);
}

TEST(RewardedHint, ClosingTheVideoEarlyGivesNoHint) {
    const GameRun run = RunGame("tap Play\nwait 0.5\ntap Hint\nwait 3\ntap AdClose\ndump\nwait 5\ndump\n",
                                FreshFolder("data"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.dumps.size(), 2u);
    for (const json& d : run.dumps) {
        EXPECT_EQ(d["hint"], nullptr);
        EXPECT_EQ(d["prefs"]["Rewarded"], 0);
        EXPECT_EQ(d["ads"]["rewarded_shown"], 1);
        EXPECT_EQ(d["screens"], json::array({"UIPlay"}));
    }
    // The video is gone: the swipe area takes swipes again.
    const GameRun after = RunGame("tap Play\nwait 0.5\ntap Hint\nwait 1\ntap AdClose\nswipe right\nwait 1\ndump\n",
                                  FreshFolder("data"));
    ASSERT_EQ(after.exitCode, 0) << after.err;
    EXPECT_EQ(after.dumps.at(0)["swipes"], 1);
}

TEST(RewardedHint, WhileTheVideoPlaysItTakesEveryTouch) {
    const GameRun run = RunGame("tap Play\nwait 0.5\ntap Hint\nwait 1\nswipe right\nwait 1\ndump\n",
                                FreshFolder("data"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.dumps.at(0)["swipes"], 0);
    EXPECT_EQ(run.dumps.at(0)["painted"], 0);
}

}  // namespace
}  // namespace tumblo::test
