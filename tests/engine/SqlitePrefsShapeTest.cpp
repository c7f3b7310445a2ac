// A prefs file whose table is not the one the game makes (found by fuzzing the store: an
// integer written into a TEXT column read back as nothing, so CurrentLevel reset on every
// run). Such a file is moved aside and kept; the game's own table is used as it is, and so
// is a later version's, which has our four columns among its own and keeps what is in them.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>

#include "support/TempDir.h"
#include "engine/backends/sqlite/SqlitePreferenceStore.h"
#include "platform/Log.h"

namespace tumblo::test {
namespace {

using engine::SqlitePreferenceStore;

void MakeDatabase(const std::string& file, const char* schema) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, schema, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

int QueryInt(const std::string& file, const char* sql) {
    sqlite3* db = nullptr;
    int value = -1;
    if (sqlite3_open(file.c_str(), &db) == SQLITE_OK) {
        sqlite3_exec(
            db, sql,
            [](void* out, int, char** values, char**) {
                *static_cast<int*>(out) = values[0] ? std::atoi(values[0]) : -1;
                return 0;
            },
            &value, nullptr);
    }
    sqlite3_close(db);
    return value;
}

TEST(SqlitePrefsShape, OnlyTheGamesOwnTableIsUsed) {
    Log::SetQuiet(true);
    struct Case {
        const char* schema;
        bool ours;
        const char* after = nullptr;  // a query that gives 1 after the game's writes
    };
    const Case cases[] = {
        {"CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, ivalue INTEGER, svalue TEXT);"
         "INSERT INTO prefs VALUES('Sound', 0, 0, NULL)",
         true, "SELECT ivalue = 0 FROM prefs WHERE key = 'Sound'"},
        {"CREATE TABLE Prefs(Key text PRIMARY KEY, Kind integer, IValue integer, SValue text)", true},
        // A later version's: more columns, ours among them in another order. Our writes
        // update our columns and leave the others as they were.
        {"CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, ivalue INTEGER, svalue TEXT,"
         " updated INTEGER NOT NULL DEFAULT 0);"
         "INSERT INTO prefs VALUES('Sound', 0, 0, NULL, 7), ('LastLoginDay', 1, NULL, 'old', 8)",
         true, "SELECT SUM(updated) = 15 AND SUM(key = 'Sound' AND ivalue = 0) = 1 FROM prefs"},
        {"CREATE TABLE prefs(version INTEGER, svalue TEXT, ivalue INTEGER, kind INTEGER, key TEXT PRIMARY KEY) WITHOUT ROWID;"
         "INSERT INTO prefs VALUES(2, NULL, 0, 0, 'Sound')",
         true, "SELECT version = 2 FROM prefs WHERE key = 'Sound'"},
        {"CREATE TABLE prefs(key BLOB, kind REAL, ivalue TEXT, svalue BLOB)", false},  // the fuzzer's
        {"CREATE TABLE prefs(key, kind, ivalue, svalue)", false},
        {"CREATE TABLE prefs(key TEXT, kind INTEGER)", false},
        // Our columns, but a key that may repeat: which row would a read take?
        {"CREATE TABLE prefs(key TEXT, kind INTEGER, ivalue INTEGER, svalue TEXT, extra)", false},
        {"CREATE TABLE prefs(key TEXT, kind INTEGER, ivalue INTEGER, svalue TEXT, PRIMARY KEY(key, kind))", false},
        {"CREATE TABLE other(x); CREATE VIEW prefs AS SELECT 'Sound' AS key, 0 AS kind, 5 AS ivalue, NULL AS svalue",
         false},
        {"CREATE TABLE other(x); CREATE INDEX prefs ON other(x)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.schema);
        TempDir dir;
        MakeDatabase(dir / "prefs.sqlite3", c.schema);
        const int errorsBefore = Log::ErrorCount();
        {
            SqlitePreferenceStore store(dir.path());
            EXPECT_EQ(Log::ErrorCount() - errorsBefore, c.ours ? 0 : 1);
            EXPECT_EQ(std::filesystem::exists(dir / "prefs.sqlite3.corrupt-1"), !c.ours) << "kept, not deleted";
            if (c.after) {
                EXPECT_EQ(store.GetInt("Sound"), 0);
            }
            EXPECT_TRUE(store.SetInt("CurrentLevel", INT32_MIN)) << store.LastError();
            EXPECT_TRUE(store.SetString("LastLoginDay", "012")) << store.LastError();
        }
        SqlitePreferenceStore reopened(dir.path());
        EXPECT_EQ(reopened.GetInt("CurrentLevel"), INT32_MIN);
        EXPECT_EQ(reopened.GetString("LastLoginDay"), "012");
        if (c.after) {
            EXPECT_EQ(QueryInt(dir / "prefs.sqlite3", c.after), 1) << c.after;
        }
    }
}

}  // namespace
}  // namespace tumblo::test
