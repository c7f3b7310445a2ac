#include "platform/Device.h"

#include <algorithm>
#include <limits>
#include <random>

#include "engine/EngineModules.h"

namespace tumblo {
namespace {

constexpr int64_t kMicrosPerSecond = 1000000;
constexpr int64_t kMicrosPerDay = 86400 * kMicrosPerSecond;

// Days since 1970-01-01 of a proleptic Gregorian date. The year is shifted to start in
// March, so the leap day is the last day of its year and every era of 400 years has the
// same 146097 days.
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
    // January and February count as months 10 and 11 of the year before.
    y -= m <= 2 ? 1 : 0;
    // Division truncates toward zero, so negative years are moved down first: year -1 gives era
    // -1, not 0.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;                                 // 0..399
    // (153 * n + 2) / 5 is the number of days before month n, with March as 0: April gives 31, May
    // gives 61.
    const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;  // 0..365
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;          // 0..146096
    // 719468 is the day count from 0000-03-01 to 1970-01-01, which makes 1970-01-01 come out as
    // day 0.
    return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil, with the same March-based years and eras.
void CivilFromDays(int64_t z, int64_t& y, int64_t& m, int64_t& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;                                  // 0..146096
    // Takes out the leap days so that every year divides as 365 days. The era's last day, 146096,
    // becomes 145999 and still gives year 399.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;  // 0..399
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);              // 0..365
    const int64_t mp = (5 * doy + 2) / 153;                                  // 0..11, March first
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = yoe + era * 400 + (m <= 2 ? 1 : 0);
}

bool IsLeap(int32_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int32_t DaysInMonth(int32_t y, int32_t m) {
    static constexpr int32_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must be 1..12, or the table is read out of bounds; Parse checks that before
    // calling.
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Rounds down where plain division rounds toward zero: -1 over a day is -1, not 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0); }

// One generator for the whole game, so a seed reproduces every draw of a run. Our own
// mapping to a range (not std::uniform_int_distribution, whose draws differ between
// standard libraries) keeps a seed's sequence the same on every platform.
std::mt19937_64& Generator() {
    static std::mt19937_64 generator;
    return generator;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

int64_t LocalDateTime::ToMicros() const {
    const int64_t days = DaysFromCivil(year, month, day);
    const int64_t seconds = int64_t{hour} * 3600 + int64_t{minute} * 60 + second;
    return days * kMicrosPerDay + seconds * kMicrosPerSecond + microsecond;
}

LocalDateTime LocalDateTime::FromMicros(int64_t micros) {
    // With the floor, rest is never negative: -1 microsecond is day -1 with 86399999999 left, so
    // 1969-12-31 23:59:59.999999.
    const int64_t days = FloorDiv(micros, kMicrosPerDay);
    int64_t rest = micros - days * kMicrosPerDay;  // 0 .. one day
    int64_t y = 0, m = 0, d = 0;
    CivilFromDays(days, y, m, d);
    LocalDateTime t;
    t.year = static_cast<int32_t>(y);
    t.month = static_cast<int32_t>(m);
    t.day = static_cast<int32_t>(d);
    t.hour = static_cast<int32_t>(rest / (3600 * kMicrosPerSecond));
    rest %= 3600 * kMicrosPerSecond;
    t.minute = static_cast<int32_t>(rest / (60 * kMicrosPerSecond));
    rest %= 60 * kMicrosPerSecond;
    t.second = static_cast<int32_t>(rest / kMicrosPerSecond);
    t.microsecond = static_cast<int32_t>(rest % kMicrosPerSecond);
    return t;
}

bool LocalDateTime::Parse(const std::string& text, LocalDateTime& out) {
    static constexpr char kPattern[] = "dddd-dd-ddTdd:dd:dd";
    if (text.size() != sizeof(kPattern) - 1) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        // A 'd' in the pattern stands for one digit; other characters must match exactly, so a
        // fraction or a zone suffix is refused.
        if (kPattern[i] == 'd' ? !digit : text[i] != kPattern[i]) return false;
    }
    auto number = [&](size_t at, size_t len) {
        int32_t v = 0;
        for (size_t i = at; i < at + len; ++i) v = v * 10 + (text[i] - '0');
        return v;
    };
    LocalDateTime t;
    t.year = number(0, 4);
    t.month = number(5, 2);
    t.day = number(8, 2);
    t.hour = number(11, 2);
    t.minute = number(14, 2);
    t.second = number(17, 2);
    // The order matters: the month is known to be valid before DaysInMonth uses it. 2023-02-29
    // fails here.
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > DaysInMonth(t.year, t.month)) return false;
    if (t.hour > 23 || t.minute > 59 || t.second > 59) return false;
    out = t;
    return true;
}

LocalDateTime Clock::Now() {
    // The calendar the game speaks ends with year 9999 (its day texts, the daily level): a
    // clock started near that end stays on its last moment.
    static const int64_t kLast = [] {
        LocalDateTime last;
        last.year = 9999;
        last.month = 12;
        last.day = 31;
        last.hour = 23;
        last.minute = 59;
        last.second = 59;
        last.microsecond = 999999;
        return last.ToMicros();
    }();
    return LocalDateTime::FromMicros(std::min(engine::StartTimeMicros() + engine::NowMicros(), kLast));
}

int32_t Random::Range(int32_t minInclusive, int32_t maxExclusive) {
    // An empty or reversed range returns without drawing, so the seeded sequence does not advance.
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened first, because the span can reach 4294967295, too much for int32_t.
    const uint64_t span = static_cast<uint64_t>(int64_t{maxExclusive} - minInclusive);
    // Draws above the last whole multiple of the span are redrawn, so no value of the
    // range is favoured by the remainder.
    const uint64_t max = std::numeric_limits<uint64_t>::max();
    // The subtracted part is 2^64 modulo the span. For a span of 10 it is 6, so the top 6 draws
    // are rejected; for a power of two it is 0 and none are.
    const uint64_t limit = max - (max % span + 1) % span;
    uint64_t draw = Generator()();
    while (draw > limit) draw = Generator()();
    return static_cast<int32_t>(int64_t{minInclusive} + static_cast<int64_t>(draw % span));
}

void Random::Seed(uint64_t seed) { Generator().seed(seed); }

bool ColorUtility::TryParseHtmlString(const std::string& text, Color& color) {
    if (text.empty() || text[0] != '#') return false;
    const size_t digits = text.size() - 1;
    // Accepts #RGB, #RRGGBB and #RRGGBBAA; a four-digit form is refused.
    if (digits != 3 && digits != 6 && digits != 8) return false;
    int value[8] = {};
    for (size_t i = 0; i < digits; ++i) {
        value[i] = HexDigit(text[i + 1]);
        if (value[i] < 0) return false;
    }
    float channel[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    if (digits == 3) {
        // Times 17 doubles the digit: F becomes 255 and 8 becomes 136, the same as 88.
        for (int i = 0; i < 3; ++i) channel[i] = static_cast<float>(value[i] * 17) / 255.0f;
    } else {
        // Six digits fill three channels and leave alpha at 1; eight set alpha as well.
        for (size_t i = 0; i < digits / 2; ++i) {
            channel[i] = static_cast<float>(value[2 * i] * 16 + value[2 * i + 1]) / 255.0f;
        }
    }
    color = Color(channel[0], channel[1], channel[2], channel[3]);
    return true;
}

}  // namespace tumblo
