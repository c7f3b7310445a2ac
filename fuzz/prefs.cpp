// The player's stored values come back from a file anything may have happened to: a
// crash mid-write, a full disk, a cleaner app, a user with a hex editor. Whatever the file
// holds, the store opens, every key reads (a value or its default), and what is written
// afterwards reads back, in this run and the next.
#include <fuzzer/FuzzedDataProvider.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/PlayerPrefsManager.h"
#include "engine/Engine.h"
#include "engine/backends/sqlite/SqlitePreferenceStore.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"

using namespace tumblo;

namespace {

const char* const kKeys[] = {"LoginTimes", "PlayerCoin", "CurrentLevel", "PassedLevel", "LastLoginDay",
                             "Notify",     "Sound",      "PreOfflineTime", "Rewarded"};

// Shapes a prefs table may have been given by another version or by hand.
const char* const kSchemas[] = {
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, ivalue INTEGER, svalue TEXT)",
    "CREATE TABLE prefs(key, kind, ivalue, svalue)",
    "CREATE TABLE prefs(key BLOB, kind REAL, ivalue TEXT, svalue BLOB)",
    "CREATE TABLE prefs(key TEXT, kind INTEGER)",
    "CREATE TABLE prefs(a, b, c, d, e)",
    "CREATE TABLE other(x); CREATE VIEW prefs AS SELECT 'Sound' AS key, 0 AS kind, 5 AS ivalue, NULL AS svalue",
    "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind INTEGER, ivalue INTEGER, svalue TEXT) WITHOUT ROWID",
    // A later version's: more columns than ours.
    "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind INTEGER, ivalue INTEGER, svalue TEXT, extra)",
    "CREATE TABLE prefs(key TEXT, kind INTEGER, ivalue INTEGER, svalue TEXT, extra)",
};

// Kept for the whole run (never destroyed), so the exit hook can still remove it.
const std::string& Folder() {
    static const std::string* folder = [] {
        const char* shm = "/dev/shm";
        const std::string base = std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path().string();
        auto* path = new std::string(base + "/tumblo-fuzz-prefs-" + std::to_string(::getpid()));
        std::filesystem::create_directories(*path);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(Folder(), ignored);
        });
        return path;
    }();
    return *folder;
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

// A value of any SQLite type for column `index` of the insert.
void BindAny(FuzzedDataProvider& in, sqlite3_stmt* st, int index) {
    switch (in.ConsumeIntegralInRange<int>(0, 4)) {
        case 0: sqlite3_bind_null(st, index); break;
        case 1: sqlite3_bind_int64(st, index, in.ConsumeIntegral<int64_t>()); break;
        case 2: sqlite3_bind_double(st, index, in.ConsumeFloatingPoint<double>()); break;
        case 3: {
            const std::string text = in.ConsumeRandomLengthString(64);
            sqlite3_bind_text(st, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const std::string blob = in.ConsumeRandomLengthString(64);
            sqlite3_bind_blob(st, index, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
            break;
        }
    }
}

// A real database whose rows hold values of arbitrary types and lengths.
void BuildDatabase(FuzzedDataProvider& in, const std::string& file) {
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        return;
    }
    const char* schema = kSchemas[in.ConsumeIntegralInRange<size_t>(0, std::size(kSchemas) - 1)];
    sqlite3_exec(db, schema, nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs VALUES(?1, ?2, ?3, ?4)", -1, &st, nullptr) == SQLITE_OK) {
        const int rows = in.ConsumeIntegralInRange<int>(0, 12);
        for (int r = 0; r < rows; ++r) {
            if (in.ConsumeBool()) {
                const char* key = kKeys[in.ConsumeIntegralInRange<size_t>(0, std::size(kKeys) - 1)];
                sqlite3_bind_text(st, 1, key, -1, SQLITE_STATIC);
            } else {
                BindAny(in, st, 1);
            }
            if (in.ConsumeBool()) {
                sqlite3_bind_int(st, 2, in.ConsumeIntegralInRange<int>(-1, 2));
            } else {
                BindAny(in, st, 2);
            }
            BindAny(in, st, 3);
            BindAny(in, st, 4);
            sqlite3_step(st);
            sqlite3_reset(st);
            sqlite3_clear_bindings(st);
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}

// Bytes of a file overwritten in place, as a torn write or a bad sector leaves them.
void Damage(FuzzedDataProvider& in, const std::string& file) {
    std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
    f.seekg(0, std::ios::end);
    const auto length = static_cast<size_t>(f.tellg());
    if (length == 0) return;
    const int spots = in.ConsumeIntegralInRange<int>(1, 8);
    for (int i = 0; i < spots && in.remaining_bytes() > 0; ++i) {
        f.seekp(static_cast<std::streamoff>(in.ConsumeIntegralInRange<size_t>(0, length - 1)));
        const char byte = static_cast<char>(in.ConsumeIntegral<uint8_t>());
        f.write(&byte, 1);
    }
    if (in.ConsumeBool()) std::filesystem::resize_file(file, in.ConsumeIntegralInRange<size_t>(0, length));
}

void ReadEverything() {
    PlayerPrefsManager& p = PlayerPrefsManager::Instance();
    (void)p.LoginTimes();
    (void)p.PlayerCoin();
    (void)p.CurrentLevel();
    (void)p.PassedLevel();
    (void)p.LastLoginDay();
    (void)p.Notify();
    (void)p.Sound();
    (void)p.PreOfflineTime();
    for (const char* key : kKeys) {
        (void)PlayerPrefs::HasKey(key);
        (void)PlayerPrefs::GetInt(key, -7);
        (void)PlayerPrefs::GetString(key, "default");
    }
}

Engine& TheEngine() {
    static Engine* engine = [] {
        EngineOptions options;
        options.quietLog = true;
        auto* e = new Engine(options);
        Log::SetFile("");  // a corrupt store is logged each time: keep it off the disk
        return e;
    }();
    return *engine;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Engine& engine = TheEngine();
    FuzzedDataProvider in(data, size);
    const std::string dir = Folder();
    for (const auto& entry : std::filesystem::directory_iterator(dir)) std::filesystem::remove_all(entry.path());
    const std::string file = dir + "/prefs.sqlite3";

    switch (in.ConsumeIntegralInRange<int>(0, 2)) {
        case 0:  // the file is whatever bytes
            WriteBytes(file, in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange<size_t>(0, 1 << 16)));
            break;
        case 1:  // a database of odd values
            BuildDatabase(in, file);
            break;
        default:  // a database of odd values, then damaged
            BuildDatabase(in, file);
            Damage(in, file);
            break;
    }
    // A journal left by a crash is rolled back into the file when it looks hot; a write-ahead
    // log is replayed into it.
    if (in.ConsumeBool()) WriteBytes(file + "-journal", in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange<size_t>(0, 4096)));
    if (in.ConsumeBool()) WriteBytes(file + "-wal", in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange<size_t>(0, 8192)));

    const std::string key = in.ConsumeBool() ? kKeys[in.ConsumeIntegralInRange<size_t>(0, std::size(kKeys) - 1)]
                                             : in.ConsumeRandomLengthString(32);
    const std::string text = in.ConsumeRandomLengthString(256);
    const int32_t number = in.ConsumeIntegral<int32_t>();

    bool wroteText = false, wroteSound = false;
    {
        auto owned = std::make_unique<engine::SqlitePreferenceStore>(dir, 0, 0);
        engine::SqlitePreferenceStore* store = owned.get();
        engine.SetPreferenceStore(std::move(owned));
        ReadEverything();
        (void)store->GetInt(key);
        (void)store->GetString(key);

        // The game's view: what it wrote is what it reads, stored or kept in memory.
        PlayerPrefsManager::Instance().SetCurrentLevel(number);
        if (PlayerPrefsManager::Instance().CurrentLevel() != number) __builtin_trap();
        PlayerPrefs::SetString(key, text);
        if (PlayerPrefs::GetString(key, "") != text) __builtin_trap();
        {
            // Values stored together read back together.
            PlayerPrefs::Batch together;
            PlayerPrefs::SetInt("LoginTimes", number);
            PlayerPrefs::SetString("LastLoginDay", text);
        }
        if (PlayerPrefs::GetInt("LoginTimes", 0) != number || PlayerPrefs::GetString("LastLoginDay", "") != text) {
            __builtin_trap();
        }

        // The store's view: a write it reports done reads back.
        wroteText = store->SetString(key, text);
        if (wroteText && store->GetString(key) != text) __builtin_trap();
        wroteSound = store->SetInt("Sound", number);
        if (wroteSound && store->GetInt("Sound") != number) __builtin_trap();
        ReadEverything();
    }
    engine.SetPreferenceStore(nullptr);  // closes the file

    // The next run finds the values written.
    engine::SqlitePreferenceStore reopened(dir, 0, 0);
    if (wroteSound && reopened.GetInt("Sound") != number) __builtin_trap();
    if (wroteText && key != "Sound" && reopened.GetString(key) != text) __builtin_trap();
    return 0;
}
