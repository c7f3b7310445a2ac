#pragma once
// The reminder schedule in the page's storage (one localStorage key, in the schedule file's
// text), for the stand-in that answers the game's Android support class in the browser.
// A page cannot deliver reminders while it is closed: the schedule is kept, and shown in
// `dump`, but nothing fires.
#include <string>

#include "engine/backends/desktop/NotificationSchedule.h"

namespace tumblo {

class StorageSchedule : public ScheduleStore {
public:
    static constexpr const char* kStorageKey = "tumblo3d.notifications";

    // The schedule of the page's data folder `dataDir` (see StorageKeyPrefix).
    explicit StorageSchedule(const std::string& dataDir = "/data");

    NotificationSchedule Read() override;
    bool Write(const NotificationSchedule& schedule) override;

private:
    std::string key_;
    std::string loggedDamage_;  // the damaged text logged last
    bool failing_ = false;      // inside a streak of refused writes (logged once)
};

}  // namespace tumblo
