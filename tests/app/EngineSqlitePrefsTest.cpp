// The SQLite preference store: values survive the process, a kill never loses a write
// that returned, damaged files are moved aside, and a store that cannot be written keeps
// the game's values in memory without losing what was stored.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "EngineTempDir.h"
#include "engine/EngineModules.h"
#include "engine/backends/sqlite/SqlitePreferenceStore.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"

namespace tumblo {
namespace {

using engine::SqlitePreferenceStore;
using test::EngineTempDir;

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
    EngineTempDir dir;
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

// A child writes 1, 2, 3, ... and reports each write that returned; it is killed at a
// random moment. The stored value is the last one reported, or the one in flight.
TEST_F(EngineSqlitePrefsTest, AWriteThatReturnedSurvivesSigkill) {
    std::random_device device;
    const unsigned seed = device();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    int32_t next = 1;
    for (int round = 0; round < 3; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            SqlitePreferenceStore store(dir.path());
            for (int32_t i = next;; ++i) {
                if (!store.SetInt("n", i)) _exit(3);
                if (write(fds[1], &i, sizeof i) != sizeof i) _exit(4);
            }
        }
        close(fds[1]);
        const int killAfter = std::uniform_int_distribution<int>(1, 60)(random);
        int32_t last = next - 1, value = 0;
        for (int got = 0; got < killAfter && read(fds[0], &value, sizeof value) == sizeof value; ++got) last = value;
        kill(pid, SIGKILL);
        while (read(fds[0], &value, sizeof value) == sizeof value) last = value;  // reported before death
        close(fds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own, status " << status;

        SqlitePreferenceStore store(dir.path());
        const std::optional<int32_t> stored = store.GetInt("n");
        ASSERT_TRUE(stored.has_value()) << "round " << round << ", last reported " << last;
        EXPECT_TRUE(*stored == last || *stored == last + 1) << "stored " << *stored << ", last reported " << last;
        EXPECT_FALSE(std::filesystem::exists(dir / "prefs.sqlite3.corrupt-1"));
        next = *stored + 1;
    }
}

// A database whose first page is intact but whose table page is overwritten.
std::string DamagedDatabase(const EngineTempDir& dir) {
    {
        SqlitePreferenceStore store(dir.path());
        for (int i = 0; i < 200; ++i) store.SetString("key" + std::to_string(i), std::string(100, 'v'));
    }
    std::string bytes = ReadFile(dir / "prefs.sqlite3");
    if (bytes.size() < 3 * 4096) return {};
    for (size_t i = 4096; i < 3 * 4096; ++i) bytes[i] = static_cast<char>(0xA5);
    return bytes;
}

TEST_F(EngineSqlitePrefsTest, DamagedFilesAreMovedAsideAndAFreshStoreIsMade) {
    const std::string damaged = DamagedDatabase(dir);
    ASSERT_FALSE(damaged.empty());
    const std::string cases[] = {"this is not a database, it is a shopping list\n" + std::string(600, '.'), damaged};
    int n = 0;
    for (const std::string& bytes : cases) {
        ++n;
        SCOPED_TRACE("case " + std::to_string(n));
        WriteFile(dir / "prefs.sqlite3", bytes);
        const int errorsBefore = Log::ErrorCount();
        SqlitePreferenceStore store(dir.path());
        EXPECT_EQ(Log::ErrorCount(), errorsBefore + 1);
        EXPECT_EQ(ReadFile(dir / ("prefs.sqlite3.corrupt-" + std::to_string(n))), bytes) << "kept for inspection";
        EXPECT_EQ(store.GetInt("CurrentLevel"), std::nullopt);
        EXPECT_TRUE(store.SetInt("CurrentLevel", 4)) << store.LastError();
        EXPECT_EQ(store.GetInt("CurrentLevel"), 4);
    }
    SqlitePreferenceStore reopened(dir.path());
    EXPECT_EQ(reopened.GetInt("CurrentLevel"), 4);
}

// Another program holds the file locked: after the busy timeout the store is read-only.
TEST_F(EngineSqlitePrefsTest, ALockedStoreIsUsedReadOnly) {
    { SqlitePreferenceStore(dir.path()).SetInt("Notify", 0); }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "prefs.sqlite3").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    SqlitePreferenceStore store(dir.path(), /*busyTimeoutMs=*/20);
    EXPECT_TRUE(store.readOnly());
    EXPECT_FALSE(store.SetInt("Notify", 1));
    EXPECT_NE(store.LastError().find("locked"), std::string::npos) << store.LastError();

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(store.GetInt("Notify"), 0) << "still readable once the lock is gone";
    EXPECT_FALSE(store.SetInt("Notify", 1)) << "read-only for the rest of the run";
    EXPECT_FALSE(std::filesystem::exists(dir / "prefs.sqlite3.corrupt-1"));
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

}  // namespace
}  // namespace tumblo
