#include "solver/DailyLevel.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <stdexcept>
#include <string>

#include "solver/LevelCarver.h"
#include "solver/LevelQuality.h"
#include "solver/SlideSearch.h"
#include "solver/PortableRng.h"

namespace tumblo {
namespace {

// Changing any of these changes every player's daily level: they are part of the format.
constexpr uint64_t kDailySalt = 0x54554D424C4F4441ull;  // "TUMBLODA"
constexpr uint64_t kWeekClasses = 53;
constexpr int32_t kMaxAttempts = 20000;   // boards made at most (most fall in another week's class)
constexpr int32_t kMaxMeasured = 24;      // boards of the day's class measured at most
constexpr size_t kMaxDailyStates = 30'000;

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

// The class of a board: the least of its hashes under the mirrorings that keep its shape
// (a daily board is never square, so no quarter turn does), modulo the week classes. A
// board mirrored is the same board, and falls in the same class.
uint64_t BoardClass(const Draft& d) {
    uint64_t least = UINT64_MAX;
    for (int32_t t = 0; t < 4; ++t) {
        uint64_t h = 14695981039346656037ull;
        for (int32_t y = 0; y < d.h; ++y) {
            for (int32_t x = 0; x < d.w; ++x) {
                const Vector2Int p{t & 1 ? d.w - 1 - x : x, t & 2 ? d.h - 1 - y : y};
                const uint8_t mark = p == d.start ? 2 : d.closed[d.At(p)];
                h = (h ^ mark) * 1099511628211ull;
            }
        }
        least = std::min(least, h);
    }
    return least % kWeekClasses;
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
    // Two days of one weekday less than a year apart are 1 to 52 weeks apart, so their
    // weeks differ modulo 53: a board is taken only when its key falls in its week's class,
    // and no board comes back within 365 days (other weekdays have other sizes).
    const auto week = static_cast<uint64_t>((DaysFromCivil(year, month, day) + 3 + 7 * 1000000) / 7);
    const uint64_t weekClass = week % kWeekClasses;

    // The first board of the class that meets every target; failing that (never seen on a
    // date tried), the best of those measured.
    std::optional<Draft> best;
    double bestScore = -1e300;
    int32_t measured = 0;
    for (int32_t attempt = 0; attempt < kMaxAttempts && measured < kMaxMeasured; ++attempt) {
        PortableRng rng(PortableRng::Mix(dateSeed, static_cast<uint64_t>(attempt)));
        const Draft d = Crop(rng.Chance(500) ? Carve(rng, size.x, size.y, rng.Range(kOpen[daily.weekday].lo, kOpen[daily.weekday].hi))
                                             : Scatter(rng, size.x, size.y, rng.Range(120, 260)));
        if (d.w != size.x || d.h != size.y) continue;
        if (BoardClass(d) != weekClass) continue;
        ++measured;
        QualityLimits limits;
        limits.maxStates = kMaxDailyStates;
        limits.skipHopeless = true;
        limits.playerTraps = 1;
        limits.playerToTwoStars = true;  // `stuck` is not asked for
        const LevelQuality q = AnalyseLevel(ToLevel(d), limits);
        if (!q.complete || !q.solvable) continue;
        const double wasted = WastedArea(d.w, d.h, d.closed);
        const bool good = q.traps >= 1 && q.solutions <= 3 && q.twoStars <= 0.2 && wasted <= 0.1;
        const double score = (good ? 1000.0 : 0.0) + q.traps - q.solutions - 10.0 * q.twoStars - 10.0 * wasted;
        if (score > bestScore) {
            bestScore = score;
            best = d;
        }
        if (good) break;
    }
    if (!best) throw std::logic_error("no daily level for " + std::to_string(year) + "-" + std::to_string(month) + "-" + std::to_string(day));
    daily.level = ToLevel(*best);
    daily.path = SolveLevel(daily.level, kHintLimits).moves;
    return daily;
}

}  // namespace tumblo
