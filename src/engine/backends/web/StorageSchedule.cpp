#include "engine/backends/web/StorageSchedule.h"

#include "engine/backends/web/LocalStorage.h"
#include "platform/Log.h"

namespace tumblo {

StorageSchedule::StorageSchedule(const std::string& dataDir) : key_(web::StorageKeyPrefix(dataDir) + kStorageKey) {}

NotificationSchedule StorageSchedule::Read() {
    NotificationSchedule schedule;
    const std::optional<std::string> text = web::StorageGet(key_).value;
    if (!text) return schedule;
    std::string why;
    if (!ParseSchedule(*text, schedule, why)) {
        // Logged once for each damaged text, however often it is read.
        if (loggedDamage_ != *text) {
            loggedDamage_ = *text;
            Log::Error(std::string("notification schedule in the page's storage (") + key_ +
                       ") is damaged: " + why + "; read as empty");
        }
        schedule.clear();
    }
    return schedule;
}

bool StorageSchedule::Write(const NotificationSchedule& schedule) {
    std::string error;
    const bool ok = web::StorageSet(key_, ScheduleText(schedule), error);
    // What was stored before stays; the next change tries again. One line per streak, as
    // the preference store does.
    if (!ok && !failing_) Log::Error("notification schedule not stored in the browser: " + error);
    failing_ = !ok;
    return ok;
}

}  // namespace tumblo
