// The shipped level set and its solutions file, as the game and the player meet them.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "core/GameLevelMgr.h"
#include "core/LevelText.h"
#include "core/PlayLogic.h"
#include "levels/LevelCheck.h"
#include "levels/LevelGenerator.h"
#include "platform/Resources.h"
#include "solver/SlideBoard.h"
#include "solver/SlideSearch.h"
#include "solver/SolutionBook.h"

namespace tumblo::test {
namespace {

constexpr FingerDir kDirs[4] = {FingerDir::Up, FingerDir::Down, FingerDir::Left, FingerDir::Right};
constexpr size_t kIntro = 5;  // the hand-made levels of scripts/make-levels

std::string LevelsFile() { return Resources::FileOf("Data\\LevelData", ".txt"); }

const CheckReport& Shipped() {
    static const CheckReport report = CheckLevelFile(LevelsFile());
    return report;
}

int32_t Side(const Level& level) { return std::max(level.x, level.y); }

TEST(ShippedLevels, PassCheckAndNeverRepeat) {
    const CheckReport& report = Shipped();
    EXPECT_TRUE(report.Passed()) << report.lines.back();
    for (const std::string& line : report.lines) EXPECT_EQ(line.find(':'), std::string::npos) << line;
    EXPECT_GE(report.Levels(), 1000);
    std::set<std::string> keys;
    for (const Level& level : report.levels) EXPECT_TRUE(keys.insert(CanonicalKey(level)).second);
    const LevelTextResult loaded = GameLevelMgr::ParseLevels(ReadLevelFile(LevelsFile()));
    EXPECT_TRUE(loaded.endedByEmptyLastPiece) << "the file ends with an LF";
}

// Board size and shortest solution climb together, without steps: past the first levels
// a board is never smaller than the one before, the running mean of the solutions over 25
// levels never falls a swipe below its best so far, and no level is more than three
// swipes shorter than the one before it. The set ends on 16x16.
TEST(ShippedLevels, ClimbSmoothlyTo16x16) {
    const CheckReport& report = Shipped();
    ASSERT_TRUE(report.Passed());
    const std::vector<Level>& levels = report.levels;
    const size_t n = levels.size();
    for (size_t i = 0; i < kIntro; ++i) EXPECT_LE(Side(levels[i]), 4) << "level " << i + 1;
    for (size_t i = kIntro + 1; i < n; ++i) {
        EXPECT_GE(levels[i].x * levels[i].y, levels[i - 1].x * levels[i - 1].y) << "level " << i + 1;
        EXPECT_GE(report.verdicts[i].Moves(), report.verdicts[i - 1].Moves() - 3) << "level " << i + 1;
    }
    constexpr size_t kWindow = 25;
    double last = 0;
    for (size_t i = 0; i + kWindow <= n; ++i) {
        double sum = 0;
        for (size_t k = i; k < i + kWindow; ++k) sum += report.verdicts[k].Moves();
        EXPECT_GE(sum / kWindow, last - 1.0) << "levels " << i + 1 << " to " << i + kWindow;
        last = std::max(last, sum / kWindow);
    }
    for (size_t i = n - 50; i < n; ++i) {
        EXPECT_EQ(levels[i].x, 16) << "level " << i + 1;
        EXPECT_EQ(levels[i].y, 16) << "level " << i + 1;
    }
    EXPECT_GE(report.verdicts[n - 1].Moves(), 35);
}

// Level 1 is what the tutorial hand shows: a swipe right, then one up, and nothing else
// solves it in two.
TEST(ShippedLevels, LevelOneIsSolvedOnlyByRightThenUp) {
    const Level& level = Shipped().levels.at(0);
    std::vector<std::vector<FingerDir>> solutions;
    for (FingerDir first : kDirs) {
        PlayLogic one;
        one.SetMapState(level.cubeItems, level.x, level.y);
        one.Move(first);
        EXPECT_FALSE(one.GameSuccess()) << "one swipe";
        for (FingerDir second : kDirs) {
            PlayLogic two = one;
            two.Move(second);
            if (two.GameSuccess()) solutions.push_back({first, second});
        }
    }
    EXPECT_EQ(solutions, (std::vector<std::vector<FingerDir>>{{FingerDir::Right, FingerDir::Up}}));
}

// What a shortest solution of a level goes through: whether a slide stops at an obstacle
// (not the edge), and whether a slide passes tiles painted before.
struct Lessons {
    bool obstacleStops = false;
    bool crossesPaint = false;
};

Lessons LessonsOf(const Level& level, const std::vector<FingerDir>& moves) {
    const SlideBoard board(level);
    SlideBoard::Play play = board.StartPlay();
    Lessons lessons;
    for (FingerDir dir : moves) {
        const Vector2Int from = play.block;
        const Vector2Int to = board.SlideEnd(from, dir);
        const Vector2Int beyond = to + StepOf(dir);
        if (beyond.x >= 0 && beyond.x < board.Width() && beyond.y >= 0 && beyond.y < board.Height()) {
            lessons.obstacleStops = true;
        }
        for (Vector2Int p = from + StepOf(dir); p != to + StepOf(dir); p = p + StepOf(dir)) {
            if (play.painted[static_cast<size_t>(board.Index(p))]) lessons.crossesPaint = true;
        }
        board.Move(play, dir);
    }
    return lessons;
}

// Whether some first swipe leaves a board that can no longer be won.
bool HasATrap(const Level& level) {
    for (FingerDir dir : kDirs) {
        PlayLogic logic;
        logic.SetMapState(level.cubeItems, level.x, level.y);
        if (logic.Move(dir) == Vector2Int(0, 0)) continue;
        if (SlideSearch(logic.MapState, logic.MapX, logic.MapY, logic.TrfVec).Run().status == SolveStatus::DeadEnd) return true;
    }
    return false;
}

// The first levels teach one new thing each: two swipes, an obstacle that stops the
// block, painted tiles passed again, a first swipe that loses the level, six swipes.
TEST(ShippedLevels, TheFirstLevelsTeachOneThingAtATime) {
    const CheckReport& report = Shipped();
    ASSERT_GE(report.Levels(), static_cast<int32_t>(kIntro));
    for (size_t i = 0; i < kIntro; ++i) EXPECT_EQ(report.verdicts[i].Moves(), static_cast<int32_t>(i + 2)) << i + 1;
    const auto lessons = [&](size_t i) { return LessonsOf(report.levels[i], report.verdicts[i].moves); };
    EXPECT_FALSE(lessons(0).obstacleStops);
    EXPECT_TRUE(lessons(1).obstacleStops);
    EXPECT_FALSE(lessons(1).crossesPaint);
    EXPECT_TRUE(lessons(2).crossesPaint);
    for (size_t i = 0; i < 3; ++i) EXPECT_FALSE(HasATrap(report.levels[i])) << i + 1;
    EXPECT_TRUE(HasATrap(report.levels[3]));
    EXPECT_GT(report.verdicts[kIntro].Moves(), report.verdicts[kIntro - 1].Moves() - 1) << "the climb goes on";
}

// The solutions file answers every shipped level with a shortest solution.
TEST(ShippedLevels, TheSolutionsFileMatchesTheSolver) {
    const CheckReport& report = Shipped();
    const std::string file = Resources::FileOf("Data\\LevelSolutions", ".txt");
    const SolutionBookLoad load = LoadSolutionBook(file);
    EXPECT_EQ(load.firstError, "");
    EXPECT_EQ(load.book.Size(), report.levels.size());
    for (size_t i = 0; i < report.levels.size(); ++i) {
        const std::optional<std::vector<FingerDir>> stored = load.book.Shortest(report.levels[i]);
        ASSERT_TRUE(stored) << "level " << i + 1 << " has no entry that solves it";
        EXPECT_EQ(static_cast<int32_t>(stored->size()), report.verdicts[i].Moves()) << "level " << i + 1;
    }
}

}  // namespace
}  // namespace tumblo::test
