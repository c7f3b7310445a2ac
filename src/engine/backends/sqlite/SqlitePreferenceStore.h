#pragma once
// The preference store on disk: one SQLite file, <dataDir>/prefs.sqlite3, one key-value
// table. Every write is its own transaction, synced before the call returns.
//
// What can go wrong, and what the store then does:
// - the file is corrupt or not a database: it is moved aside to prefs.sqlite3.corrupt-<n>
//   (with its journal) and a fresh store is made; logged.
// - another program holds the file locked: SQLite retries for the busy timeout, then the
//   store is used read-only for the rest of the run; logged.
// - the folder or disk refuses writes: writes return false with the reason in LastError()
//   (PlayerPrefs keeps the values in memory and retries); reads go on where they can.
// Nothing here throws.
#include <string>

#include "engine/backends/PreferenceStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace tumblo::engine {

class SqlitePreferenceStore : public PreferenceStore {
public:
    static constexpr int kDefaultBusyTimeoutMs = 1000;

    explicit SqlitePreferenceStore(const std::string& dataDir, int busyTimeoutMs = kDefaultBusyTimeoutMs);
    ~SqlitePreferenceStore() override;
    SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
    SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

    std::optional<int32_t> GetInt(const std::string& key) override;
    std::optional<std::string> GetString(const std::string& key) override;
    bool SetInt(const std::string& key, int32_t value) override;
    bool SetString(const std::string& key, const std::string& value) override;
    std::string LastError() const override { return lastError_; }

    const std::string& file() const { return file_; }
    bool readOnly() const { return readOnly_; }

private:
    struct Row;
    bool Open();  // true when the store is open and its table ready
    bool Setup(std::string& failure, int& code);
    void Close();
    bool MoveAside(const std::string& reason);
    bool Read(const std::string& key, Row& row);
    bool Write(const std::string& key, const int32_t* intValue, const std::string* stringValue);
    // Handles a failed SQLite call: remembers why, and moves a damaged file aside.
    void Failed(int code, const char* what);
    sqlite3_stmt* Statement(sqlite3_stmt*& slot, const char* sql, int& code);

    std::string file_;
    int busyTimeoutMs_;
    sqlite3* db_ = nullptr;
    bool ready_ = false;
    bool readOnly_ = false;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    std::string lastError_;
};

}  // namespace tumblo::engine
