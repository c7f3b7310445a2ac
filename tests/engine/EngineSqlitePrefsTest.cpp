// The SQLite preference store: values survive the process, a kill never loses a write
// that returned (nor stores half a batch), damaged files are moved aside, another program's
// lock never turns a stored value into its default, a store that cannot be written keeps
// the game's values in memory without losing what was stored, and reads are answered from
// memory while the file is unchanged.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/TempDir.h"
#include "engine/EngineModules.h"
#include "engine/backends/sqlite/SqlitePreferenceStore.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"

namespace tumblo::test {
namespace {

using engine::SqlitePreferenceStore;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class EngineSqlitePrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        ASSERT_FALSE(dir.path().empty());
    }
    void TearDown() override { engine::PlayerPrefsBind(nullptr); }
    TempDir dir;
};

TEST_F(EngineSqlitePrefsTest, ValuesSurviveReopeningAndKeysAreData) {
    const std::string hostile = "x'); DROP TABLE prefs; --";
    {
        SqlitePreferenceStore store(dir.path());
        EXPECT_TRUE(store.SetInt("Sound", 0));
        EXPECT_TRUE(store.SetString("LastLoginDay", "2024_2_29"));
        EXPECT_TRUE(store.SetString(hostile, hostile));
        EXPECT_TRUE(store.SetInt("Big", INT32_MIN));
        EXPECT_TRUE(store.SetString("Swap", "text"));
        EXPECT_TRUE(store.SetInt("Swap", 3));  // the newer kind replaces the older
    }
    SqlitePreferenceStore store(dir.path());
    EXPECT_EQ(store.file(), dir / "prefs.sqlite3");
    EXPECT_EQ(store.GetInt("Sound"), 0);
    EXPECT_EQ(store.GetString("Sound"), std::nullopt);
    EXPECT_EQ(store.GetString("LastLoginDay"), "2024_2_29");
    EXPECT_EQ(store.GetString(hostile), hostile);
    EXPECT_EQ(store.GetInt("Big"), INT32_MIN);
    EXPECT_EQ(store.GetInt("Swap"), 3);
    EXPECT_EQ(store.GetString("Swap"), std::nullopt);
    EXPECT_EQ(store.GetInt("Never"), std::nullopt);
}

// Runs `writes` in a child that reports each write that returned (an int32_t) on the pipe
// it is given, kills it with SIGKILL after a random number of reports, and says what it
// reported last (`before` when nothing) and whether the kill ended it.
struct KilledWriter {
    int32_t lastReported = 0;
    bool killed = false;
};

KilledWriter KillWhileWriting(std::mt19937& random, int32_t before, const std::function<void(int report)>& writes) {
    KilledWriter out;
    out.lastReported = before;
    int fds[2];
    if (pipe(fds) != 0) return out;
    const pid_t pid = fork();
    if (pid < 0) return out;
    if (pid == 0) {
        close(fds[0]);
        writes(fds[1]);
        _exit(5);
    }
    close(fds[1]);
    const int killAfter = std::uniform_int_distribution<int>(1, 60)(random);
    int32_t value = 0;
    for (int got = 0; got < killAfter && read(fds[0], &value, sizeof value) == sizeof value; ++got) {
        out.lastReported = value;
    }
    kill(pid, SIGKILL);
    while (read(fds[0], &value, sizeof value) == sizeof value) out.lastReported = value;  // reported before death
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    out.killed = WIFSIGNALED(status);
    return out;
}

// A child writes 1, 2, 3, ... and reports each write that returned; it is killed at a
// random moment. The stored value is the last one reported, or the one in flight.
TEST_F(EngineSqlitePrefsTest, AWriteThatReturnedSurvivesSigkill) {
    std::random_device device;
    const unsigned seed = device();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    int32_t next = 1;
    for (int round = 0; round < 3; ++round) {
        const KilledWriter writer = KillWhileWriting(random, next - 1, [&](int report) {
            SqlitePreferenceStore store(dir.path());
            for (int32_t i = next;; ++i) {
                if (!store.SetInt("n", i)) _exit(3);
                if (write(report, &i, sizeof i) != sizeof i) _exit(4);
            }
        });
        ASSERT_TRUE(writer.killed) << "the writer stopped on its own";
        const int32_t last = writer.lastReported;

        SqlitePreferenceStore store(dir.path());
        const std::optional<int32_t> stored = store.GetInt("n");
        ASSERT_TRUE(stored.has_value()) << "round " << round << ", last reported " << last;
        EXPECT_TRUE(*stored == last || *stored == last + 1) << "stored " << *stored << ", last reported " << last;
        EXPECT_FALSE(std::filesystem::exists(dir / "prefs.sqlite3.corrupt-1"));
        next = *stored + 1;
    }
}

// A database whose first page is intact but whose table page is overwritten.
std::string DamagedDatabase(const TempDir& dir) {
    {
        SqlitePreferenceStore store(dir.path());
        for (int i = 0; i < 200; ++i) store.SetString("key" + std::to_string(i), std::string(100, 'v'));
    }
    std::string bytes = ReadFile(dir / "prefs.sqlite3");
    if (bytes.size() < 3 * 4096) return {};
    for (size_t i = 4096; i < 3 * 4096; ++i) bytes[i] = static_cast<char>(0xA5);
    return bytes;
}

// A database whose key index has lost its rows while staying a well-formed page: it passes
// SQLite's quick check, and a write of a key then went in as a second row that the key's
// reads did not find (found by fuzzing the store).
std::string EmptiedIndexDatabase() {
    TempDir folder;
    {
        SqlitePreferenceStore store(folder.path());
        for (const char* key : {"Sound", "Notify", "CurrentLevel"}) store.SetInt(key, 0);
    }
    sqlite3* db = nullptr;
    int root = 0, pageSize = 0;
    sqlite3_open((folder / "prefs.sqlite3").c_str(), &db);
    auto number = [](void* out, int, char** values, char**) {
        *static_cast<int*>(out) = values[0] ? std::atoi(values[0]) : 0;
        return 0;
    };
    sqlite3_exec(db, "SELECT rootpage FROM sqlite_master WHERE name = 'sqlite_autoindex_prefs_1'", number, &root, nullptr);
    sqlite3_exec(db, "PRAGMA page_size", number, &pageSize, nullptr);
    sqlite3_close(db);
    std::string bytes = ReadFile(folder / "prefs.sqlite3");
    const size_t page = static_cast<size_t>(root - 1) * static_cast<size_t>(pageSize);
    if (root < 2 || pageSize < 512 || bytes.size() < page + pageSize || bytes[page] != 0x0A) return {};
    // A leaf of no cells whose whole space is unallocated: well-formed, and empty.
    bytes[page + 1] = bytes[page + 2] = bytes[page + 3] = bytes[page + 4] = bytes[page + 7] = 0;
    bytes[page + 5] = static_cast<char>((pageSize >> 8) & 0xff);
    bytes[page + 6] = static_cast<char>(pageSize & 0xff);
    return bytes;
}

TEST_F(EngineSqlitePrefsTest, DamagedFilesAreMovedAsideAndAFreshStoreIsMade) {
    const std::string damaged = DamagedDatabase(dir);
    const std::string emptiedIndex = EmptiedIndexDatabase();
    ASSERT_FALSE(damaged.empty());
    ASSERT_FALSE(emptiedIndex.empty());
    struct Case {
        std::string bytes;
        std::optional<int32_t> level;  // what is read back of CurrentLevel: carried over, or none
    };
    const Case cases[] = {{"this is not a database, it is a shopping list\n" + std::string(600, '.'), std::nullopt},
                          {damaged, std::nullopt},
                          {emptiedIndex, 0}};  // its table still reads whole
    int n = 0;
    for (const Case& c : cases) {
        const std::string& bytes = c.bytes;
        ++n;
        SCOPED_TRACE("case " + std::to_string(n));
        WriteFile(dir / "prefs.sqlite3", bytes);
        std::filesystem::remove(dir / "prefs.sqlite3-wal");
        std::filesystem::remove(dir / "prefs.sqlite3-shm");
        const int errorsBefore = Log::ErrorCount();
        SqlitePreferenceStore store(dir.path());
        EXPECT_EQ(Log::ErrorCount(), errorsBefore + 1);
        EXPECT_EQ(ReadFile(dir / ("prefs.sqlite3.corrupt-" + std::to_string(n))), bytes) << "kept for inspection";
        EXPECT_EQ(store.GetInt("CurrentLevel"), c.level);
        EXPECT_TRUE(store.SetInt("CurrentLevel", 4)) << store.LastError();
        EXPECT_EQ(store.GetInt("CurrentLevel"), 4);
    }
    SqlitePreferenceStore reopened(dir.path());
    EXPECT_EQ(reopened.GetInt("CurrentLevel"), 4);
}

// A store whose only fault is its free-list count (every row still reads): the damaged
// file is kept aside, and every value is carried into the fresh store, which says how many.
TEST_F(EngineSqlitePrefsTest, EveryValueThatStillReadsIsCarriedOutOfADamagedStore) {
    {
        SqlitePreferenceStore store(dir.path());
        store.SetInt("CurrentLevel", 12);
        store.SetString("LevelStars", "3332");
        store.SetString("LastLoginDay", "2026_5_4");
    }
    std::string bytes = ReadFile(dir / "prefs.sqlite3");
    ASSERT_GT(bytes.size(), 40u);
    bytes[39] = 7;  // the header's count of free pages: there are none
    WriteFile(dir / "prefs.sqlite3", bytes);
    const int errorsBefore = Log::ErrorCount();
    {
        SqlitePreferenceStore store(dir.path());
        EXPECT_EQ(Log::ErrorCount(), errorsBefore + 1);
        EXPECT_EQ(ReadFile(dir / "prefs.sqlite3.corrupt-1"), bytes);
        EXPECT_EQ(store.GetInt("CurrentLevel"), 12);
        EXPECT_EQ(store.GetString("LevelStars"), "3332");
    }
    SqlitePreferenceStore reopened(dir.path());
    EXPECT_EQ(reopened.GetInt("CurrentLevel"), 12) << "stored in the fresh file, not only read";
    EXPECT_EQ(reopened.GetString("LastLoginDay"), "2026_5_4");
    EXPECT_EQ(Log::ErrorCount(), errorsBefore + 1) << "the fresh store is sound";
}

// A sync or restore tool renames another file over the store during a run: the store
// notices before its next read or write, reads the new file and writes to it, so the
// run's wins are not lost in the unlinked old file.
TEST_F(EngineSqlitePrefsTest, AStoreReplacedByRenameIsReadAnewAndWrittenTo) {
    auto store = std::make_unique<SqlitePreferenceStore>(dir.path());
    engine::PlayerPrefsBind(store.get());
    PlayerPrefs::SetInt("CurrentLevel", 3);
    PlayerPrefs::SetInt("Sound", 0);
    TempDir elsewhere;
    {
        SqlitePreferenceStore restored(elsewhere.path());
        restored.SetInt("CurrentLevel", 7);
        restored.SetString("LevelStars", "333333");
    }
    ASSERT_EQ(std::rename((elsewhere / "prefs.sqlite3").c_str(), (dir / "prefs.sqlite3").c_str()), 0);

    EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevel", 1), 7) << "the new file is read";
    EXPECT_EQ(PlayerPrefs::GetInt("Sound", 1), 1) << "the new file has no Sound";
    {
        PlayerPrefs::Batch win;
        PlayerPrefs::SetString("LevelStars", PlayerPrefs::GetString("LevelStars") + "3");
        PlayerPrefs::SetInt("CurrentLevel", 8);
    }
    engine::PlayerPrefsBind(nullptr);
    store.reset();
    SqlitePreferenceStore reopened(dir.path());
    EXPECT_EQ(reopened.GetInt("CurrentLevel"), 8);
    EXPECT_EQ(reopened.GetString("LevelStars"), "3333333");
}

// A nearly full disk with no shared-memory file beside the store (a file size limit of 0
// bytes keeps it from being made, root or not): the store is read as it is on disk, its
// write-ahead log included, instead of being taken for unreadable; writes wait in memory,
// the run says once that progress is not being saved, and once there is room they go in.
TEST_F(EngineSqlitePrefsTest, AStoreWithNoRoomForItsSharedMemoryIsReadAsItIsOnDisk) {
    const std::string file = dir / "prefs.sqlite3";
    {
        // Left as a killed game leaves it: the last values still in the log.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        sqlite3_exec(db,
                     "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
                     "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, ivalue INTEGER, svalue TEXT);"
                     "INSERT INTO prefs VALUES('CurrentLevel', 0, 9, NULL), ('LevelStars', 1, NULL, '33');",
                     nullptr, nullptr, nullptr);
        const std::string main = ReadFile(file), log = ReadFile(file + "-wal");
        sqlite3_close(db);
        WriteFile(file, main);
        WriteFile(file + "-wal", log);
        std::filesystem::remove(file + "-shm");
        ASSERT_GT(log.size(), 0u);
    }
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    signal(SIGXFSZ, SIG_IGN);
    rlimit full = old;
    full.rlim_cur = 0;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
    const int errorsBefore = Log::ErrorCount();
    auto store = std::make_unique<SqlitePreferenceStore>(dir.path());
    engine::PlayerPrefsBind(store.get());
    const bool usable = store->Usable(), writable = store->TakesWrites();
    const int32_t level = PlayerPrefs::GetInt("CurrentLevel", 1);
    const std::string stars = PlayerPrefs::GetString("LevelStars");
    const bool unsaved = PlayerPrefs::ProgressUnsaved();
    PlayerPrefs::SetInt("CurrentLevel", 10);
    const int32_t inMemory = PlayerPrefs::GetInt("CurrentLevel", 1);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old), 0);

    EXPECT_TRUE(usable);
    EXPECT_FALSE(writable);
    EXPECT_EQ(level, 9) << "read from the log as it is on disk";
    EXPECT_EQ(stars, "33");
    EXPECT_TRUE(unsaved);
    EXPECT_EQ(inMemory, 10);
    EXPECT_EQ(Log::ErrorCount(), errorsBefore + 2) << "said once at the start, once for the refused write";

    PlayerPrefs::SetInt("Sound", 0);  // room again: everything that waited goes in
    EXPECT_FALSE(PlayerPrefs::ProgressUnsaved());
    engine::PlayerPrefsBind(nullptr);
    store.reset();
    SqlitePreferenceStore reopened(dir.path());
    EXPECT_EQ(reopened.GetInt("CurrentLevel"), 10);
    EXPECT_EQ(reopened.GetString("LevelStars"), "33");
    EXPECT_EQ(reopened.GetInt("Sound"), 0);
}

// A store file as another program (or an older version of the game) made it: its journal
// mode, the rows Notify 0, CurrentLevel 3 and LastLoginDay, and its own connection to it.
struct OtherProgram {
    sqlite3* db = nullptr;
    OtherProgram(const std::string& file, const char* journalMode) {
        EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        const std::string setup = std::string("PRAGMA journal_mode=") + journalMode +
                                  ";CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT "
                                  "NULL, ivalue INTEGER, svalue TEXT);"
                                  "INSERT OR REPLACE INTO prefs VALUES('Notify', 0, 0, NULL), ('CurrentLevel', 0, 3, "
                                  "NULL), ('LastLoginDay', 1, NULL, '2026_1_5');";
        EXPECT_EQ(sqlite3_exec(db, setup.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    }
    ~OtherProgram() { sqlite3_close(db); }
    void Exec(const char* sql) { EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; }
    // As a fresh connection sees it (this one's own view lags until its next read).
    static std::string JournalMode(const std::string& file) {
        sqlite3* fresh = nullptr;
        std::string mode;
        if (sqlite3_open(file.c_str(), &fresh) == SQLITE_OK) {
            sqlite3_exec(
                fresh, "PRAGMA journal_mode",
                [](void* out, int, char** values, char**) {
                    *static_cast<std::string*>(out) = values[0] ? values[0] : "";
                    return 0;
                },
                &mode, nullptr);
        }
        sqlite3_close(fresh);
        return mode;
    }
};

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// In WAL mode another program's exclusive transaction keeps only writes out: the values are
// read at once, a write meets the lock once (later ones do not wait for it again), and once
// the lock is gone the next write stores everything that waited.
TEST_F(EngineSqlitePrefsTest, ALockInWalModeKeepsOnlyWritesOutAndTheyGoThroughOnceItIsGone) {
    const std::string file = dir / "prefs.sqlite3";
    { SqlitePreferenceStore(dir.path()).SetInt("Sound", 1); }  // made by the game: WAL
    OtherProgram other(file, "WAL");
    other.Exec("BEGIN EXCLUSIVE");

    const auto opened = std::chrono::steady_clock::now();
    auto store = std::make_unique<SqlitePreferenceStore>(dir.path(), /*busyTimeoutMs=*/200, /*startupWaitMs=*/3000);
    EXPECT_LT(MillisecondsSince(opened), 1000) << "reading waited for the writer";
    EXPECT_TRUE(store->Usable());
    engine::PlayerPrefsBind(store.get());
    EXPECT_EQ(PlayerPrefs::GetInt("Notify", 1), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevel", 1), 3);
    EXPECT_EQ(PlayerPrefs::GetString("LastLoginDay", "0-0-0"), "2026_1_5");

    const int errorsBefore = Log::ErrorCount();
    PlayerPrefs::SetInt("CurrentLevel", 4);
    EXPECT_TRUE(store->locked());
    EXPECT_NE(store->LastError().find("locked"), std::string::npos) << store->LastError();
    const auto later = std::chrono::steady_clock::now();
    for (int i = 0; i < 20; ++i) PlayerPrefs::SetInt("Sound", i % 2);
    EXPECT_LT(MillisecondsSince(later), 150) << "each write waited for the lock again";
    EXPECT_EQ(Log::ErrorCount(), errorsBefore + 1) << "logged once";
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevel", 1), 4);
    EXPECT_EQ(PlayerPrefs::GetInt("Notify", 1), 0);

    other.Exec("ROLLBACK");
    PlayerPrefs::SetInt("PassedLevel", 2);
    EXPECT_FALSE(store->locked());
    engine::PlayerPrefsBind(nullptr);
    store.reset();
    SqlitePreferenceStore reopened(dir.path());
    EXPECT_EQ(reopened.GetInt("CurrentLevel"), 4);
    EXPECT_EQ(reopened.GetInt("Sound"), 1);
    EXPECT_EQ(reopened.GetInt("PassedLevel"), 2);
    EXPECT_EQ(reopened.GetInt("Notify"), 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "prefs.sqlite3.corrupt-1"));
}

// An older version's file (rollback journal) that another program holds in an exclusive
// transaction cannot even be read. Start-up waits for it; when the lock goes within the wait
// the values are read (and the file switched to WAL), otherwise the run goes on the defaults
// and writes nothing over the stored values, even after the lock is gone.
TEST_F(EngineSqlitePrefsTest, AStoreThatCannotBeReadAtStartUpIsWaitedForThenLeftAlone) {
    struct Case {
        const char* name;
        int releaseAfterMs;  // -1: held for the whole run
        bool usable;
    };
    const Case cases[] = {
        {"released within the wait", 150, true},
        {"held past the wait", -1, false},
    };
    constexpr int kWaitMs = 600;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        const std::string file = folder / "prefs.sqlite3";
        OtherProgram other(file, "DELETE");
        other.Exec("BEGIN EXCLUSIVE");
        std::thread release;
        if (c.releaseAfterMs >= 0) {
            release = std::thread([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(c.releaseAfterMs));
                other.Exec("ROLLBACK");
            });
        }
        const int errorsBefore = Log::ErrorCount();
        const auto opened = std::chrono::steady_clock::now();
        auto store = std::make_unique<SqlitePreferenceStore>(folder.path(), /*busyTimeoutMs=*/300, kWaitMs);
        const double waited = MillisecondsSince(opened);
        if (release.joinable()) release.join();
        EXPECT_EQ(store->Usable(), c.usable);
        engine::PlayerPrefsBind(store.get());
        EXPECT_EQ(PlayerPrefs::StoreUsable(), c.usable);
        PlayerPrefs::SetInt("CurrentLevel", 9);
        EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevel", 1), 9) << "the run goes on in memory";
        if (c.usable) {
            EXPECT_GE(waited, c.releaseAfterMs - 20);
            EXPECT_LT(waited, kWaitMs);
            EXPECT_EQ(PlayerPrefs::GetInt("Notify", 1), 0);
            EXPECT_EQ(Log::ErrorCount(), errorsBefore);
            EXPECT_EQ(OtherProgram::JournalMode(file), "wal");
        } else {
            EXPECT_GE(waited, kWaitMs - 20);
            EXPECT_LT(waited, kWaitMs + 500);
            EXPECT_EQ(PlayerPrefs::GetInt("Notify", 1), 1) << "the defaults, since nothing could be read";
            EXPECT_EQ(Log::ErrorCount(), errorsBefore + 1) << "the refusal, and no failed write after it";
            other.Exec("ROLLBACK");
            PlayerPrefs::SetInt("Sound", 0);
        }
        engine::PlayerPrefsBind(nullptr);
        store.reset();
        SqlitePreferenceStore reopened(folder.path());
        EXPECT_EQ(reopened.GetInt("CurrentLevel"), c.usable ? 9 : 3);
        EXPECT_EQ(reopened.GetInt("Notify"), 0);
        EXPECT_EQ(reopened.GetInt("Sound"), std::nullopt);
    }
}

// Another program reading an older version's file keeps it out of WAL mode for the run.
// When that program later locks the file, reads answer with what this run read or wrote,
// never with a default.
TEST_F(EngineSqlitePrefsTest, WhileTheFileCannotAnswerReadsGiveWhatTheRunKnows) {
    const std::string file = dir / "prefs.sqlite3";
    OtherProgram other(file, "DELETE");
    other.Exec("BEGIN; SELECT * FROM prefs;");  // a shared lock: no switch to WAL now
    SqlitePreferenceStore store(dir.path(), /*busyTimeoutMs=*/50, /*startupWaitMs=*/2000);
    EXPECT_TRUE(store.Usable());
    other.Exec("COMMIT");
    EXPECT_EQ(OtherProgram::JournalMode(file), "delete");
    EXPECT_TRUE(store.SetString("PreOfflineTime", "then"));

    other.Exec("BEGIN EXCLUSIVE");
    EXPECT_EQ(store.GetInt("Notify"), 0);
    EXPECT_EQ(store.GetInt("CurrentLevel"), 3);
    EXPECT_EQ(store.GetString("PreOfflineTime"), "then");
    EXPECT_EQ(store.GetInt("Sound"), std::nullopt) << "never stored";
    EXPECT_TRUE(store.locked());
    EXPECT_FALSE(store.SetInt("Sound", 0));
    other.Exec("ROLLBACK");
    EXPECT_TRUE(store.SetInt("Sound", 0));
    EXPECT_FALSE(store.locked());
}

// A child stores two values in one batch, over and over, and is killed at a random moment:
// the file holds both values of one batch, never one from each.
TEST_F(EngineSqlitePrefsTest, ABatchSurvivesSigkillWhole) {
    std::mt19937 random(std::random_device{}());
    for (int round = 0; round < 3; ++round) {
        KillWhileWriting(random, 0, [&](int report) {
            SqlitePreferenceStore store(dir.path());
            engine::PlayerPrefsBind(&store);
            for (int32_t i = 1;; ++i) {
                {
                    PlayerPrefs::Batch together;
                    PlayerPrefs::SetInt("LoginTimes", i);
                    PlayerPrefs::SetString("LastLoginDay", std::to_string(i));
                }
                if (write(report, &i, sizeof i) != sizeof i) _exit(4);
            }
        });
        SqlitePreferenceStore store(dir.path());
        const auto times = store.GetInt("LoginTimes");
        ASSERT_TRUE(times.has_value());
        EXPECT_EQ(store.GetString("LastLoginDay"), std::to_string(*times)) << "round " << round;
    }
}

// While another program holds the write lock a batch stores nothing; once it is gone the
// next write stores what waited and itself, together.
TEST_F(EngineSqlitePrefsTest, ABatchThatMeetsALockWaitsWholeInMemory) {
    { SqlitePreferenceStore(dir.path()).SetInt("LoginTimes", 1); }
    OtherProgram other(dir / "prefs.sqlite3", "WAL");
    auto store = std::make_unique<SqlitePreferenceStore>(dir.path(), /*busyTimeoutMs=*/50);
    engine::PlayerPrefsBind(store.get());
    other.Exec("BEGIN EXCLUSIVE");
    {
        PlayerPrefs::Batch together;
        PlayerPrefs::SetInt("LoginTimes", 2);
        PlayerPrefs::SetString("LastLoginDay", "2026_5_2");
    }
    EXPECT_EQ(PlayerPrefs::GetInt("LoginTimes"), 2);
    other.Exec("ROLLBACK");
    {
        SqlitePreferenceStore look(dir.path());
        EXPECT_EQ(look.GetInt("LoginTimes"), 1);
        EXPECT_EQ(look.GetString("LastLoginDay"), "2026_1_5");
    }
    PlayerPrefs::SetInt("Sound", 0);
    engine::PlayerPrefsBind(nullptr);
    store.reset();
    SqlitePreferenceStore reopened(dir.path());
    EXPECT_EQ(reopened.GetInt("LoginTimes"), 2);
    EXPECT_EQ(reopened.GetString("LastLoginDay"), "2026_5_2");
    EXPECT_EQ(reopened.GetInt("Sound"), 0);
}

// A full disk (a file size limit of 0 bytes, which holds for root too): writes fail, the
// game reads its new values from memory, the file keeps what it had, and once writes work
// again everything pending reaches the file.
TEST_F(EngineSqlitePrefsTest, AFullDiskKeepsValuesInMemoryAndLosesNothingStored) {
    auto store = std::make_unique<SqlitePreferenceStore>(dir.path());
    engine::PlayerPrefsBind(store.get());
    PlayerPrefs::SetInt("CurrentLevel", 5);
    PlayerPrefs::SetString("LastLoginDay", "2024_3_1");

    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    signal(SIGXFSZ, SIG_IGN);
    rlimit full = old;
    full.rlim_cur = 0;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
    const int errorsBefore = Log::ErrorCount();
    PlayerPrefs::SetInt("CurrentLevel", 6);
    PlayerPrefs::SetInt("Sound", 0);
    const bool refused = !store->SetInt("Probe", 1);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old), 0);

    ASSERT_TRUE(refused) << "the size limit did not stop SQLite writing";
    EXPECT_EQ(Log::ErrorCount(), errorsBefore + 1);
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevel", 1), 6);
    EXPECT_EQ(PlayerPrefs::GetInt("Sound", 1), 0);
    EXPECT_EQ(store->GetInt("CurrentLevel"), 5) << "the file holds the last value it took";
    EXPECT_EQ(store->GetString("LastLoginDay"), "2024_3_1");

    PlayerPrefs::SetInt("Notify", 0);  // the disk has room again
    engine::PlayerPrefsBind(nullptr);
    store.reset();
    SqlitePreferenceStore reopened(dir.path());
    EXPECT_EQ(reopened.GetInt("CurrentLevel"), 6);
    EXPECT_EQ(reopened.GetInt("Sound"), 0);
    EXPECT_EQ(reopened.GetInt("Notify"), 0);
    EXPECT_EQ(reopened.GetString("LastLoginDay"), "2024_3_1");
}

// A folder the store cannot write in. As root, permissions do not stop writes, so the
// store's folder is then a path under a regular file, which cannot be opened at all.
TEST_F(EngineSqlitePrefsTest, AnUnwritableFolderKeepsValuesInMemory) {
    const bool root = geteuid() == 0;
    std::string storeDir = dir / "data";
    if (root) {
        WriteFile(dir / "data", "a file, not a folder");
        storeDir = dir / "data/sub";
    } else {
        std::filesystem::create_directory(storeDir);
        SqlitePreferenceStore(storeDir).SetInt("PassedLevel", 3);
        ASSERT_EQ(chmod(storeDir.c_str(), 0555), 0);
    }
    auto store = std::make_unique<SqlitePreferenceStore>(storeDir);
    engine::PlayerPrefsBind(store.get());
    const int errorsBefore = Log::ErrorCount();
    EXPECT_NO_THROW(PlayerPrefs::SetInt("CurrentLevel", 7));
    PlayerPrefs::SetInt("CurrentLevel", 8);
    EXPECT_EQ(Log::ErrorCount(), errorsBefore + 1);
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevel", 1), 8);
    EXPECT_EQ(PlayerPrefs::GetInt("PassedLevel", 0), root ? 0 : 3) << "what was stored is still read";
    engine::PlayerPrefsBind(nullptr);
    store.reset();
    if (!root) {
        chmod(storeDir.c_str(), 0755);
        SqlitePreferenceStore reopened(storeDir);
        EXPECT_EQ(reopened.GetInt("PassedLevel"), 3);
    }
}

// The preference service answers from memory while the store's file is unchanged, and the
// file stays the truth: whatever another game (or any program) commits to it is what the
// next read returns. A store whose file it cannot watch is asked at every read.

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

// Another program's connection to the file, for one statement, as a user's tool or a sync
// client would open it.
void ExecOnce(const std::string& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

TEST_F(EngineSqlitePrefsTest, RepeatedReadsStayInMemoryUntilTheFileChanges) {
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
TEST_F(EngineSqlitePrefsTest, WhatAnotherProgramCommitsIsWhatTheNextReadReturns) {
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
        {"a tool's update", [](const std::string&, const std::string& f) { ExecOnce(f, "UPDATE prefs SET ivalue = 7 WHERE key = 'CurrentLevel'"); }, 7},
        {"a write after the log was folded into the file and emptied",
         [](const std::string&, const std::string& f) {
             ExecOnce(f, "PRAGMA wal_checkpoint(TRUNCATE); UPDATE prefs SET ivalue = 8 WHERE key = 'CurrentLevel'");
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

TEST_F(EngineSqlitePrefsTest, TheRevisionMovesWithEveryCommitAndStaysOtherwise) {
    SqlitePreferenceStore store(dir.path());
    ASSERT_TRUE(store.SetInt("Sound", 1));
    const std::optional<uint64_t> start = store.Revision();
    ASSERT_TRUE(start.has_value()) << "a store in WAL mode can tell";
    EXPECT_EQ(store.GetInt("Sound"), 1);
    EXPECT_EQ(store.Revision(), start) << "a read changes nothing";
    ASSERT_TRUE(store.SetInt("Sound", 0));
    const std::optional<uint64_t> own = store.Revision();
    EXPECT_NE(own, start) << "the run's own commit";
    ExecOnce(dir / "prefs.sqlite3", "UPDATE prefs SET ivalue = 1 WHERE key = 'Sound'");
    EXPECT_NE(store.Revision(), own) << "another program's commit";
}

// A file that another program kept in its rollback journal (an older version's, opened while
// it was being read) has no log to watch: every read goes to the file, and sees what others
// commit.
TEST_F(EngineSqlitePrefsTest, AStoreInItsRollbackJournalIsAskedAtEveryRead) {
    const std::string file = dir / "prefs.sqlite3";
    ExecOnce(file,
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
    ExecOnce(file, "UPDATE prefs SET ivalue = 4 WHERE key = 'CurrentLevel'");
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevel", 1), 4);
}

}  // namespace
}  // namespace tumblo::test
