// A prefs file whose table is not the one the game makes (found by fuzzing the store: an
// integer written into a TEXT column read back as nothing, so CurrentLevel reset on every
// run). Such a file is moved aside and kept; the game's own table is used as it is.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

#include "EngineTempDir.h"
#include "engine/backends/sqlite/SqlitePreferenceStore.h"
#include "platform/Log.h"

namespace tumblo {
namespace {

using engine::SqlitePreferenceStore;

void MakeDatabase(const std::string& file, const char* schema) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, schema, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

TEST(SqlitePrefsShape, OnlyTheGamesOwnTableIsUsed) {
    Log::SetQuiet(true);
    struct Case {
        const char* schema;
        bool ours;
    };
    const Case cases[] = {
        {"CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, ivalue INTEGER, svalue TEXT);"
         "INSERT INTO prefs VALUES('Sound', 0, 0, NULL)",
         true},
        {"CREATE TABLE Prefs(Key text PRIMARY KEY, Kind integer, IValue integer, SValue text)", true},
        {"CREATE TABLE prefs(key BLOB, kind REAL, ivalue TEXT, svalue BLOB)", false},  // the fuzzer's
        {"CREATE TABLE prefs(key, kind, ivalue, svalue)", false},
        {"CREATE TABLE prefs(key TEXT, kind INTEGER)", false},
        {"CREATE TABLE prefs(key TEXT, kind INTEGER, ivalue INTEGER, svalue TEXT, extra)", false},
        {"CREATE TABLE other(x); CREATE VIEW prefs AS SELECT 'Sound' AS key, 0 AS kind, 5 AS ivalue, NULL AS svalue",
         false},
        {"CREATE TABLE other(x); CREATE INDEX prefs ON other(x)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.schema);
        test::EngineTempDir dir;
        MakeDatabase(dir / "prefs.sqlite3", c.schema);
        const int errorsBefore = Log::ErrorCount();
        {
            SqlitePreferenceStore store(dir.path());
            EXPECT_EQ(Log::ErrorCount() - errorsBefore, c.ours ? 0 : 1);
            EXPECT_EQ(std::filesystem::exists(dir / "prefs.sqlite3.corrupt-1"), !c.ours) << "kept, not deleted";
            if (c.ours && std::string(c.schema).find("INSERT") != std::string::npos) {
                EXPECT_EQ(store.GetInt("Sound"), 0);
            }
            EXPECT_TRUE(store.SetInt("CurrentLevel", INT32_MIN)) << store.LastError();
            EXPECT_TRUE(store.SetString("LastLoginDay", "012")) << store.LastError();
        }
        SqlitePreferenceStore reopened(dir.path());
        EXPECT_EQ(reopened.GetInt("CurrentLevel"), INT32_MIN);
        EXPECT_EQ(reopened.GetString("LastLoginDay"), "012");
    }
}

}  // namespace
}  // namespace tumblo
