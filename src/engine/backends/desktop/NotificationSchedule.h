#pragma once
// The desktop notification schedule: notifications.json in the data folder. The native
// stand-in and the Java support class (java/com/.../AndroidBase.java) both keep it, in one
// format byte for byte, so that either reads what the other wrote, and they take and refuse
// the same files (the Java reader mirrors ParseSchedule rule for rule):
// - one JSON object (a leading byte-order mark allowed) whose "pending" is an array of
//   objects, nested at most kMaxDepth deep, with nothing after it;
// - per entry "id" and "delay_days" are whole numbers of 32 bits, "ticker", "title" and
//   "text" are texts; "repeat" (a boolean) and "scheduled_at" (a whole number of 64 bits) may
//   be absent but are never null; keys of our own not listed here are ignored;
// - no id appears twice;
// - at most kMaxScheduleBytes long: six reminders take under 2 KB, so a larger text is
//   damaged (or not ours), and is refused before it can cost the start its time and memory.
// Several games may share a data folder: every change is made under a lock (flock on
// notifications.lock), on the schedule as the file holds it at that moment.
#include <cstdint>
#include <map>
#include <string>

namespace tumblo {

inline constexpr size_t kMaxScheduleBytes = size_t{1} << 20;

struct PendingNotification {
    int32_t id = 0;
    int32_t delayDays = 0;
    bool repeat = false;
    std::string ticker;
    std::string title;
    std::string text;
    int64_t scheduledAtMicros = 0;  // local clock when it was scheduled
};

using NotificationSchedule = std::map<int32_t, PendingNotification>;

// False with the reason when the text is not a schedule by the rules above.
bool ParseSchedule(const std::string& text, NotificationSchedule& out, std::string& why);
// The file's text (keys sorted, two-space indents, a final newline).
std::string ScheduleText(const NotificationSchedule& schedule);

// Where a stand-in keeps its schedule: the file in the data folder on the desktop, the
// page's storage in the browser. Every change is Lock, Read, Write, Unlock.
class ScheduleStore {
public:
    virtual ~ScheduleStore() = default;
    // The schedule held now: empty when there is none or it is damaged (logged once).
    virtual NotificationSchedule Read() = 0;
    // False (logged) when it cannot be kept.
    virtual bool Write(const NotificationSchedule& schedule) = 0;
    // Keeps every other game's changes out until Unlock. False when the lock could not be
    // had in time (another game holds it, stopped mid-change): the schedule must then be left
    // as it is until Unlock. Unlock follows either way.
    virtual bool Lock() { return true; }
    virtual void Unlock() {}
    // What writes that were killed left behind, removed at start under the lock.
    virtual void RemoveStrayTemporaries() {}
};

class ScheduleFile : public ScheduleStore {
public:
    static constexpr int kMaxDepth = 64;
    static constexpr const char* kFileName = "notifications.json";
    static constexpr const char* kLockName = "notifications.lock";
    // The longest wait for another game's lock. It is held for the few milliseconds of one
    // change; one held longer belongs to a game stopped mid-change (Ctrl-Z), which must not
    // stop this one starting.
    static constexpr int kLockWaitMs = 5000;
    // LockFolder's answer when the lock could not be had in time: leave the schedule alone.
    static constexpr int kLockBusy = -2;

    explicit ScheduleFile(const std::string& folder);
    ~ScheduleFile() override;
    ScheduleFile(const ScheduleFile&) = delete;
    ScheduleFile& operator=(const ScheduleFile&) = delete;

    const std::string& path() const { return path_; }

    // The schedule the file holds now: empty when there is none, and when it is damaged or
    // is not a regular file; each such file is logged once, however often it is read.
    NotificationSchedule Read() override;
    // Replaces the file atomically; false (logged) when it cannot be written.
    bool Write(const NotificationSchedule& schedule) override;

    // Keeps every other game's changes out until Unlock, waiting for one in progress. A lock
    // that cannot be had at all (a read-only folder) is logged once and done without. One
    // held by another game past kLockWaitMs gives false (logged); after that, the lock is
    // tried without waiting until it is had again.
    bool Lock() override;
    void Unlock() override;
    // Removes the temporary files that killed writes left (".notifications.json.tmp-" and
    // six letters or digits, or the up to twelve hex digits of earlier Java versions). The
    // lock is held meanwhile, so no write in progress loses its file.
    void RemoveStrayTemporaries() override;

    // The same lock for a caller that holds no ScheduleFile (the Java class through the
    // bridge): a handle >= 0, -1 when it is done without (logged), kLockBusy when another
    // game held it past the wait (logged): the caller then leaves the schedule alone.
    static int LockFolder(const std::string& folder);
    static void UnlockFolder(int handle);

private:
    std::string folder_;
    std::string path_;
    int lockFd_ = -1;
    int lockDepth_ = 0;
    std::string loggedDamage_;  // which damaged file was logged last
};

}  // namespace tumblo
