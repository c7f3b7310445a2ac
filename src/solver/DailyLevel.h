#pragma once
// The level of the day: the same level for every player on a calendar date, on every host
// and whatever the game's own random seed, made from the date alone.
//
// It is carved (solver/LevelCarver.h) with PortableRng seeded by the date, so it is
// solvable by construction: `path` is a solution (not always a shortest one; the solver
// gives the par). The board grows with the day of the week, from 5x6 on Monday to 11x12 on
// Sunday, and always has exactly that size; the par grows from about 9 swipes to 18.
// Integers only; a few boards are carved and explored, so it takes well under a
// millisecond (bench_daily_level), and the solver finds its par within 50 ms.
#include <cstdint>
#include <vector>

#include "core/FingerDir.h"
#include "core/Level.h"

namespace tumblo {

struct DailyLevel {
    Level level;
    std::vector<FingerDir> path;  // swipes that solve it
    int32_t weekday = 0;          // 0 Monday .. 6 Sunday
};

// Whether (year, month, day) is a date of the Gregorian calendar, years 1..9999.
bool IsCalendarDate(int32_t year, int32_t month, int32_t day);
// 0 Monday .. 6 Sunday, for a calendar date.
int32_t DayOfWeek(int32_t year, int32_t month, int32_t day);
// The board size of a day of the week.
Vector2Int DailySize(int32_t weekday);

// Throws std::invalid_argument for a date that is not a calendar date.
DailyLevel MakeDailyLevel(int32_t year, int32_t month, int32_t day);

}  // namespace tumblo
