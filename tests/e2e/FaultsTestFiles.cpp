// What the data folder may hold that the game did not put there: a FIFO where a file
// should be, links that lead out of the folder, bytes that are not UTF-8 in the store; and
// a machine with no usable home folder at all.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

#include "FaultsLiveGame.h"
#include "GameProcess.h"
#include "support/ScopedEnv.h"

namespace tumblo::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// A FIFO hung the start-up (opened for reading, it waits for a writer for ever).
TEST(Faults, AFifoInTheDataFolderDoesNotHangTheGame) {
    for (const char* name : {"notifications.json", "log.txt", "prefs.sqlite3"}) {
        SCOPED_TRACE(name);
        const std::string data = FreshFolder("fifo");
        const std::string fifo = data + "/" + name;
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
        LiveGame game(data, {"--now", "2026-04-01T10:00:00"});
        game.Send("dump\n");
        const auto dump = game.NextDump(std::chrono::seconds(20));
        ASSERT_TRUE(dump) << "no dump: the start-up hung\n" << game.Err();
        EXPECT_EQ(game.Finish(), 0);
        EXPECT_NE(game.Err().find(fifo + " is a FIFO, not a regular file"), std::string::npos) << game.Err();
        struct stat st;
        ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "left as it is";
    }
}

// Links inside the data folder must not send the game's writes elsewhere: the log, the
// reminder schedule, the store, and the recorder's folders. Each is refused and logged,
// and what lies at the other end is untouched.
TEST(Faults, LinksInTheDataFolderLeadNoWriteOutOfIt) {
    struct Case {
        const char* link;      // inside the data folder
        bool toFolder;         // the link points to a folder, else to a file
        const char* expected;  // in the log
    };
    const Case cases[] = {
        {"log.txt", false, "log.txt is a symbolic link"},
        {"notifications.json", false, "notifications.json is a symbolic link"},
        {"prefs.sqlite3", false, "prefs.sqlite3 is a symbolic link"},
        {"Game", true, "/Game is a symbolic link"},
        {"Game/Editor/Data", true, "/Game/Editor/Data is a symbolic link"},
    };
    const std::string levels = WriteFile(FreshFolder("levels") + "/open.txt", "3\t2\t0-0-2_1-0-0_2-0-0_0-1-0_1-1-0_2-1-0\n");
    const std::string record = "tap Play\nswipe right\nwait 0.5\ntap AddLevel\ntap StoreLevel\ndump\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        const std::string data = FreshFolder("links");
        const std::string outside = FreshFolder("outside");
        const std::string target = c.toFolder ? outside : outside + "/precious.txt";
        // What a file elsewhere holds; the recorder's file name is the clock's day and time.
        const std::string recorded = "14_9_5_3.txt";
        WriteFile(outside + "/precious.txt", "keep me\n");
        WriteFile(outside + "/" + recorded, "keep me too\n");
        fs::create_directories(fs::path(data + "/" + c.link).parent_path());
        fs::create_symlink(target, data + "/" + c.link);

        const GameRun run = RunGame(record, data, {"--designer", "--levels", levels, "--now", "2026-07-14T09:05:03"});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        ASSERT_EQ(run.dumps.size(), 1u) << run.err;
        EXPECT_NE(run.err.find(c.expected), std::string::npos) << run.err;
        EXPECT_EQ(Read(outside + "/precious.txt"), "keep me\n");
        EXPECT_EQ(Read(outside + "/" + recorded), "keep me too\n");
        size_t files = 0;
        for (const auto& entry : fs::recursive_directory_iterator(outside)) files += entry.is_regular_file() ? 1 : 0;
        EXPECT_EQ(files, 2u) << "a file of the game's was written outside its data folder";
        EXPECT_TRUE(fs::is_symlink(data + "/" + c.link)) << "the link itself is left as it is";
    }
}

// Another program stored a PreOfflineTime of bytes that are not UTF-8: every dump aborted
// the game. Now each dump writes the bytes replaced, and the log says so once.
TEST(Faults, StoredBytesThatAreNotUtf8DoNotStopTheDump) {
    const std::string data = FreshFolder("utf8");
    ASSERT_EQ(RunGame("dump\n", data).exitCode, 0);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((data + "/prefs.sqlite3").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "INSERT OR REPLACE INTO prefs VALUES('PreOfflineTime', 1, NULL, CAST(X'C3FF41' AS TEXT))",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    const GameRun run = RunGame("dump\nwait 0.1\ndump\n", data);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.dumps.size(), 2u) << run.err;
    const std::string shown = run.dumps[1]["prefs"]["PreOfflineTime"];
    EXPECT_NE(shown.find("\xEF\xBF\xBD"), std::string::npos);
    EXPECT_EQ(shown.back(), 'A');
    EXPECT_EQ(Count(run.err, "not valid UTF-8"), 1u) << run.err;
    EXPECT_NE(run.err.find("bytes C3 FF 41"), std::string::npos) << run.err;
}

// With HOME and XDG_DATA_HOME unset the data went to ./.local/share/tumblo3d of whatever
// folder the game was started from, and a relative XDG_DATA_HOME was used as it was.
TEST(Faults, WithoutAUsableHomeTheGameSaysSoUnlessGivenADataFolder) {
    const std::string script = WriteFile(FreshFolder("script") + "/run.script", "dump\n");
    const std::string program = std::string(TUMBLO_BIN_DIR) + "/tumblo3d";
    const fs::path strayLocal = fs::current_path() / ".local/share/tumblo3d";
    const bool strayBefore = fs::exists(strayLocal);
    {
        ScopedEnv home("HOME", std::nullopt);
        ScopedEnv xdg("XDG_DATA_HOME", "relative/data");
        const GameRun run = RunProgram(program, {"--headless", "--script", script});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.dumps.empty());
        EXPECT_NE(run.err.find("give --data-dir"), std::string::npos) << run.err;
        EXPECT_EQ(Count(run.err, "\n"), 1u) << "one line: " << run.err;
        EXPECT_FALSE(fs::exists("relative/data"));

        const std::string data = FreshFolder("given");
        const GameRun given = RunProgram(program, {"--headless", "--script", script, "--data-dir", data});
        EXPECT_EQ(given.exitCode, 0) << given.err;
        EXPECT_TRUE(fs::exists(data + "/prefs.sqlite3"));
    }
    {
        const std::string home = FreshFolder("home");
        ScopedEnv homeVar("HOME", home);
        ScopedEnv xdg("XDG_DATA_HOME", "relative/data");
        const GameRun run = RunProgram(program, {"--headless", "--script", script});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_TRUE(fs::exists(home + "/.local/share/tumblo3d/prefs.sqlite3")) << "the relative XDG_DATA_HOME is ignored";
        EXPECT_FALSE(fs::exists("relative/data"));
    }
    EXPECT_EQ(fs::exists(strayLocal), strayBefore);
}

}  // namespace
}  // namespace tumblo::test
