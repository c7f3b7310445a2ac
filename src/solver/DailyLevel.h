#pragma once
// The level of the day: the same level for every player on a calendar date, on every host
// and whatever the game's own random seed, made from the date alone.
//
// Boards are carved or scattered (solver/LevelCarver.h) with PortableRng seeded by the
// date, and measured (solver/LevelQuality.h) until one meets the shipped levels' targets:
// a trap, at most 3 shortest solutions, the painting-first random player at two stars at
// most 20 % of the time, at most 10 % wasted area (on the rare day where none of the boards
// tried does, the best of them). No board comes back within 365 days: a board is taken only
// when the hash of its key falls in its week's class modulo 53, and two days of one weekday
// less than a year apart lie in different classes. The board grows with the day of the
// week, from 5x6 on Monday to 11x12 on Sunday, and always has exactly that size. `path`
// is a shortest solution (its length is the par). Integers only; tens of milliseconds
// (bench_daily_level).
#include <cstdint>
#include <vector>

#include "core/FingerDir.h"
#include "core/Level.h"

namespace tumblo {

struct DailyLevel {
    Level level;
    std::vector<FingerDir> path;  // a shortest solution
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
