#include "engine/backends/sqlite/SqlitePreferenceStore.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <thread>

#include "engine/services/DataFiles.h"
#include "platform/Log.h"

namespace tumblo::engine {
namespace {

// Every statement is a constant; keys and values only ever travel as bound parameters.
constexpr const char* kSetup[] = {
    // WAL, so that reading never waits for another program's write. It stays the file's
    // mode, and the log and its index are kept after the last close: without them a WAL
    // file on a folder that has turned read-only could not even be read.
    "PRAGMA journal_mode=WAL",
    // Synced in full on every commit: a write has reached the disk when the call returns, so
    // a crash or a power cut keeps it (NORMAL would lose the last commits to a power cut).
    "PRAGMA synchronous=FULL",
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, ivalue INTEGER, svalue TEXT)",
    // Catches a damaged file at start, when moving it aside costs the least. The full check,
    // not quick_check: an index that lost rows of the table passes quick_check, and then a
    // key's write goes in as a second row that its reads do not find (found by fuzzing).
    // The store is a few rows: the full check costs next to nothing.
    "PRAGMA integrity_check",
};
constexpr const char* kSelect = "SELECT kind, ivalue, svalue FROM prefs WHERE key = ?1";
constexpr const char* kSelectAll = "SELECT key, kind, ivalue, svalue FROM prefs";
// An update in place, not INSERT OR REPLACE: a later version's table may have columns of
// its own, and replacing the row would wipe them.
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, kind, ivalue, svalue) VALUES(?1, ?2, ?3, ?4) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, ivalue = excluded.ivalue, svalue = excluded.svalue";

constexpr int kKindInt = 0;
constexpr int kKindString = 1;

// The key of a row selected by kSelectAll, as it is stored (a key may hold a NUL).
std::string KeyOf(sqlite3_stmt* st) {
    const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    return std::string(key ? key : "", key ? static_cast<size_t>(sqlite3_column_bytes(st, 0)) : 0);
}

bool IsDamaged(int code) { return (code & 0xff) == SQLITE_CORRUPT || (code & 0xff) == SQLITE_NOTADB; }
bool IsBusy(int code) { return (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED; }

// SQLite's integrity report runs over many lines; the log takes one short line.
std::string OneLine(const char* text) {
    std::string line;
    for (const char* p = text; *p && line.size() < 200; ++p) line += *p == '\n' ? std::string("; ") : std::string(1, *p);
    return line;
}

// SQLite's message, with the system's reason when there is one ("disk I/O error" alone
// does not tell a full disk from a failing one).
std::string Describe(sqlite3* db, int code) {
    std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    const int primary = code & 0xff;
    const bool system = primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN || primary == SQLITE_FULL ||
                        primary == SQLITE_READONLY || primary == SQLITE_PERM;
    const int error = db && system ? sqlite3_system_errno(db) : 0;
    if (error != 0) message += std::string(" (") + std::strerror(error) + ")";
    return message;
}

std::string Seconds(int milliseconds) {
    char text[32];
    std::snprintf(text, sizeof text, milliseconds % 1000 == 0 ? "%.0f s" : "%.1f s", milliseconds / 1000.0);
    return text;
}

bool PathExists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

struct Column {
    const char* name;
    const char* type;
};
constexpr Column kColumns[] = {{"key", "TEXT"}, {"kind", "INTEGER"}, {"ivalue", "INTEGER"}, {"svalue", "TEXT"}};

// A prefs table of another shape (made by hand or by another program) would take the
// game's writes and convert or drop them by its own column types: an integer written into a
// TEXT column reads back as nothing, so progress would be lost without a word. Such a file
// is not our store: it is reported as not a database, so it is moved aside (and kept) like
// a damaged one. A later version's table (our four columns among others) is ours. No prefs
// yet is fine: the table is made next.
bool TableIsOursOrAbsent(sqlite3* db, std::string& failure, int& code) {
    sqlite3_stmt* st = nullptr;
    code = sqlite3_prepare_v2(db, "SELECT type FROM sqlite_master WHERE name = 'prefs' COLLATE NOCASE", -1, &st, nullptr);
    std::string kind;
    while (code == SQLITE_OK && (code = sqlite3_step(st)) == SQLITE_ROW) {
        const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        kind = type ? type : "?";
        code = SQLITE_OK;
    }
    sqlite3_finalize(st);
    if (code != SQLITE_DONE && code != SQLITE_OK) {
        failure = Describe(db, code);
        return false;
    }
    if (kind.empty()) return true;
    std::string shape;
    bool found[std::size(kColumns)] = {};
    code = sqlite3_prepare_v2(db, "PRAGMA table_info(prefs)", -1, &st, nullptr);
    while (code == SQLITE_OK && (code = sqlite3_step(st)) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
        for (size_t i = 0; i < std::size(kColumns); ++i) {
            if (name && type && sqlite3_stricmp(name, kColumns[i].name) == 0 &&
                sqlite3_stricmp(type, kColumns[i].type) == 0) {
                found[i] = true;
            }
        }
        shape += std::string(shape.empty() ? "" : ", ") + (name ? name : "?") + (type && *type ? " " : "") + (type ? type : "");
        code = SQLITE_OK;
    }
    sqlite3_finalize(st);
    if (code != SQLITE_DONE && code != SQLITE_OK) {
        failure = Describe(db, code);
        return false;
    }
    const bool columns = std::all_of(std::begin(found), std::end(found), [](bool f) { return f; });
    if (kind == "table" && columns) {
        // One row a key: the update in place needs `key` to be the primary key (or unique).
        code = sqlite3_prepare_v2(db, kUpsert, -1, &st, nullptr);
        sqlite3_finalize(st);
        if (code == SQLITE_OK) return true;
        if (IsBusy(code) || IsDamaged(code)) {
            failure = Describe(db, code);
            return false;
        }
    }
    failure = "not this game's preference table (prefs is a " + kind + " of (" + OneLine(shape.c_str()) + ")" +
              (kind == "table" && columns ? " whose key is not unique" : "") + ")";
    code = SQLITE_NOTADB;
    return false;
}

// The store and the files SQLite keeps beside it are opened only as regular files.
std::string StoreRefusal(const std::string& file) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        const std::string refusal = DataFileRefusal(file + suffix);
        if (!refusal.empty()) return refusal;
    }
    return {};
}

}  // namespace

SqlitePreferenceStore::SqlitePreferenceStore(const std::string& dataDir, int busyTimeoutMs, int startupWaitMs)
    : file_((dataDir.empty() ? std::string(".") : dataDir) + "/prefs.sqlite3"), busyTimeoutMs_(busyTimeoutMs) {
    const bool existed = PathExists(file_);
    Arm(startupWaitMs);
    if (!Open() && !unusable_) {
        if (existed && !IsBusy(openCode_) && ReadAsItIs()) {
            // The values are known; what the run changes lives in memory until a write finds
            // the store writable again.
            readOnly_ = true;
            lastError_ = "cannot open " + lastError_ + " for writing; it was read as it is on disk";
            Log::Error("preferences: " + lastError_ + ", and progress is not being saved until it can be written");
        } else if (existed) {
            // The player's values may be in there: running on defaults is the only choice left,
            // and writing those defaults over them is not.
            Refuse(IsBusy(openCode_) ? file_ + " stayed locked by another program for " + Seconds(startupWaitMs) +
                                           " at start-up (" + lastError_ + ")"
                                     : "cannot read " + lastError_);
        } else {
            Log::Warning("preferences: " + lastError_ + "; values are kept in memory until the store can be written");
        }
    }
    Arm(busyTimeoutMs_);
}

SqlitePreferenceStore::~SqlitePreferenceStore() { Close(); }

void SqlitePreferenceStore::Arm(int milliseconds) {
    deadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(0, milliseconds));
}

// Waits in short steps until the deadline that Arm set: one deadline for a whole start-up,
// however many statements it takes.
int SqlitePreferenceStore::OnBusy(void* self, int /*attempts*/) {
    auto* store = static_cast<SqlitePreferenceStore*>(self);
    const auto now = std::chrono::steady_clock::now();
    if (now >= store->deadline_) return 0;
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(store->deadline_ - now,
                                                                            std::chrono::milliseconds(5)));
    return 1;
}

// The kind, integer and text columns of a statement's row, from column `first` on.
SqlitePreferenceStore::Row SqlitePreferenceStore::RowAt(sqlite3_stmt* st, int first) {
    Row row;
    row.kind = sqlite3_column_int(st, first);
    row.hasInt = sqlite3_column_type(st, first + 1) == SQLITE_INTEGER;
    row.ivalue = sqlite3_column_int64(st, first + 1);
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, first + 2));
    row.svalue.assign(text ? text : "", text ? static_cast<size_t>(sqlite3_column_bytes(st, first + 2)) : 0);
    return row;
}

void SqlitePreferenceStore::Close() {
    sqlite3_finalize(select_);
    sqlite3_finalize(upsert_);
    select_ = nullptr;
    upsert_ = nullptr;
    // Everything into the main file and the log emptied: tools and earlier versions that
    // read the main file alone see every value, and a stale log can never be replayed
    // over a file that someone replaced. The emptied log stays (see the setup).
    // Not worth a wait: a reader or a writer of another program makes it the next one's job.
    if (db_ && ready_) {
        Arm(0);
        sqlite3_exec(db_, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    }
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    ready_ = false;
    walMode_ = false;
}

void SqlitePreferenceStore::Refuse(const std::string& why) {
    unusable_ = true;
    lastError_ = why + "; nothing is stored this run";
    Close();
    Log::Error("preferences: " + why + "; this run goes on the defaults and stores nothing, so what the store "
               "holds stays as it is");
}

bool SqlitePreferenceStore::Open() {
    if (ready_) return true;
    if (unusable_) return false;
    openCode_ = SQLITE_OK;
    bool movedAside = false;
    for (;;) {
        if (!db_) {
            const std::string refusal = StoreRefusal(file_);
            if (!refusal.empty()) {
                Refuse(refusal + " (the store is opened only as a regular file)");
                return false;
            }
            const int rc = sqlite3_open_v2(
                file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW,
                nullptr);
            if (rc != SQLITE_OK) {
                lastError_ = "cannot open " + file_ + ": " + Describe(db_, rc);
                openCode_ = rc;
                Close();
                if (IsDamaged(rc) && !movedAside && MoveAside(lastError_)) {
                    movedAside = true;
                    continue;
                }
                return false;
            }
            sqlite3_extended_result_codes(db_, 1);
            sqlite3_busy_handler(db_, &SqlitePreferenceStore::OnBusy, this);
            int keep = 1;
            sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &keep);
        }
        std::string failure;
        int code = SQLITE_OK;
        if (Setup(failure, code)) {
            ready_ = true;
            struct stat st;
            if (::stat(file_.c_str(), &st) == 0) {
                openedDev_ = st.st_dev;
                openedIno_ = st.st_ino;
            }
            if (!salvaged_.empty()) CarrySalvage();
            return true;
        }
        lastError_ = file_ + ": " + failure;
        openCode_ = code;
        if (IsDamaged(code) && !movedAside) {
            if (!MoveAside(failure)) return false;
            movedAside = true;
            continue;
        }
        Close();
        return false;
    }
}

bool SqlitePreferenceStore::Setup(std::string& failure, int& code) {
    for (const char* sql : kSetup) {
        if (std::strncmp(sql, "CREATE TABLE", 12) == 0 && !TableIsOursOrAbsent(db_, failure, code)) return false;
        // Switching an older version's file to WAL needs it to ourselves for a moment. Another
        // program reading it must not cost the start-up its whole wait, nor the store: the
        // file stays as it is and is switched at a later start.
        const bool switchToWal = std::strncmp(sql, "PRAGMA journal_mode", 19) == 0;
        const auto startupDeadline = deadline_;
        if (switchToWal) deadline_ = std::min(startupDeadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(busyTimeoutMs_));
        sqlite3_stmt* st = nullptr;
        code = sqlite3_prepare_v2(db_, sql, -1, &st, nullptr);
        if (switchToWal && code == SQLITE_OK) code = sqlite3_step(st);
        if (switchToWal) {
            deadline_ = startupDeadline;
            const auto* mode = code == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0)) : nullptr;
            walMode_ = mode && sqlite3_stricmp(mode, "wal") == 0;
            sqlite3_finalize(st);
            if (IsBusy(code)) {
                Log::Info("preferences: " + file_ + " is in use by another program; it stays in its rollback "
                          "journal mode for this run");
                continue;
            }
            if (code != SQLITE_ROW && code != SQLITE_DONE) {
                failure = Describe(db_, code);
                return false;
            }
            continue;
        }
        if (code != SQLITE_OK) {
            failure = Describe(db_, code);
            sqlite3_finalize(st);
            return false;
        }
        const bool integrity = std::strcmp(sql, "PRAGMA integrity_check") == 0;
        while ((code = sqlite3_step(st)) == SQLITE_ROW) {
            if (!integrity) continue;
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            if (!text || std::strcmp(text, "ok") != 0) {
                failure = "integrity check failed: " + OneLine(text ? text : "(no answer)");
                sqlite3_finalize(st);
                code = SQLITE_CORRUPT;
                return false;
            }
        }
        if (code != SQLITE_DONE) {
            failure = Describe(db_, code);
            sqlite3_finalize(st);
            return false;
        }
        sqlite3_finalize(st);
    }
    return LoadSnapshot(failure, code);
}

bool SqlitePreferenceStore::LoadSnapshot(std::string& failure, int& code) {
    sqlite3_stmt* st = nullptr;
    code = sqlite3_prepare_v2(db_, kSelectAll, -1, &st, nullptr);
    std::map<std::string, Row> rows;
    while (code == SQLITE_OK && (code = sqlite3_step(st)) == SQLITE_ROW) {
        rows[KeyOf(st)] = RowAt(st, 1);
        code = SQLITE_OK;
    }
    sqlite3_finalize(st);
    if (code != SQLITE_DONE && code != SQLITE_OK) {
        failure = Describe(db_, code);
        return false;
    }
    known_ = std::move(rows);
    code = SQLITE_OK;
    return true;
}

bool SqlitePreferenceStore::MoveAside(const std::string& reason) {
    Close();
    known_.clear();  // the values of the damaged file are not the fresh store's
    std::string aside;
    for (int n = 1;; ++n) {
        aside = file_ + ".corrupt-" + std::to_string(n);
        if (!PathExists(aside)) break;
        if (n == INT_MAX) return false;
    }
    if (std::rename(file_.c_str(), aside.c_str()) != 0 && errno != ENOENT) {
        lastError_ = "cannot move the damaged " + file_ + " aside: " + std::strerror(errno);
        Log::Error("preferences: " + file_ + " is damaged (" + reason + ") and " + lastError_);
        return false;
    }
    // A journal left beside the damaged file belongs to it: a fresh store must not roll
    // it back into itself.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        const std::string from = file_ + suffix;
        if (PathExists(from)) std::rename(from.c_str(), (aside + suffix).c_str());
    }
    Salvage(aside);
    Log::Error("preferences: " + file_ + " is damaged (" + reason + "); moved it aside to " + aside +
               " (kept) and started a fresh store with the " + std::to_string(salvaged_.size()) +
               " value(s) that could still be read from it");
    return true;
}

namespace {

// A connection that reads a store without the shared-memory file beside it (exclusive
// locking from the first read keeps the log's index in memory), writes nothing, and does
// not fold the log into the file when it closes.
sqlite3* OpenAsItIs(const std::string& file) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW, nullptr) !=
        SQLITE_OK) {
        sqlite3_close_v2(db);
        return nullptr;
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(db, 200);
    if (sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE; PRAGMA query_only=1", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        return nullptr;
    }
    return db;
}

}  // namespace

void SqlitePreferenceStore::Salvage(const std::string& aside) {
    salvaged_.clear();
    sqlite3* db = OpenAsItIs(aside);
    if (!db) return;
    sqlite3_stmt* st = nullptr;
    // Row by row until the first one that cannot be read: whatever came before it is kept.
    if (sqlite3_prepare_v2(db, kSelectAll, -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            Row row = RowAt(st, 1);
            if (row.kind != kKindInt && row.kind != kKindString) continue;  // not a value of ours
            salvaged_[KeyOf(st)] = std::move(row);
        }
    }
    sqlite3_finalize(st);
    sqlite3_close_v2(db);
}

void SqlitePreferenceStore::CarrySalvage() {
    std::map<std::string, Row> rows = std::move(salvaged_);
    salvaged_.clear();
    int code = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    if (code == SQLITE_OK) code = sqlite3_prepare_v2(db_, kUpsert, -1, &st, nullptr);
    for (auto it = rows.begin(); code == SQLITE_OK && it != rows.end(); ++it) {
        const Row& row = it->second;
        sqlite3_bind_text(st, 1, it->first.data(), static_cast<int>(it->first.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 2, row.kind);
        if (row.hasInt) {
            sqlite3_bind_int64(st, 3, row.ivalue);
        } else {
            sqlite3_bind_null(st, 3);
        }
        if (row.kind == kKindString) {
            sqlite3_bind_text(st, 4, row.svalue.data(), static_cast<int>(row.svalue.size()), SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_null(st, 4);
        }
        code = sqlite3_step(st) == SQLITE_DONE ? SQLITE_OK : SQLITE_ERROR;
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
    }
    sqlite3_finalize(st);
    if (code == SQLITE_OK && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) {
        for (auto& [key, row] : rows) known_[key] = std::move(row);
        return;
    }
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    Log::Error("preferences: the " + std::to_string(rows.size()) + " value(s) read from the damaged store could not be "
               "stored in the fresh one (" + Describe(db_, code) + "); they are still in the file moved aside");
}

bool SqlitePreferenceStore::ReadAsItIs() {
    sqlite3* db = OpenAsItIs(file_);
    if (!db) return false;
    std::string failure;
    int code = SQLITE_OK;
    sqlite3* own = db_;
    db_ = db;
    const bool ours = TableIsOursOrAbsent(db, failure, code);
    const bool read = ours && LoadSnapshot(failure, code);
    db_ = own;
    sqlite3_close_v2(db);
    return read;
}

void SqlitePreferenceStore::NoticeReplacement() {
    if (!ready_ || inTransaction_ || openedIno_ == 0) return;
    struct stat st;
    const bool gone = ::stat(file_.c_str(), &st) != 0;
    if (!gone && st.st_dev == openedDev_ && st.st_ino == openedIno_) return;
    // Our log is folded into the old file first: left beside the new one, it would be read
    // as the new file's.
    Arm(0);
    sqlite3_exec(db_, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    struct stat wal;
    if (::stat((file_ + "-wal").c_str(), &wal) == 0 && wal.st_size > 0) {
        Log::Error("preferences: " + file_ + " was replaced by another program, but the old file's log is still in "
                   "use; going on with the old file until it can be let go");
        return;
    }
    Log::Warning("preferences: " + file_ + (gone ? " was removed" : " was replaced") +
                 " by another program (a sync or a restore); reading the store anew from " +
                 (gone ? "a fresh file" : "the new file"));
    Close();
    known_.clear();
    openedIno_ = 0;
    Open();
}

void SqlitePreferenceStore::Failed(int code, const std::string& what) {
    lastError_ = file_ + ": " + what;
    if (IsDamaged(code)) MoveAside(what);
}

void SqlitePreferenceStore::MetLock(const std::string& what) {
    lastError_ = file_ + " is locked by another program (" + what + ")";
    if (locked_) return;
    locked_ = true;
    Log::Warning("preferences: " + lastError_ + "; reading the values this run knows and keeping writes in memory "
                 "until the lock is gone");
}

sqlite3_stmt* SqlitePreferenceStore::Statement(sqlite3_stmt*& slot, const char* sql, int& code) {
    if (!slot) {
        code = sqlite3_prepare_v2(db_, sql, -1, &slot, nullptr);
        if (code != SQLITE_OK) {
            sqlite3_finalize(slot);
            slot = nullptr;
        }
    }
    return slot;
}

SqlitePreferenceStore::ReadResult SqlitePreferenceStore::Read(const std::string& key, Row& row) {
    // Read as it is on disk: the values read then are the answer until it can be written.
    if (unusable_ || readOnly_ || key.size() > INT_MAX) return ReadResult::Failed;
    NoticeReplacement();
    // Once a lock has been met, nothing waits for it again until a write goes through.
    Arm(locked_ ? 0 : busyTimeoutMs_);
    if (!Open()) return ReadResult::Failed;  // reopens after a damaged file was moved aside
    int code = SQLITE_OK;
    sqlite3_stmt* st = Statement(select_, kSelect, code);
    if (!st) {
        const std::string message = Describe(db_, code);
        if (IsBusy(code)) {
            MetLock(message);
        } else {
            Failed(code, message);
        }
        return ReadResult::Failed;
    }
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    code = sqlite3_step(st);
    if (code == SQLITE_ROW) row = RowAt(st, 0);
    const std::string message = code == SQLITE_ROW || code == SQLITE_DONE ? "" : Describe(db_, code);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    if (code == SQLITE_ROW) {
        known_[key] = row;
        return ReadResult::Found;
    }
    if (code == SQLITE_DONE) {
        known_.erase(key);
        return ReadResult::Absent;
    }
    if (IsBusy(code)) {
        MetLock(message);
    } else {
        Failed(code, message);
    }
    return ReadResult::Failed;
}

bool SqlitePreferenceStore::Write(const std::string& key, const int32_t* intValue, const std::string* stringValue) {
    if (unusable_) return false;  // lastError_ says why since the refusal
    if (key.size() > INT_MAX || (stringValue && stringValue->size() > INT_MAX)) {
        lastError_ = "value too large for " + file_;
        return false;
    }
    if (!WritableAgain()) return false;
    NoticeReplacement();
    // A damaged file found by the write is moved aside and the write goes to the fresh
    // store: one more try, no more.
    for (int attempt = 0; attempt < 2; ++attempt) {
        Arm(locked_ ? 0 : busyTimeoutMs_);
        if (!Open()) {
            if (IsBusy(openCode_)) MetLock(lastError_);
            return false;
        }
        int code = SQLITE_OK;
        sqlite3_stmt* st = Statement(upsert_, kUpsert, code);
        if (st) {
            sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(st, 2, intValue ? kKindInt : kKindString);
            if (intValue) {
                sqlite3_bind_int(st, 3, *intValue);
                sqlite3_bind_null(st, 4);
            } else {
                sqlite3_bind_null(st, 3);
                sqlite3_bind_text(st, 4, stringValue->data(), static_cast<int>(stringValue->size()), SQLITE_TRANSIENT);
            }
            code = sqlite3_step(st);
        }
        const std::string message = code == SQLITE_DONE ? "" : Describe(db_, code);
        if (st) {
            sqlite3_reset(st);
            sqlite3_clear_bindings(st);
        }
        if (code == SQLITE_DONE) {
            Row& row = known_[key];
            row.kind = intValue ? kKindInt : kKindString;
            row.hasInt = intValue != nullptr;
            row.ivalue = intValue ? *intValue : 0;
            row.svalue = stringValue ? *stringValue : std::string();
            if (locked_) {
                locked_ = false;
                Log::Info("preferences: the lock on " + file_ + " is gone; writes go through again");
            }
            return true;
        }
        if (IsBusy(code)) {
            MetLock(message);
            return false;
        }
        Failed(code, message);
        if (!IsDamaged(code) || inTransaction_) return false;  // a moved-aside file ended the transaction
    }
    return false;
}

std::optional<uint64_t> SqlitePreferenceStore::Revision() {
    // Read as it is on disk or not at all: reads answer from memory without the file anyway.
    // Inside a transaction the reads are the batch's own, straight from the file.
    if (unusable_ || readOnly_ || inTransaction_) return std::nullopt;
    NoticeReplacement();
    // In rollback-journal mode (a file another program kept from switching) there is no
    // counter to watch without a lock: every read asks the file, as it always did.
    if (!ready_ || !walMode_) return std::nullopt;
    // The WAL index's header, as SQLite's own readers look at it before they lock: every
    // commit of any connection rewrites it (its change counter, last frame and checksums;
    // a restarted log, its salts). It is read through this connection's own mapping of the
    // shared-memory file: a descriptor of our own on that file, once closed, would drop the
    // POSIX locks SQLite holds on it for this process.
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods ||
        file->pMethods->iVersion < 2 || !file->pMethods->xShmMap) {
        return std::nullopt;
    }
    void volatile* region = nullptr;
    if (file->pMethods->xShmMap(file, 0, kWalIndexRegion, 0, &region) != SQLITE_OK || !region) return std::nullopt;
    Mark mark;
    mark.dev = openedDev_;
    mark.ino = openedIno_;
    // A copy that another program is rewriting may come out torn: that only ever reads as
    // a change, and a commit that finishes later changes the header again.
    const auto* header = static_cast<const volatile unsigned char*>(region);
    for (size_t i = 0; i < sizeof mark.header; ++i) mark.header[i] = header[i];
    if (!hasMark_ || mark.dev != mark_.dev || mark.ino != mark_.ino ||
        std::memcmp(mark.header, mark_.header, sizeof mark.header) != 0) {
        mark_ = mark;
        hasMark_ = true;
        ++revision_;
    }
    return revision_;
}

bool SqlitePreferenceStore::WritableAgain() {
    if (!readOnly_) return true;
    if (!Open()) return false;  // lastError_ says why
    readOnly_ = false;
    Log::Info("preferences: " + file_ + " can be written again; what waited in memory is stored");
    return true;
}

bool SqlitePreferenceStore::BeginWrites() {
    if (unusable_ || inTransaction_) return false;
    if (!WritableAgain()) return false;
    NoticeReplacement();
    Arm(locked_ ? 0 : busyTimeoutMs_);
    if (!Open()) {
        if (IsBusy(openCode_)) MetLock(lastError_);
        return false;
    }
    // IMMEDIATE: the write lock now, so that no write of the batch meets another program's.
    const int code = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) {
        const std::string message = Describe(db_, code);
        if (IsBusy(code)) {
            MetLock(message);
        } else {
            Failed(code, message);
        }
        return false;
    }
    inTransaction_ = true;
    knownBefore_ = known_;
    return true;
}

bool SqlitePreferenceStore::EndWrites(bool commit) {
    if (!inTransaction_) return false;
    inTransaction_ = false;
    if (db_ && commit) {
        const int code = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        if (code == SQLITE_OK) return true;
        const std::string message = Describe(db_, code);
        if (IsBusy(code)) {
            MetLock(message);
        } else {
            lastError_ = file_ + ": " + message;
        }
    }
    if (db_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    known_ = std::move(knownBefore_);  // what was rolled back is not what the file holds
    return false;
}

namespace {

template <class T>
std::optional<T> FromRow(int kind, bool hasInt, int64_t ivalue, const std::string& svalue);

template <>
std::optional<int32_t> FromRow<int32_t>(int kind, bool hasInt, int64_t ivalue, const std::string&) {
    if (kind != kKindInt || !hasInt) return std::nullopt;
    if (ivalue < INT32_MIN || ivalue > INT32_MAX) return std::nullopt;  // not ours
    return static_cast<int32_t>(ivalue);
}

template <>
std::optional<std::string> FromRow<std::string>(int kind, bool, int64_t, const std::string& svalue) {
    if (kind != kKindString) return std::nullopt;
    return svalue;
}

}  // namespace

std::optional<int32_t> SqlitePreferenceStore::GetInt(const std::string& key) {
    Row row;
    const ReadResult read = Read(key, row);
    if (read == ReadResult::Absent) return std::nullopt;
    if (read == ReadResult::Failed) {
        // The file cannot answer now; what this run last saw of it can.
        auto it = known_.find(key);
        if (it == known_.end()) return std::nullopt;
        row = it->second;
    }
    return FromRow<int32_t>(row.kind, row.hasInt, row.ivalue, row.svalue);
}

std::optional<std::string> SqlitePreferenceStore::GetString(const std::string& key) {
    Row row;
    const ReadResult read = Read(key, row);
    if (read == ReadResult::Absent) return std::nullopt;
    if (read == ReadResult::Failed) {
        auto it = known_.find(key);
        if (it == known_.end()) return std::nullopt;
        row = it->second;
    }
    return FromRow<std::string>(row.kind, row.hasInt, row.ivalue, row.svalue);
}

bool SqlitePreferenceStore::SetInt(const std::string& key, int32_t value) { return Write(key, &value, nullptr); }

bool SqlitePreferenceStore::SetString(const std::string& key, const std::string& value) {
    return Write(key, nullptr, &value);
}

}  // namespace tumblo::engine
