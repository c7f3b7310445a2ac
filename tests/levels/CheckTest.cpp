#include <gtest/gtest.h>

#include <set>

#include "core/GameLevelMgr.h"
#include "levels/LevelCheck.h"
#include "levels/LevelGenerator.h"
#include "levels/LevelValidator.h"
#include "platform/Resources.h"

namespace tumblo {
namespace {

TEST(LevelCheck, InvalidReasons) {
    struct Case {
        const char* line;
        const char* reason;  // nullptr: sound
    };
    const Case cases[] = {
        {"2\t1\t0-0-2_1-0-0", nullptr},
        {"2\t1\t0-0-2_1-0-3", nullptr},
        {"0\t1\t0-0-2", "width 0 is below 1"},
        {"2\t-1\t0-0-2", "height -1 is below 1"},
        {"2\t1\t0-0-2_2-0-0", "cell (2,0) lies outside the 2x1 grid"},
        {"2\t1\t0-0-2_1-1-0", "cell (1,1) lies outside the 2x1 grid"},
        {"2\t1\t0-0-2_1-0-4", "cell (1,0) has type 4, not 0..3"},
        {"2\t1\t0-0-2_1-0-0_1-0-1", "cell (1,0) listed twice"},
        {"2\t1\t0-0-2_1-0-2", "second Origin at (1,0), the first is at (0,0)"},
        {"2\t1\t0-0-0_1-0-0", "no Origin cell"},
        {"2\t2\t0-0-2_1-0-0_1-1-0", "cell (0,1) not listed"},
        {"100000\t100000\t0-0-2", "only 1 cells listed for the 100000x100000 grid"},
    };
    for (const Case& c : cases) {
        const auto problem = FindLevelProblem(GameLevelMgr::LevelFromStr(c.line));
        if (c.reason) {
            ASSERT_TRUE(problem.has_value()) << c.line;
            EXPECT_EQ(*problem, c.reason) << c.line;
        } else {
            EXPECT_FALSE(problem.has_value()) << c.line << ": " << problem.value_or("");
        }
    }
}

TEST(LevelCheck, ReportsEachLevelAndTheLineThatStopsLoading) {
    const std::string text =
        "3\t2\t0-0-2_1-0-0_2-0-1_0-1-0_1-1-0_2-1-0\n"  // sound, 4 swipes
        "2\t1\t0-0-2_1-0-0_1-0-1\n"                     // invalid
        "3\t3\t0-0-2_1-0-0_2-0-1_0-1-1_1-1-0_2-1-1_0-2-1_1-2-1_2-2-0\n"  // (2,2) cannot be painted
        "2\t1\t0-0-2_1-0-3\n"                           // solved from the start
        "2\t1\t0-0-2_1-0\n"                             // does not parse: loading stops
        "2\t1\t0-0-2_1-0-0\n";
    const CheckReport report = CheckLevelText(text);
    const std::vector<std::string> expected = {
        "1 3x2 free=5 moves=4",
        "2 invalid: cell (1,0) listed twice",
        "3 unsolvable: no slide paints cell (2,2)",
        "4 2x1 free=2 moves=0",
        "line 5: " + GameLevelMgr::ParseLevels("2\t1\t0-0-2_1-0").errorReason,
        "levels=4 valid=3 solvable=2",
    };
    EXPECT_EQ(report.lines, expected);
    EXPECT_FALSE(report.Passed());
}

TEST(LevelCheck, FinalLineFeedIsNotAFault) {
    const std::string line = "2\t1\t0-0-2_1-0-0";
    for (const std::string& text : {line, line + "\n", line + "\r\n"}) {
        const CheckReport report = CheckLevelText(text);
        EXPECT_TRUE(report.Passed()) << report.lines.back();
        EXPECT_EQ(report.lines, (std::vector<std::string>{"1 2x1 free=2 moves=1", "levels=1 valid=1 solvable=1"}));
    }
    // A blank line before the last level is a fault, and so is an empty text.
    EXPECT_FALSE(CheckLevelText(line + "\n\n" + line + "\n").Passed());
    EXPECT_FALSE(CheckLevelText("").Passed());
}

TEST(LevelCheck, ShippedLevelsAreSoundSolvableAndDistinct) {
    const std::string file = Resources::FileOf("Data\\LevelData", ".txt");
    const CheckReport report = CheckLevelFile(file);
    for (const std::string& line : report.lines) {
        EXPECT_EQ(line.find_first_of(":"), std::string::npos) << line;  // no reason, no fault
    }
    EXPECT_TRUE(report.Passed()) << report.lines.back();
    EXPECT_GE(report.levels, 200);

    const LevelTextResult loaded = GameLevelMgr::ParseLevels(ReadTextFile(file));
    ASSERT_TRUE(loaded.endedByEmptyLastPiece) << "the file ends with an LF";
    std::set<std::string> keys;
    int32_t largest = 0;
    for (size_t i = 0; i < loaded.levels.size(); ++i) {
        EXPECT_TRUE(keys.insert(CanonicalKey(loaded.levels[i])).second) << "level " << i + 1 << " repeats an earlier one";
        largest = std::max(largest, std::min(loaded.levels[i].x, loaded.levels[i].y));
    }
    EXPECT_GE(largest, 12) << "the set grows to at least 12x12";

    // The first level teaches the swipe.
    const LevelVerdict first = JudgeLevel(loaded.levels[0]);
    EXPECT_GE(first.moves, 1);
    EXPECT_LE(first.moves, 2);
}

}  // namespace
}  // namespace tumblo
