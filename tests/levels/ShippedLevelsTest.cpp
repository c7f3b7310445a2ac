// The shipped level set and its solutions file, as the game and the player meet them.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "core/GameLevelMgr.h"
#include "core/LevelText.h"
#include "core/PlayLogic.h"
#include "levels/LevelCheck.h"
#include "levels/LevelGenerator.h"
#include "levels/QualityReport.h"
#include "platform/Resources.h"
#include "solver/LevelQuality.h"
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

// The set as the quality measure sees it: from level 11 on a dead end and a trap on every
// level, from level 31 on the painting-first random player wins two stars at most a fifth
// of the time, nearly every level has at most 3 shortest solutions, no solid masses (at
// most a tenth of the board wasted, no slab of more than 6 wasted cells), no
// near-duplicates, and every level's walk small enough that a hint's search from any board
// of it stays within its time. Boards never shrink past the first levels, and the set ends
// on 16x16.
const QualityReport& Measured() {
    static const QualityReport report = MeasureLevelFile(LevelsFile());
    return report;
}

TEST(ShippedLevels, MeetTheQualityTargets) {
    const QualityReport& report = Measured();
    ASSERT_TRUE(report.Passed()) << report.lines.back();
    const std::vector<Level>& levels = report.check.levels;
    const size_t n = levels.size();
    size_t fewSolutions = 0;
    for (size_t i = 0; i < n; ++i) {
        const QualityRow& row = report.rows[i];
        const LevelQuality& q = row.quality;
        const size_t number = i + 1;
        if (number >= 11) {
            EXPECT_GT(q.deadStates, 0u) << "level " << number;
            EXPECT_GE(q.traps, 1) << "level " << number;
        }
        if (number >= 31) {
            EXPECT_LE(q.twoStars, 0.2) << "level " << number;
        }
        fewSolutions += q.solutions <= 3;
        EXPECT_LE(row.wasted, 0.1) << "level " << number;
        EXPECT_LE(row.mass, 6) << "level " << number;
        EXPECT_EQ(row.nearOf, 0) << "level " << number;
        EXPECT_LE(q.states, 250'000u) << "level " << number;
        if (i > kIntro) {
            EXPECT_GE(levels[i].x * levels[i].y, levels[i - 1].x * levels[i - 1].y) << "level " << number;
        }
    }
    EXPECT_GE(fewSolutions * 5, n * 4);
    for (size_t i = n - 50; i < n; ++i) {
        EXPECT_EQ(levels[i].x, 16) << "level " << i + 1;
        EXPECT_EQ(levels[i].y, 16) << "level " << i + 1;
    }
}

// Difficulty as a sawtooth: each band (a run of one board size) climbs from easy to hard,
// its hardest level beats the hardest of the band before, and no ten levels in a row lack
// one below its band's median (a breather).
TEST(ShippedLevels, DifficultyClimbsAsASawtooth) {
    const QualityReport& report = Measured();
    ASSERT_TRUE(report.Passed());
    const size_t n = report.rows.size();
    std::vector<double> best, median;
    std::vector<size_t> first;  // the band's first level, 1-based
    for (size_t a = 0; a < n;) {
        size_t b = a;
        std::vector<double> values;
        while (b < n && report.bandOf[b] == report.bandOf[a]) values.push_back(report.rows[b++].difficulty);
        std::sort(values.begin(), values.end());
        best.push_back(values.back());
        median.push_back(values[values.size() / 2]);
        first.push_back(a + 1);
        a = b;
    }
    ASSERT_GE(best.size(), 20u);
    for (size_t k = 1; k < best.size(); ++k) {
        EXPECT_GT(best[k], best[k - 1]) << "the band from level " << first[k];
    }
    std::vector<bool> breather(n, false);
    for (size_t i = 0; i < n; ++i) {
        breather[i] = report.rows[i].difficulty < median[static_cast<size_t>(report.bandOf[i])];
    }
    for (size_t i = 0; i + 10 <= n; ++i) {
        EXPECT_TRUE(std::any_of(breather.begin() + static_cast<std::ptrdiff_t>(i), breather.begin() + static_cast<std::ptrdiff_t>(i + 10),
                                [](bool b) { return b; }))
            << "levels " << i + 1 << " to " << i + 10;
    }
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
// block, painted tiles passed again, a first swipe that loses the level, and a later
// choice where a swipe that paints as much as the right one loses (on a board no smaller).
TEST(ShippedLevels, TheFirstLevelsTeachOneThingAtATime) {
    const CheckReport& report = Shipped();
    ASSERT_GE(report.Levels(), static_cast<int32_t>(kIntro));
    const int32_t moves[kIntro] = {2, 3, 4, 5, 8};
    for (size_t i = 0; i < kIntro; ++i) EXPECT_EQ(report.verdicts[i].Moves(), moves[i]) << i + 1;
    const auto lessons = [&](size_t i) { return LessonsOf(report.levels[i], report.verdicts[i].moves); };
    EXPECT_FALSE(lessons(0).obstacleStops);
    EXPECT_TRUE(lessons(1).obstacleStops);
    EXPECT_FALSE(lessons(1).crossesPaint);
    EXPECT_TRUE(lessons(2).crossesPaint);
    for (size_t i = 0; i < 3; ++i) EXPECT_FALSE(HasATrap(report.levels[i])) << i + 1;
    EXPECT_TRUE(HasATrap(report.levels[3]));
    const Level& five = report.levels[4];
    EXPECT_GE(five.x * five.y, report.levels[3].x * report.levels[3].y);
    EXPECT_FALSE(HasATrap(five)) << "every first swipe still wins";
    const LevelQuality q = AnalyseLevel(five);
    EXPECT_GE(q.traps, 1);
    EXPECT_EQ(q.solutions, 1);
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
