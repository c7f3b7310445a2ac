// The game end to end through tumblo3d --headless --script: winning, the swipe queue,
// restarting, and what the dump reports.
#include <gtest/gtest.h>

#include "GameProcess.h"
#include "support/Boards.h"

namespace tumblo::test {
namespace {

// Puts the separator after the last item too: a and b with a comma give "a,b,". The script below
// relies on this, as its last swipe also needs a wait and a line end before the next command.
std::string Join(const std::vector<std::string>& lines, const std::string& between) {
    std::string out;
    for (const auto& l : lines) out += l + between;
    return out;
}

TEST(PlayFlow, WinningLevelOneReturnsToTheStartScreenWithTheNextLevel) {
    const auto swipes = SolutionSwipes(ShippedLevels(), 1);
    const std::string script = "dump\ntap Play\ndump\n" + Join(swipes, "\nwait 0.5\n") + "wait 1\ndump\ntap Play\ndump\n";
    const GameRun run = RunGame(script, FreshFolder("data"), {"--seed", "7", "--now", "2026-03-01T10:00:00"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.dumps.size(), 4u) << run.out;

    const auto& start = run.dumps[0];
    EXPECT_EQ(start["screens"], nlohmann::json::array({"UIStart"}));
    EXPECT_EQ(start["level"], 1);
    EXPECT_EQ(start["progress"], 1);
    EXPECT_EQ(start["errors"], 0);

    const auto& playing = run.dumps[1];
    EXPECT_EQ(playing["screens"][0], "UIPlay");
    EXPECT_EQ(playing["level_text"], "LEVEL 1");
    EXPECT_EQ(playing["sounds"], nlohmann::json::array({"Click"}));

    const auto& won = run.dumps[2];
    EXPECT_EQ(won["screens"][0], "UIStart");
    EXPECT_EQ(won["level"], 2);
    EXPECT_TRUE(won["solved"]);
    EXPECT_EQ(won["progress"], won["target"]);
    EXPECT_EQ(won["painted"], won["target"]);
    EXPECT_EQ(won["play_text"], "TAP TO NEXT");
    // Each slide sounds while it lasts, a tick a tile it paints, a knock as it lands; then the win.
    EXPECT_EQ(won["sounds"],
              nlohmann::json::array({"Slide", "Tick", "Tick", "Land", "Slide", "Tick", "Land", "SuccessMusic"}));

    const auto& next = run.dumps[3];
    EXPECT_EQ(next["screens"][0], "UIPlay");
    EXPECT_EQ(next["level_text"], "LEVEL 2");
    EXPECT_EQ(next["progress"], 1);
    EXPECT_FALSE(next["solved"]);
    EXPECT_EQ(next["painted"], 0);
    EXPECT_EQ(next["errors"], 0);
}

TEST(PlayFlow, AtMostTwoSwipesWaitWhileTheBlockSlides) {
    const std::string data = FreshFolder("data");
    const std::string levels = WriteFile(data + "/corridor.txt", CorridorLevel());
    // The first slide takes 9 cells x 0.04 s; the next three swipes arrive meanwhile: two
    // wait, the third is dropped, so the block ends on the right, not the left.
    const std::string script =
        "tap Play\nswipe right\ndump\nswipe left\nswipe right\nswipe left\nwait 2\ndump\n";
    // The block goes 0 to 9, back to 0, then to 9 again: three slides of 0.36 s, about 1.1 s, well
    // inside the 2 s wait. Had the third waiting swipe been kept, it would end at 0.
    const GameRun run = RunGame(script, data, {"--levels", levels, "--seed", "1"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.dumps.size(), 2u);
    EXPECT_EQ(run.dumps[0]["state"], "Moving");
    EXPECT_EQ(run.dumps[1]["state"], "Stoped");
    EXPECT_EQ(run.dumps[1]["block"], nlohmann::json::array({9, 0}));
    // The row's ten cells count once each, although the block crosses them three times.
    EXPECT_EQ(run.dumps[1]["progress"], 10);
    EXPECT_EQ(run.dumps[1]["rate_text"], "10/20");
}

TEST(PlayFlow, RestartPutsTheLevelBackToItsStart) {
    const std::string data = FreshFolder("data");
    const std::string levels = WriteFile(data + "/corridor.txt", CorridorLevel());
    // The 9-cell slide takes 0.36 s, so after 1 s the first dump sees the whole row painted and
    // the restart has something to undo.
    const std::string script = "tap Play\nswipe right\nwait 1\ndump\ntap Restart\nwait 0.5\ndump\n";
    const GameRun run = RunGame(script, data, {"--levels", levels});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.dumps.size(), 2u);
    EXPECT_EQ(run.dumps[0]["painted"], 10);
    EXPECT_EQ(run.dumps[1]["block"], nlohmann::json::array({0, 0}));
    // Back to 1, not 0: the same value a freshly opened level reports.
    EXPECT_EQ(run.dumps[1]["progress"], 1);
    EXPECT_EQ(run.dumps[1]["painted"], 0);
    EXPECT_EQ(run.dumps[1]["rate_text"], "1/20");
}

}  // namespace
}  // namespace tumblo::test
