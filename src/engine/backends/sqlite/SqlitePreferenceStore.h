#pragma once
// The preference store on disk: one SQLite file, <dataDir>/prefs.sqlite3, one key-value
// table, kept in WAL mode so that reads go on while another program writes. Every write is
// its own transaction, synced before the call returns (a power cut keeps it).
//
// What can go wrong, and what the store then does:
// - the file is corrupt or not a database: it is moved aside to prefs.sqlite3.corrupt-<n>
//   (with its journal) and kept, a fresh store is made, and every value that can still be
//   read from the damaged file is carried into it; logged, with how many were kept.
// - the file is replaced by another program (a sync or restore tool renames another file
//   over it): noticed by its identity before each read and write, and read anew; logged.
// - the file can be read but not opened for writing (no room for the shared-memory file
//   beside it, a nearly full disk): it is read as it is on disk, once, and the run goes on
//   with those values, storing nothing until a later write finds it writable again; logged.
// - the file cannot be read at start-up (another program holds it locked past the start-up
//   wait, or it is not a regular file): the store is not Usable() for the run: it reads
//   nothing and writes nothing, so the values it holds are not overwritten; logged.
// - another program holds the lock later: reads answer with what this run last read or
//   wrote, writes return false (PlayerPrefs keeps them in memory and retries), without
//   waiting again until a write goes through; logged when it starts and when it ends.
// - the folder or disk refuses writes: writes return false with the reason in LastError();
//   reads go on where they can.
// Nothing here throws.
//
// Revision() is what lets the preference service answer from memory: it moves with every
// commit to the file, this run's or another program's, and with a replaced file, and costs
// a stat and a look at the WAL index's header in shared memory (no lock, no query).
#include <sys/types.h>

#include <chrono>
#include <map>
#include <string>

#include "engine/backends/PreferenceStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace tumblo::engine {

class SqlitePreferenceStore : public PreferenceStore {
public:
    static constexpr int kDefaultBusyTimeoutMs = 1000;
    // How long start-up waits for a store that another program holds locked.
    static constexpr int kDefaultStartupWaitMs = 5000;

    explicit SqlitePreferenceStore(const std::string& dataDir, int busyTimeoutMs = kDefaultBusyTimeoutMs,
                                   int startupWaitMs = kDefaultStartupWaitMs);
    ~SqlitePreferenceStore() override;
    SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
    SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

    std::optional<int32_t> GetInt(const std::string& key) override;
    std::optional<std::string> GetString(const std::string& key) override;
    bool SetInt(const std::string& key, int32_t value) override;
    bool SetString(const std::string& key, const std::string& value) override;
    std::string LastError() const override { return lastError_; }
    bool Usable() const override { return !unusable_; }
    bool TakesWrites() const override { return !unusable_ && !readOnly_; }
    bool BeginWrites() override;
    bool EndWrites(bool commit) override;
    std::optional<uint64_t> Revision() override;

    const std::string& file() const { return file_; }
    // Another program's lock kept the last write out.
    bool locked() const { return locked_; }

private:
    struct Row {
        int kind = -1;
        bool hasInt = false;
        int64_t ivalue = 0;
        std::string svalue;
    };
    enum class ReadResult { Found, Absent, Failed };
    static Row RowAt(sqlite3_stmt* st, int first);

    bool Open();  // true when the store is open and its table ready
    bool Setup(std::string& failure, int& code);
    bool LoadSnapshot(std::string& failure, int& code);
    void Close();
    bool MoveAside(const std::string& reason);
    // Reads every row that can still be read from a damaged file moved aside.
    void Salvage(const std::string& aside);
    // Stores what Salvage read into the fresh store, in one transaction.
    void CarrySalvage();
    // The file as it is on disk, read through a connection that needs no shared memory and
    // writes nothing; false when even that fails.
    bool ReadAsItIs();
    // Before a read or a write: when another program has put another file in the store's
    // place, the old one is let go and the new one read.
    void NoticeReplacement();
    // A store read as it is on disk tries to open for writing again; false while it cannot.
    bool WritableAgain();
    ReadResult Read(const std::string& key, Row& row);
    bool Write(const std::string& key, const int32_t* intValue, const std::string* stringValue);
    // Handles a failed SQLite call: remembers why, and moves a damaged file aside.
    void Failed(int code, const std::string& what);
    void MetLock(const std::string& what);
    void Refuse(const std::string& why);
    sqlite3_stmt* Statement(sqlite3_stmt*& slot, const char* sql, int& code);
    // Statements from now on wait at most this long for another program's lock.
    void Arm(int milliseconds);
    static int OnBusy(void* self, int attempts);

    // The region of the shared-memory file that holds the WAL index's header (SQLite's
    // fixed page of the index) and the header's size: 48 bytes, the first of its two copies.
    static constexpr int kWalIndexRegion = 32768;
    struct Mark {
        dev_t dev = 0;
        ino_t ino = 0;
        unsigned char header[48] = {};
    };

    std::string file_;
    int busyTimeoutMs_;
    sqlite3* db_ = nullptr;
    bool ready_ = false;
    bool unusable_ = false;
    bool readOnly_ = false;    // read as it is on disk at start-up; not writable yet
    bool walMode_ = false;     // the open file is in WAL mode
    Mark mark_;                // what Revision() saw last
    bool hasMark_ = false;
    uint64_t revision_ = 0;
    dev_t openedDev_ = 0;      // the identity of the file opened
    ino_t openedIno_ = 0;
    std::map<std::string, Row> salvaged_;  // read from a damaged file, for the fresh one
    bool locked_ = false;
    bool inTransaction_ = false;
    std::map<std::string, Row> knownBefore_;  // known_ when the transaction began
    int openCode_ = 0;  // why the last Open() failed (a SQLite result code)
    std::chrono::steady_clock::time_point deadline_;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    std::string lastError_;
    // What this run last read or wrote for each key (every row, from the start-up read on):
    // the answer while another program's lock keeps the file from answering itself.
    std::map<std::string, Row> known_;
};

}  // namespace tumblo::engine
