// The preference service answers from memory while the store's file is unchanged, and the
// file stays the truth: whatever another game (or any program) commits to it is what the
// next read returns. A store whose file it cannot watch is asked at every read.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/EngineModules.h"
#include "engine/backends/sqlite/SqlitePreferenceStore.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "support/TempDir.h"

namespace tumblo::test {
namespace {

using engine::SqlitePreferenceStore;

// The game's store, counting the reads that reach it.
class CountingStore : public PreferenceStore {
public:
    explicit CountingStore(const std::string& dir) : store(dir, /*busyTimeoutMs=*/50) {}
    std::optional<int32_t> GetInt(const std::string& key) override {
        ++reads;
        return store.GetInt(key);
    }
    std::optional<std::string> GetString(const std::string& key) override {
        ++reads;
        return store.GetString(key);
    }
    bool SetInt(const std::string& key, int32_t value) override { return store.SetInt(key, value); }
    bool SetString(const std::string& key, const std::string& value) override { return store.SetString(key, value); }
    bool BeginWrites() override { return store.BeginWrites(); }
    bool EndWrites(bool commit) override { return store.EndWrites(commit); }
    std::optional<uint64_t> Revision() override { return store.Revision(); }

    SqlitePreferenceStore store;
    int reads = 0;
};

// Another program's connection to the file, as a user's tool or a sync client would open it.
void Exec(const std::string& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

class PrefsRevisionTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        ASSERT_FALSE(dir.path().empty());
    }
    void TearDown() override { engine::PlayerPrefsBind(nullptr); }
    TempDir dir;
};

TEST_F(PrefsRevisionTest, RepeatedReadsStayInMemoryUntilTheFileChanges) {
    CountingStore game(dir.path());
    engine::PlayerPrefsBind(&game);
    EXPECT_EQ(PlayerPrefs::GetInt("Rewarded", 0), 0);
    EXPECT_EQ(PlayerPrefs::GetString("LastLoginDay", "0-0-0"), "0-0-0");
    const int first = game.reads;
    for (int frame = 0; frame < 100; ++frame) {
        EXPECT_EQ(PlayerPrefs::GetInt("Rewarded", 0), 0);
        EXPECT_EQ(PlayerPrefs::GetString("LastLoginDay", "0-0-0"), "0-0-0");
        EXPECT_FALSE(PlayerPrefs::HasKey("Sound"));
    }
    EXPECT_EQ(game.reads, first + 2) << "an idle frame loop reads from memory (HasKey asked once for each kind)";

    PlayerPrefs::SetInt("Rewarded", 1);  // the run's own write: read as written
    EXPECT_EQ(PlayerPrefs::GetInt("Rewarded", 0), 1);
    const int afterWrite = game.reads;
    for (int frame = 0; frame < 100; ++frame) EXPECT_EQ(PlayerPrefs::GetInt("Rewarded", 0), 1);
    EXPECT_EQ(game.reads, afterWrite);
}

// Every way another program can change the file is seen by the next read, however often the
// game read the value before.
TEST_F(PrefsRevisionTest, WhatAnotherProgramCommitsIsWhatTheNextReadReturns) {
    struct Change {
        const char* name;
        std::function<void(const std::string& dir, const std::string& file)> make;
        int32_t level;
    };
    const std::vector<Change> changes = {
        {"another game's write", [](const std::string& d, const std::string&) { SqlitePreferenceStore(d).SetInt("CurrentLevel", 5); }, 5},
        {"another game's batch",
         [](const std::string& d, const std::string&) {
             SqlitePreferenceStore other(d);
             ASSERT_TRUE(other.BeginWrites());
             other.SetInt("CurrentLevel", 6);
             other.SetInt("Sound", 0);
             ASSERT_TRUE(other.EndWrites(true));
         },
         6},
        {"a tool's update", [](const std::string&, const std::string& f) { Exec(f, "UPDATE prefs SET ivalue = 7 WHERE key = 'CurrentLevel'"); }, 7},
        {"a write after the log was folded into the file and emptied",
         [](const std::string&, const std::string& f) {
             Exec(f, "PRAGMA wal_checkpoint(TRUNCATE); UPDATE prefs SET ivalue = 8 WHERE key = 'CurrentLevel'");
         },
         8},
        {"a second write in a row", [](const std::string& d, const std::string&) { SqlitePreferenceStore(d).SetInt("CurrentLevel", 9); }, 9},
    };
    const std::string file = dir / "prefs.sqlite3";
    CountingStore game(dir.path());
    engine::PlayerPrefsBind(&game);
    PlayerPrefs::SetInt("CurrentLevel", 4);
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        for (int frame = 0; frame < 10; ++frame) PlayerPrefs::GetInt("CurrentLevel", 1);
        change.make(dir.path(), file);
        EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevel", 1), change.level);
    }
    EXPECT_EQ(PlayerPrefs::GetInt("Sound", 1), 0) << "the batch's other value";
}

TEST_F(PrefsRevisionTest, TheRevisionMovesWithEveryCommitAndStaysOtherwise) {
    SqlitePreferenceStore store(dir.path());
    ASSERT_TRUE(store.SetInt("Sound", 1));
    const std::optional<uint64_t> start = store.Revision();
    ASSERT_TRUE(start.has_value()) << "a store in WAL mode can tell";
    EXPECT_EQ(store.GetInt("Sound"), 1);
    EXPECT_EQ(store.Revision(), start) << "a read changes nothing";
    ASSERT_TRUE(store.SetInt("Sound", 0));
    const std::optional<uint64_t> own = store.Revision();
    EXPECT_NE(own, start) << "the run's own commit";
    Exec(dir / "prefs.sqlite3", "UPDATE prefs SET ivalue = 1 WHERE key = 'Sound'");
    EXPECT_NE(store.Revision(), own) << "another program's commit";
}

// A file that another program kept in its rollback journal (an older version's, opened while
// it was being read) has no log to watch: every read goes to the file, and sees what others
// commit.
TEST_F(PrefsRevisionTest, AStoreInItsRollbackJournalIsAskedAtEveryRead) {
    const std::string file = dir / "prefs.sqlite3";
    Exec(file,
         "PRAGMA journal_mode=DELETE; CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, "
         "ivalue INTEGER, svalue TEXT); INSERT INTO prefs VALUES('CurrentLevel', 0, 3, NULL)");
    sqlite3* reader = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &reader), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT * FROM prefs;", nullptr, nullptr, nullptr), SQLITE_OK);
    CountingStore game(dir.path());
    sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(reader);
    EXPECT_EQ(game.store.Revision(), std::nullopt);
    engine::PlayerPrefsBind(&game);
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevel", 1), 3);
    Exec(file, "UPDATE prefs SET ivalue = 4 WHERE key = 'CurrentLevel'");
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevel", 1), 4);
}

}  // namespace
}  // namespace tumblo::test
