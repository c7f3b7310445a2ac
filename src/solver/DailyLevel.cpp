#include "solver/DailyLevel.h"

#include <climits>
#include <optional>
#include <stdexcept>
#include <string>

#include "solver/LevelCarver.h"
#include "solver/PortableRng.h"

namespace tumblo {
namespace {

// Changing any of these changes every player's daily level: they are part of the format.
constexpr uint64_t kDailySalt = 0x54554D424C4F4441ull;  // "TUMBLODA"
constexpr int32_t kCandidates = 6;     // full-size boards compared
constexpr int32_t kMaxAttempts = 400;  // boards carved at most

// The share of the board opened, in thousandths, by day of the week. Larger boards are
// opened less: a wide-open large board can need millions of search states for its par,
// while these keep every day of ten years under 50 ms (tests/solver/DailyLevelTest), and
// the shortest solutions still grow from about 9 swipes on Monday to 18 on Sunday.
struct OpenRange {
    int32_t lo, hi;
};
constexpr OpenRange kOpen[7] = {{650, 800}, {650, 800}, {650, 800}, {600, 750}, {520, 650}, {480, 600}, {450, 570}};

bool IsLeap(int32_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int32_t DaysIn(int32_t y, int32_t m) {
    static constexpr int32_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Days since 1970-01-01 (Howard Hinnant's days_from_civil), exact for every calendar date.
int64_t DaysFromCivil(int32_t y, int32_t m, int32_t d) {
    const int32_t yy = y - (m <= 2 ? 1 : 0);
    const int32_t era = (yy >= 0 ? yy : yy - 399) / 400;
    const int32_t yoe = yy - era * 400;
    const int32_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int32_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return int64_t{era} * 146097 + doe - 719468;
}

}  // namespace

bool IsCalendarDate(int32_t year, int32_t month, int32_t day) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysIn(year, month);
}

int32_t DayOfWeek(int32_t year, int32_t month, int32_t day) {
    // 1970-01-01 was a Thursday (3 counting from Monday).
    const int64_t days = DaysFromCivil(year, month, day);
    return static_cast<int32_t>(((days % 7) + 7 + 3) % 7);
}

Vector2Int DailySize(int32_t weekday) { return {5 + weekday, 6 + weekday}; }

DailyLevel MakeDailyLevel(int32_t year, int32_t month, int32_t day) {
    if (!IsCalendarDate(year, month, day)) {
        throw std::invalid_argument(std::to_string(year) + "-" + std::to_string(month) + "-" + std::to_string(day) +
                                    " is not a calendar date");
    }
    DailyLevel daily;
    daily.weekday = DayOfWeek(year, month, day);
    const Vector2Int size = DailySize(daily.weekday);
    const uint64_t dateSeed = PortableRng::Mix(kDailySalt, static_cast<uint64_t>(year) * 10000 + month * 100 + day);

    // Of the first boards that keep the whole size, the one with the fewest places to stop:
    // its par is found fastest, and what it lacks in wrong turns its size makes up for.
    std::optional<Draft> best;
    int32_t bestStops = INT32_MAX;
    std::optional<Draft> fallback;
    int32_t found = 0;
    for (int32_t attempt = 0; attempt < kMaxAttempts && found < kCandidates; ++attempt) {
        PortableRng rng(PortableRng::Mix(dateSeed, static_cast<uint64_t>(attempt)));
        const OpenRange open = kOpen[daily.weekday];
        Draft d = Crop(Carve(rng, size.x, size.y, rng.Range(open.lo, open.hi)));
        if (!fallback) fallback = d;
        if (d.w != size.x || d.h != size.y) continue;
        ++found;
        const int32_t stops = Explore(d).stops;
        if (stops < bestStops) {
            bestStops = stops;
            best = std::move(d);
        }
    }
    // Never seen on any date tried; a smaller board beats no level.
    const Draft& chosen = best ? *best : *fallback;
    daily.level = ToLevel(chosen);
    daily.path = chosen.path;
    return daily;
}

}  // namespace tumblo
