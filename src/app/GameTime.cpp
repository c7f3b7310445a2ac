/*
 * Holds a calendar time both as six separate numbers and as a LocalDateTime, filled together by
 * the constructors. The comparisons and the text forms read the numbers, while distances in
 * seconds come from DTime, so changing one of the public numbers later does not change a distance.
 */
#include "app/GameTime.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace tumblo {
namespace {

// The whole text must be a number: "12" gives 12, while "", "12a" and " 12" throw. The message
// counts parts from 1.
int32_t ParsePart(const std::vector<std::string>& parts, size_t index) {
    if (index >= parts.size()) throw std::invalid_argument("time part " + std::to_string(index + 1) + " is missing");
    const std::string& text = parts[index];
    int32_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) {
        throw std::invalid_argument("time part \"" + text + "\" is not a number");
    }
    return value;
}

int32_t Compare(int32_t a, int32_t b) { return a > b ? 1 : (a < b ? -1 : 0); }

}  // namespace

GameTime::GameTime() : GameTime(Clock::Now()) {}

GameTime::GameTime(const LocalDateTime& cTime)
    : Year(cTime.year), Month(cTime.month), Day(cTime.day), Hour(cTime.hour), Min(cTime.minute),
      Second(cTime.second), DTime(cTime) {}

GameTime::GameTime(const std::vector<std::string>& sTime) {
    Year = ParsePart(sTime, 0);
    Month = ParsePart(sTime, 1);
    Day = ParsePart(sTime, 2);
    Hour = ParsePart(sTime, 3);
    Min = ParsePart(sTime, 4);
    Second = ParsePart(sTime, 5);
    DTime = LocalDateTime{Year, Month, Day, Hour, Min, Second, 0};
}

std::string GameTime::GetGameTimeWithDay() const {
    return std::to_string(Year) + "_" + std::to_string(Month) + "_" + std::to_string(Day);
}

std::string GameTime::GetGameTimeFull() const {
    return GetGameTimeWithDay() + "_" + std::to_string(Hour) + "_" + std::to_string(Min) + "_" +
           std::to_string(Second);
}

// Reads only the first three texts, but parses them all before comparing, so a malformed day
// throws even when the years differ. 2026, 1, 5 against 2025, 12, 31 gives 1, settled by the year.
int32_t GameTime::CompareTo(const std::vector<std::string>& sTime) const {
    const int32_t year = ParsePart(sTime, 0);
    const int32_t month = ParsePart(sTime, 1);
    const int32_t day = ParsePart(sTime, 2);
    if (int32_t c = Compare(Year, year)) return c;
    if (int32_t c = Compare(Month, month)) return c;
    return Compare(Day, day);
}

int32_t GameTime::CompareToFull(const GameTime& gt) const {
    const int32_t mine[] = {Year, Month, Day, Hour, Min, Second};
    const int32_t theirs[] = {gt.Year, gt.Month, gt.Day, gt.Hour, gt.Min, gt.Second};
    for (int i = 0; i < 6; ++i) {
        // The most significant unequal part decides; 0 moves on to the next.
        if (int32_t c = Compare(mine[i], theirs[i])) return c;
    }
    return 0;
}

double GameTime::GetTimeSpace(const LocalDateTime& tarTime) const {
    // Microseconds to seconds: 1,500,000 apart gives 1.5, whichever time is later.
    return std::fabs(static_cast<double>(tarTime.ToMicros() - DTime.ToMicros())) / 1e6;
}

double GameTime::GetTimeSpace(const GameTime& gTime) const { return GetTimeSpace(gTime.DTime); }

}  // namespace tumblo
