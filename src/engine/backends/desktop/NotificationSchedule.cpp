#include "engine/backends/desktop/NotificationSchedule.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <chrono>
#include <cstring>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/services/DataFiles.h"
#include "platform/Device.h"
#include "platform/Log.h"

namespace tumblo {
namespace {

using Json = nlohmann::json;

// Counts from 1 for the reader of the log: index 0 is "pending entry 1".
std::string Where(size_t entry) { return "pending entry " + std::to_string(entry + 1); }

bool Int32Field(const Json& item, const char* key, size_t entry, int32_t& out, std::string& why) {
    auto it = item.find(key);
    // 5.0 is refused here too, and so is a number too large for 64 bits: the parser stores both as
    // floating point.
    if (it == item.end() || !it->is_number_integer()) {
        why = Where(entry) + ": '" + key + "' is missing or not a whole number";
        return false;
    }
    // The parser stores non-negative numbers as unsigned and negative ones as signed, so each is
    // compared in its own type. Read as int64_t first, 18446744073709551615 would turn into -1 and
    // pass.
    const bool fits = it->is_number_unsigned() ? it->get<uint64_t>() <= static_cast<uint64_t>(INT32_MAX)
                                               : it->get<int64_t>() >= INT32_MIN && it->get<int64_t>() <= INT32_MAX;
    if (!fits) {
        why = Where(entry) + ": '" + key + "' " + it->dump() + " does not fit 32 bits";
        return false;
    }
    out = static_cast<int32_t>(it->get<int64_t>());
    return true;
}

bool TextField(const Json& item, const char* key, size_t entry, std::string& out, std::string& why) {
    auto it = item.find(key);
    if (it == item.end() || !it->is_string()) {
        why = Where(entry) + ": '" + key + "' is missing or not a text";
        return false;
    }
    out = it->get<std::string>();
    return true;
}

// Fills `n` field by field, so after a false return it may be half filled and must be dropped, as
// ParseSchedule does.
bool ReadEntry(const Json& item, size_t entry, PendingNotification& n, std::string& why) {
    if (!item.is_object()) {
        why = Where(entry) + " is not an object";
        return false;
    }
    if (!Int32Field(item, "id", entry, n.id, why) || !Int32Field(item, "delay_days", entry, n.delayDays, why) ||
        !TextField(item, "ticker", entry, n.ticker, why) || !TextField(item, "title", entry, n.title, why) ||
        !TextField(item, "text", entry, n.text, why)) {
        return false;
    }
    // An absent key leaves the default in `n`; a null is present but not a boolean, so it is
    // refused.
    if (auto it = item.find("repeat"); it != item.end()) {
        if (!it->is_boolean()) {
            why = Where(entry) + ": 'repeat' is not a boolean";
            return false;
        }
        n.repeat = it->get<bool>();
    }
    if (auto it = item.find("scheduled_at"); it != item.end()) {
        // A negative number already fits once parsed; just the unsigned range above INT64_MAX
        // needs the check.
        const bool fits = it->is_number_integer() &&
                          (!it->is_number_unsigned() || it->get<uint64_t>() <= static_cast<uint64_t>(INT64_MAX));
        if (!fits) {
            why = Where(entry) + ": 'scheduled_at' is not a whole number of 64 bits";
            return false;
        }
        n.scheduledAtMicros = it->get<int64_t>();
    }
    return true;
}

// Identifies one version of a file, so that a damaged file is logged once and a new one
// (the schedule is replaced by rename, a new inode every time) is logged again.
std::string Identity(const struct stat& st, const std::string& why) {
    // The reason is part of the identity, so the same file failing in another way is logged again.
    return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + ":" + std::to_string(st.st_size) + ":" +
           std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + ":" + why;
}

bool IsStrayName(const char* name) {
    static constexpr char kPrefix[] = ".notifications.json.tmp-";
    const size_t prefix = sizeof kPrefix - 1;
    if (std::strncmp(name, kPrefix, prefix) != 0) return false;
    const char* rest = name + prefix;
    const size_t n = std::strlen(rest);
    // Two kinds of tail count: exactly six letters or digits ("aZ3k9Q"), or one to twelve
    // lowercase hex digits ("1f"). An empty tail is neither, and "notes12" fails both: seven
    // characters, and 'n' is not hex.
    bool alnum = n == 6, hex = n >= 1 && n <= 12;
    for (size_t i = 0; i < n; ++i) {
        const char c = rest[i];
        const bool digit = c >= '0' && c <= '9';
        alnum = alnum && (digit || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'));
        hex = hex && (digit || (c >= 'a' && c <= 'f'));
    }
    return alnum || hex;
}

// One flag for the whole process, since LockFolder is static and has no object to keep it in. Both
// of its failures share it.
bool& LockWarned() {
    static bool warned = false;
    return warned;
}

// Set once a wait for another game's lock ran out, until the lock is had again: a game
// stopped while it holds the lock would otherwise cost every change the whole wait.
bool& LockStuck() {
    static bool stuck = false;
    return stuck;
}

}  // namespace

bool ParseSchedule(const std::string& text, NotificationSchedule& out, std::string& why) {
    if (text.size() > kMaxScheduleBytes) {
        why = "it is larger than " + std::to_string(kMaxScheduleBytes >> 20) + " MB, more than any schedule takes";
        return false;
    }
    // One leading byte-order mark is skipped by the parser itself.
    Json doc;
    try {
        // Deeper nesting than a schedule could ever need is refused before it is built.
        doc = Json::parse(text, [](int depth, Json::parse_event_t event, Json&) {
            if (depth > ScheduleFile::kMaxDepth && event != Json::parse_event_t::key &&
                event != Json::parse_event_t::object_end && event != Json::parse_event_t::array_end) {
                throw std::length_error("nested deeper than " + std::to_string(ScheduleFile::kMaxDepth));
            }
            return true;
        });
    } catch (const std::exception& e) {
        why = e.what();
        return false;
    }
    if (!doc.is_object()) {
        why = "the document is not an object";
        return false;
    }
    auto items = doc.find("pending");
    if (items == doc.end() || !items->is_array()) {
        why = "key 'pending' is missing or not an array";
        return false;
    }
    NotificationSchedule schedule;
    for (size_t i = 0; i < items->size(); ++i) {
        PendingNotification n;
        if (!ReadEntry((*items)[i], i, n, why)) return false;
        if (!schedule.emplace(n.id, n).second) {
            why = Where(i) + ": id " + std::to_string(n.id) + " appears twice";
            return false;
        }
    }
    out = std::move(schedule);
    return true;
}

std::string ScheduleText(const NotificationSchedule& schedule) {
    Json items = Json::array();
    for (const auto& [id, n] : schedule) {
        // The id written is the entry's own, not the map's key. The two must agree, or reading the
        // file back puts the entry under another key.
        items.push_back({{"id", n.id},
                         {"delay_days", n.delayDays},
                         {"repeat", n.repeat},
                         {"ticker", n.ticker},
                         {"title", n.title},
                         {"text", n.text},
                         {"scheduled_at", n.scheduledAtMicros}});
    }
    // A text that is not UTF-8 is written with replacement characters, not refused whole.
    return Json{{"pending", items}}.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

// Without the "." an empty folder would give "/notifications.json", in the root directory. path_
// is built from folder_, so folder_ must stay declared before it.
ScheduleFile::ScheduleFile(const std::string& folder)
    : folder_(folder.empty() ? std::string(".") : folder), path_(folder_ + "/" + kFileName) {}

// Gives the lock back however many Unlock calls are still due.
ScheduleFile::~ScheduleFile() {
    if (lockFd_ >= 0) UnlockFolder(lockFd_);
}

NotificationSchedule ScheduleFile::Read() {
    NotificationSchedule schedule;
    struct stat st {};
    if (::lstat(path_.c_str(), &st) != 0 && errno == ENOENT) {
        loggedDamage_.clear();
        return schedule;
    }
    std::string why, text;
    const int fd = engine::OpenDataFile(path_, O_RDONLY, 0, why);
    bool ok = fd >= 0;
    if (ok) {
        ::fstat(fd, &st);
        char buffer[65536];
        // Never more than one byte past the bound, even of a file that grows as it is read.
        while (text.size() <= kMaxScheduleBytes) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                why = std::strerror(errno);
                ok = false;
                break;
            }
            if (n == 0) break;
            text.append(buffer, static_cast<size_t>(n));
        }
        ::close(fd);
    }
    if (ok && ParseSchedule(text, schedule, why)) {
        loggedDamage_.clear();
        return schedule;
    }
    // A damaged schedule loses only reminders, which the next start renews.
    const std::string identity = Identity(st, why);
    if (identity != loggedDamage_) {
        loggedDamage_ = identity;
        Log::Error("notification schedule " + path_ + " cannot be read, starting empty: " + why);
    }
    return {};
}

bool ScheduleFile::Write(const NotificationSchedule& schedule) {
    // The rename would put ours in place of a link or a FIFO that someone made on purpose.
    if (const std::string refusal = engine::DataFileRefusal(path_); !refusal.empty()) {
        Log::Error("notification schedule not saved: " + refusal + ", and the game replaces only regular files");
        return false;
    }
    // Both building the text and writing it may throw; callers get false instead of an exception.
    try {
        FileSystem::WriteAllText(path_, ScheduleText(schedule));
        return true;
    } catch (const std::exception& e) {
        Log::Error(std::string("notification schedule not saved: ") + e.what());
        return false;
    }
}

int ScheduleFile::LockFolder(const std::string& folder) {
    const std::string path = folder + "/" + kLockName;
    std::string why;
    const int fd = engine::OpenDataFile(path, O_RDWR | O_CREAT, 0666, why);
    if (fd < 0) {
        if (!LockWarned()) {
            LockWarned() = true;
            Log::Warning("notification schedule: cannot open the lock file " + path + ": " + why +
                         "; changing the schedule without it");
        }
        return -1;
    }
    // Waits for a change in progress, which takes a few milliseconds, in steps of one: a
    // coarser poll let a busy game keep the lock from another for seconds. A lock held past
    // the wait is another game's that stopped mid-change: this game goes on and leaves the
    // schedule alone, rather than wait for ever or change it under the other.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(LockStuck() ? 0 : kLockWaitMs);
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno == EWOULDBLOCK) {
            if (std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            if (!LockStuck()) {
                LockStuck() = true;
                Log::Warning("notification schedule: another program has held " + path + " for " +
                             std::to_string(kLockWaitMs / 1000) +
                             " s (a game stopped while changing it?); the schedule is left as it is, and "
                             "changes are tried without waiting until the lock is free again");
            }
            ::close(fd);
            return kLockBusy;
        }
        if (!LockWarned()) {
            LockWarned() = true;
            Log::Warning("notification schedule: cannot lock " + path + ": " + std::strerror(errno) +
                         "; changing the schedule without it");
        }
        ::close(fd);
        return -1;
    }
    if (LockStuck()) {
        LockStuck() = false;
        Log::Info("notification schedule: the lock on " + path + " is free again");
    }
    return fd;
}

// Takes the -1 of a failed LockFolder, so callers need not check. The lock file stays in place: if
// it were deleted, one game could hold the old inode while another locks a new one.
void ScheduleFile::UnlockFolder(int handle) {
    if (handle < 0) return;
    ::flock(handle, LOCK_UN);
    ::close(handle);
}

bool ScheduleFile::Lock() {
    if (lockDepth_++ == 0) lockFd_ = LockFolder(folder_);
    return lockFd_ != kLockBusy;
}

void ScheduleFile::Unlock() {
    // A surplus Unlock is ignored. At depth -1 the next Lock would not see 0 and would skip taking
    // the lock.
    if (lockDepth_ == 0) return;
    if (--lockDepth_ == 0) {
        UnlockFolder(lockFd_);
        lockFd_ = -1;
    }
}

// Takes no lock itself: the caller must hold it, or a write in progress could lose its temporary
// file.
void ScheduleFile::RemoveStrayTemporaries() {
    DIR* dir = ::opendir(folder_.c_str());
    if (!dir) return;
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        if (!IsStrayName(entry->d_name)) continue;
        struct stat st;
        // The entry itself is examined, not what a link points to, and anything but a regular file
        // is left alone even if its name matches.
        if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
        if (::unlinkat(::dirfd(dir), entry->d_name, 0) == 0) ++removed;
    }
    ::closedir(dir);
    if (removed > 0) {
        Log::Info("notification schedule: removed " + std::to_string(removed) +
                  " temporary file(s) that interrupted writes left in " + folder_);
    }
}

}  // namespace tumblo
