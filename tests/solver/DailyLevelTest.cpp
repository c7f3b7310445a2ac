#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <set>
#include <thread>

#include "core/LevelText.h"
#include "core/PlayLogic.h"
#include "solver/BoardGrid.h"
#include "solver/DailyLevel.h"
#include "solver/LevelQuality.h"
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
        {2026, 3, 2, 4628172240815940ull},
        {2026, 3, 8, 6555788510720409261ull},
        {2030, 7, 14, 10151623846611522102ull},
    };
    for (const auto& g : golden) {
        EXPECT_EQ(Fingerprint(LevelLine(MakeDailyLevel(g.y, g.m, g.d).level)), g.fingerprint)
            << g.y << "-" << g.m << "-" << g.d;
    }
}

// Every day of a year: the path wins in the game's own rules, and the solver finds the par
// quickly.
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
            EXPECT_EQ(par.moves.size(), daily.path.size()) << "the path is a shortest solution";
            EXPECT_GE(par.moves.size(), 2u);
            worstStates = std::max(worstStates, par.states);
        }
    }
    EXPECT_LT(worstStates, 400'000u) << "a par within about 100 ms";
}

// Ten years of daily levels: no board comes back within 365 days (turned or mirrored), and
// nearly every day meets the shipped levels' targets.
TEST(DailyLevel, NoBoardRepeatsWithinAYearAndTheDaysMeetTheTargets) {
    struct Day {
        int32_t y, m, d;
        int64_t index;
        std::string key;
        bool good = false;
    };
    std::vector<Day> days;
    int64_t index = 0;
    for (int32_t y = 2026; y <= 2035; ++y) {
        for (int32_t m = 1; m <= 12; ++m) {
            for (int32_t d = 1; IsCalendarDate(y, m, d); ++d) days.push_back({y, m, d, index++, "", false});
        }
    }
    std::atomic<size_t> next{0};
    const auto work = [&] {
        for (size_t i = next++; i < days.size(); i = next++) {
            Day& day = days[i];
            const DailyLevel daily = MakeDailyLevel(day.y, day.m, day.d);
            day.key = CanonicalGridKey(GridOf(daily.level));
            QualityLimits limits;
            limits.skipHopeless = true;
            const LevelQuality q = AnalyseLevel(daily.level, limits);
            day.good = q.complete && q.traps >= 1 && q.deadStates > 0 && q.solutions <= 3 && q.twoStars <= 0.2 &&
                       WastedArea(daily.level) <= 0.1;
        }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < std::max(2u, std::thread::hardware_concurrency()); ++t) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();

    std::map<std::string, int64_t> lastSeen;
    size_t good = 0;
    for (const Day& day : days) {
        const auto [it, added] = lastSeen.emplace(day.key, day.index);
        if (!added) {
            EXPECT_GE(day.index - it->second, 365) << day.y << "-" << day.m << "-" << day.d << " repeats a board of "
                                                   << day.index - it->second << " days before";
            it->second = day.index;
        }
        good += day.good;
    }
    EXPECT_EQ(days.size(), 3652u);
    EXPECT_GE(good * 100, days.size() * 90) << good << " of " << days.size() << " days meet the targets";
}

}  // namespace
}  // namespace tumblo::test
