#pragma once
// A calendar time; its day text is the unit of the daily login count.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Device.h"

namespace tumblo {

class GameTime {
public:
    // The device's current local date and time.
    GameTime();
    explicit GameTime(const LocalDateTime& cTime);
    // Year, month, day, hour, minute, second as decimal texts (at least six); throws
    // std::invalid_argument when they are missing or not numbers.
    explicit GameTime(const std::vector<std::string>& sTime);

    // "2026_1_5"
    std::string GetGameTimeWithDay() const;
    // "2026_1_5_9_3_0"
    std::string GetGameTimeFull() const;

    // Against year, month, day texts: 1 later, -1 earlier, 0 the same day.
    int32_t CompareTo(const std::vector<std::string>& sTime) const;
    int32_t CompareToFull(const GameTime& gt) const;
    // Absolute distance in seconds.
    double GetTimeSpace(const LocalDateTime& tarTime) const;
    double GetTimeSpace(const GameTime& gTime) const;

    int32_t Year = 0;
    int32_t Month = 0;
    int32_t Day = 0;
    int32_t Hour = 0;
    int32_t Min = 0;
    int32_t Second = 0;
    LocalDateTime DTime;
};

}  // namespace tumblo
