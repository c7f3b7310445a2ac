#include <gtest/gtest.h>

#include <set>

#include "core/LevelText.h"
#include "core/PlayLogic.h"
#include "solver/DailyLevel.h"
#include "solver/SlideSearch.h"

namespace tumblo::test {
namespace {

// FNV-1a: a short fingerprint of a level line.
uint64_t Fingerprint(const std::string& text) {
    uint64_t h = 0xCBF29CE484222325ull;
    for (unsigned char c : text) h = (h ^ c) * 0x100000001B3ull;
    return h;
}

TEST(DailyLevel, CalendarArithmetic) {
    struct Case {
        int32_t y, m, d;
        int32_t weekday;  // -1: not a date
    };
    const Case cases[] = {
        {1970, 1, 1, 3}, {2000, 1, 1, 5}, {2024, 2, 29, 3}, {2026, 12, 24, 3}, {2026, 3, 2, 0},
        {2026, 3, 8, 6}, {1600, 3, 1, 2}, {9999, 12, 31, 4},
        {2023, 2, 29, -1}, {1900, 2, 29, -1}, {2026, 13, 1, -1}, {2026, 4, 31, -1}, {2026, 1, 0, -1}, {0, 1, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.y) + "-" + std::to_string(c.m) + "-" + std::to_string(c.d));
        EXPECT_EQ(IsCalendarDate(c.y, c.m, c.d), c.weekday >= 0);
        if (c.weekday >= 0) {
            EXPECT_EQ(DayOfWeek(c.y, c.m, c.d), c.weekday);
        } else {
            EXPECT_THROW(MakeDailyLevel(c.y, c.m, c.d), std::invalid_argument);
        }
    }
    EXPECT_TRUE(IsCalendarDate(2000, 2, 29));
}

// The same level for everyone on a date, another one the next day, a board growing from
// Monday to Sunday. The fingerprints pin the levels themselves: a change to the carving,
// the random generator or the choice changes every player's daily level, and must be
// meant.
TEST(DailyLevel, OneLevelADayGrowingThroughTheWeek) {
    std::set<std::string> lines;
    for (int32_t day = 2; day <= 8; ++day) {  // 2026-03-02 is a Monday
        const DailyLevel a = MakeDailyLevel(2026, 3, day);
        const DailyLevel b = MakeDailyLevel(2026, 3, day);
        EXPECT_EQ(LevelLine(a.level), LevelLine(b.level));
        EXPECT_EQ(a.path, b.path);
        EXPECT_EQ(a.weekday, day - 2);
        EXPECT_EQ(a.level.x, 5 + a.weekday);
        EXPECT_EQ(a.level.y, 6 + a.weekday);
        EXPECT_TRUE(lines.insert(LevelLine(a.level)).second) << "a new level each day";
    }
    EXPECT_NE(LevelLine(MakeDailyLevel(2026, 3, 2).level), LevelLine(MakeDailyLevel(2026, 3, 9).level))
        << "two Mondays";
    const struct {
        int32_t y, m, d;
        uint64_t fingerprint;
    } golden[] = {
        {2026, 3, 2, 10838048157118957543ull},
        {2026, 3, 8, 15455708608262454661ull},
        {2030, 7, 14, 15311326790799568936ull},
    };
    for (const auto& g : golden) {
        EXPECT_EQ(Fingerprint(LevelLine(MakeDailyLevel(g.y, g.m, g.d).level)), g.fingerprint)
            << g.y << "-" << g.m << "-" << g.d;
    }
}

// Solvable by construction: the carving path wins in the game's own rules, and the solver
// finds a par no longer than it, quickly, on every day of a year.
TEST(DailyLevel, EveryDayOfAYearIsSolvableAndQuickToSolve) {
    size_t worstStates = 0;
    for (int32_t m = 1; m <= 12; ++m) {
        for (int32_t d = 1; IsCalendarDate(2027, m, d); ++d) {
            SCOPED_TRACE(std::to_string(m) + "-" + std::to_string(d));
            const DailyLevel daily = MakeDailyLevel(2027, m, d);
            PlayLogic logic;
            logic.SetMapState(daily.level.cubeItems, daily.level.x, daily.level.y);
            for (FingerDir dir : daily.path) logic.Move(dir);
            EXPECT_TRUE(logic.GameSuccess());
            const SolveResult par = SolveLevel(daily.level, kHintLimits);
            ASSERT_EQ(par.status, SolveStatus::Solved);
            EXPECT_LE(par.moves.size(), daily.path.size());
            EXPECT_GE(par.moves.size(), 2u);
            worstStates = std::max(worstStates, par.states);
        }
    }
    EXPECT_LT(worstStates, 400'000u) << "a par within about 100 ms";
}

}  // namespace
}  // namespace tumblo::test
