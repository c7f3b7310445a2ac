#include "engine/backends/sqlite/SqlitePreferenceStore.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "platform/Log.h"

namespace tumblo::engine {
namespace {

// Every statement is a constant; keys and values only ever travel as bound parameters.
constexpr const char* kSetup[] = {
    // A rollback journal, synced in full on every commit: a write has reached the disk
    // when the call returns, and a crash leaves either the old or the new value.
    "PRAGMA journal_mode=DELETE",
    "PRAGMA synchronous=FULL",
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, ivalue INTEGER, svalue TEXT)",
    // Catches a damaged file at start, when moving it aside costs the least.
    "PRAGMA quick_check",
};
constexpr const char* kSelect = "SELECT kind, ivalue, svalue FROM prefs WHERE key = ?1";
constexpr const char* kUpsert = "INSERT OR REPLACE INTO prefs(key, kind, ivalue, svalue) VALUES(?1, ?2, ?3, ?4)";

constexpr int kKindInt = 0;
constexpr int kKindString = 1;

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

bool PathExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// A prefs table of another shape (made by hand or by another program) would take the
// game's writes and convert or drop them by its own column types: an integer written into a
// TEXT column reads back as nothing, so progress would be lost without a word. Such a file
// is not our store: it is reported as not a database, so it is moved aside (and kept) like
// a damaged one. No prefs yet is fine: the table is made next.
bool TableIsOursOrAbsent(sqlite3* db, std::string& failure, int& code) {
    static const char* const kColumns[][2] = {{"key", "TEXT"}, {"kind", "INTEGER"}, {"ivalue", "INTEGER"}, {"svalue", "TEXT"}};
    sqlite3_stmt* st = nullptr;
    code = sqlite3_prepare_v2(db, "SELECT type FROM sqlite_master WHERE name = 'prefs' COLLATE NOCASE", -1, &st, nullptr);
    std::string kind;
    while (code == SQLITE_OK && (code = sqlite3_step(st)) == SQLITE_ROW) {
        const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        kind = type ? type : "?";
        code = SQLITE_OK;
    }
    sqlite3_finalize(st);
    if (code != SQLITE_DONE) {
        failure = Describe(db, code);
        return false;
    }
    if (kind.empty()) return true;
    std::string shape;
    size_t matching = 0, count = 0;
    code = sqlite3_prepare_v2(db, "PRAGMA table_info(prefs)", -1, &st, nullptr);
    while (code == SQLITE_OK && (code = sqlite3_step(st)) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
        if (count < 4 && name && type && sqlite3_stricmp(name, kColumns[count][0]) == 0 &&
            sqlite3_stricmp(type, kColumns[count][1]) == 0) {
            ++matching;
        }
        ++count;
        shape += std::string(shape.empty() ? "" : ", ") + (name ? name : "?") + (type && *type ? " " : "") + (type ? type : "");
        code = SQLITE_OK;
    }
    sqlite3_finalize(st);
    if (code != SQLITE_DONE) {
        failure = Describe(db, code);
        return false;
    }
    if (kind == "table" && count == 4 && matching == 4) return true;
    failure = "not this game's preference table (prefs is a " + kind + " of (" + OneLine(shape.c_str()) + "))";
    code = SQLITE_NOTADB;
    return false;
}

}  // namespace

struct SqlitePreferenceStore::Row {
    int kind = -1;
    bool hasInt = false;
    int64_t ivalue = 0;
    std::string svalue;
};

SqlitePreferenceStore::SqlitePreferenceStore(const std::string& dataDir, int busyTimeoutMs)
    : file_((dataDir.empty() ? std::string(".") : dataDir) + "/prefs.sqlite3"), busyTimeoutMs_(busyTimeoutMs) {
    if (!Open() && !readOnly_) {
        Log::Warning("preferences: " + lastError_ + "; values are kept in memory until the store can be written");
    }
}

SqlitePreferenceStore::~SqlitePreferenceStore() { Close(); }

void SqlitePreferenceStore::Close() {
    sqlite3_finalize(select_);
    sqlite3_finalize(upsert_);
    select_ = nullptr;
    upsert_ = nullptr;
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    ready_ = false;
}

bool SqlitePreferenceStore::Open() {
    if (ready_) return true;
    if (readOnly_) return false;
    bool movedAside = false;
    for (;;) {
        if (!db_) {
            const int rc = sqlite3_open_v2(file_.c_str(), &db_,
                                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
            if (rc != SQLITE_OK) {
                lastError_ = "cannot open " + file_ + ": " + Describe(db_, rc);
                Close();
                if (IsDamaged(rc) && !movedAside && MoveAside(lastError_)) {
                    movedAside = true;
                    continue;
                }
                return false;
            }
            sqlite3_extended_result_codes(db_, 1);
            sqlite3_busy_timeout(db_, busyTimeoutMs_);
        }
        std::string failure;
        int code = SQLITE_OK;
        if (Setup(failure, code)) {
            ready_ = true;
            return true;
        }
        lastError_ = file_ + ": " + failure;
        if (IsDamaged(code) && !movedAside) {
            if (!MoveAside(failure)) return false;
            movedAside = true;
            continue;
        }
        if (IsBusy(code)) {
            readOnly_ = true;
            Log::Warning("preferences: " + file_ + " is locked by another program (" + failure +
                         "); using it read-only for this run");
        }
        return false;  // the connection stays open, so what can be read still is
    }
}

bool SqlitePreferenceStore::Setup(std::string& failure, int& code) {
    for (const char* sql : kSetup) {
        if (std::strncmp(sql, "CREATE TABLE", 12) == 0 && !TableIsOursOrAbsent(db_, failure, code)) return false;
        sqlite3_stmt* st = nullptr;
        code = sqlite3_prepare_v2(db_, sql, -1, &st, nullptr);
        if (code != SQLITE_OK) {
            failure = Describe(db_, code);
            sqlite3_finalize(st);
            return false;
        }
        const bool integrity = std::strcmp(sql, "PRAGMA quick_check") == 0;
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
    code = SQLITE_OK;
    return true;
}

bool SqlitePreferenceStore::MoveAside(const std::string& reason) {
    Close();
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
    Log::Error("preferences: " + file_ + " is damaged (" + reason + "); moved it aside to " + aside +
               " and started a fresh store");
    return true;
}

void SqlitePreferenceStore::Failed(int code, const char* what) {
    lastError_ = file_ + ": " + what;
    if (IsDamaged(code)) MoveAside(what);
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

bool SqlitePreferenceStore::Read(const std::string& key, Row& row) {
    if (!ready_) Open();  // reopens after a damaged file was moved aside
    if (!db_ || key.size() > INT_MAX) return false;
    int code = SQLITE_OK;
    sqlite3_stmt* st = Statement(select_, kSelect, code);
    if (!st) {
        const std::string message = Describe(db_, code);
        Failed(code, message.c_str());
        return false;
    }
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    code = sqlite3_step(st);
    const bool found = code == SQLITE_ROW;
    if (found) {
        row.kind = sqlite3_column_int(st, 0);
        row.hasInt = sqlite3_column_type(st, 1) == SQLITE_INTEGER;
        row.ivalue = sqlite3_column_int64(st, 1);
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
        row.svalue.assign(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(st, 2)));
    }
    const std::string message = found || code == SQLITE_DONE ? "" : Describe(db_, code);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    if (!found && code != SQLITE_DONE) Failed(code, message.c_str());
    return found;
}

bool SqlitePreferenceStore::Write(const std::string& key, const int32_t* intValue, const std::string* stringValue) {
    if (key.size() > INT_MAX || (stringValue && stringValue->size() > INT_MAX)) {
        lastError_ = "value too large for " + file_;
        return false;
    }
    // A damaged file found by the write is moved aside and the write goes to the fresh
    // store: one more try, no more.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!Open()) {
            if (readOnly_) lastError_ = file_ + " is locked by another program; used read-only for this run";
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
        if (code == SQLITE_DONE) return true;
        Failed(code, message.c_str());
        if (IsBusy(code)) {
            readOnly_ = true;
            Log::Warning("preferences: " + file_ + " is locked by another program (" + message +
                         "); using it read-only for this run");
            return false;
        }
        if (!IsDamaged(code)) return false;
    }
    return false;
}

std::optional<int32_t> SqlitePreferenceStore::GetInt(const std::string& key) {
    Row row;
    if (!Read(key, row) || row.kind != kKindInt || !row.hasInt) return std::nullopt;
    if (row.ivalue < INT32_MIN || row.ivalue > INT32_MAX) return std::nullopt;  // not ours
    return static_cast<int32_t>(row.ivalue);
}

std::optional<std::string> SqlitePreferenceStore::GetString(const std::string& key) {
    Row row;
    if (!Read(key, row) || row.kind != kKindString) return std::nullopt;
    return row.svalue;
}

bool SqlitePreferenceStore::SetInt(const std::string& key, int32_t value) { return Write(key, &value, nullptr); }

bool SqlitePreferenceStore::SetString(const std::string& key, const std::string& value) {
    return Write(key, nullptr, &value);
}

}  // namespace tumblo::engine
