// The player's settings and reminders when another program holds the store, when two
// games share the data folder, and when the day's first start is killed at any moment.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "FaultsLiveGame.h"
#include "GameProcess.h"
#include "platform/Device.h"

namespace tumblo::test {
namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// 10:00 on the day-th day after 1 May 2026.
std::string Day(int day) {
    LocalDateTime first;
    LocalDateTime::Parse("2026-05-01T10:00:00", first);
    const LocalDateTime t = LocalDateTime::FromMicros(first.ToMicros() + int64_t{day} * 86400 * 1000000);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT10:00:00", t.year, t.month, t.day);
    return text;
}

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Another program's connection to the game's store.
class OtherConnection {
public:
    explicit OtherConnection(const std::string& file) { EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK); }
    ~OtherConnection() { sqlite3_close(db_); }
    void Exec(const char* sql) {
        EXPECT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql << ": " << sqlite3_errmsg(db_);
    }

private:
    sqlite3* db_ = nullptr;
};

constexpr const char* kMuteAndSilence =
    "tap Set\nwait 0.5\ntap Sound\ntap Notification\ntap Close\nwait 0.5\ntap Play\nswipe right\nwait 0.2\ndump\n";

// The run: with another program's exclusive transaction on the store, the game
// read the defaults (level 1, sound on) and scheduled the reminders the player had turned
// off, and a 0.6 s script took 27 s.
TEST(Faults, AStoreLockedByAnotherProgramStillGivesThePlayersSettings) {
    const std::string data = FreshFolder("locked");
    const std::string levels = WriteFile(FreshFolder("levels") + "/levels.txt", OneSwipeLevelText(3));
    const GameRun before = RunGame(kMuteAndSilence, data, {"--levels", levels, "--now", Day(0)});
    ASSERT_EQ(before.exitCode, 0) << before.err;
    ASSERT_EQ(before.dumps.back()["level"], 2);
    ASSERT_EQ(before.dumps.back()["notifications"].size(), 0u);

    OtherConnection other(data + "/prefs.sqlite3");
    other.Exec("BEGIN EXCLUSIVE");
    const auto started = Clock::now();
    LiveGame game(data, {"--levels", levels, "--now", Day(1)});  // a new day: the re-plan would run
    const json start = game.Dump();
    EXPECT_EQ(start["prefs"]["CurrentLevel"], 2) << game.Err();
    EXPECT_EQ(start["prefs"]["Sound"], 0);
    EXPECT_EQ(start["prefs"]["Notify"], 0);
    EXPECT_EQ(start["notifications"].size(), 0u) << "reminders scheduled although the player turned them off";
    game.Send("tap Play\nswipe right\nwait 0.2\n");
    const json won = game.Dump();
    EXPECT_EQ(won["level"], 3) << "the run goes on in memory";
    EXPECT_EQ(won["sounds"], json::array()) << "sound is off";
    EXPECT_LT(SecondsSince(started), 5.0) << "the store's lock slowed every read";
    EXPECT_NE(game.Err().find("is locked by another program"), std::string::npos) << game.Err();

    other.Exec("ROLLBACK");  // the lock goes: what waited in memory is stored
    EXPECT_EQ(game.Finish(), 0);
    EXPECT_NE(game.Err().find("writes go through again"), std::string::npos) << game.Err();
    const GameRun after = RunGame("dump\n", data, {"--levels", levels, "--now", Day(1)});
    ASSERT_EQ(after.exitCode, 0) << after.err;
    EXPECT_EQ(after.dumps[0]["prefs"]["CurrentLevel"], 3);
    EXPECT_EQ(after.dumps[0]["prefs"]["LoginTimes"], 2);
    EXPECT_EQ(after.dumps[0]["prefs"]["Sound"], 0);
    EXPECT_EQ(after.dumps[0]["errors"], 0) << after.err;
}

// An older version's store (rollback journal) held in an exclusive transaction cannot even
// be read. The game waits 5 s for it, then runs on the defaults, writes nothing and
// touches no reminder, so everything stored is still there afterwards.
TEST(Faults, AStoreThatCannotBeReadAtStartUpIsWaitedForThenLeftAsItWas) {
    const std::string data = FreshFolder("unreadable");
    const std::string levels = WriteFile(FreshFolder("levels") + "/levels.txt", OneSwipeLevelText(3));
    const GameRun before = RunGame("tap Play\nswipe right\nwait 0.2\ndump\n", data, {"--levels", levels, "--now", Day(0)});
    ASSERT_EQ(before.exitCode, 0) << before.err;
    const json reminders = before.dumps.back()["notifications"];
    ASSERT_EQ(reminders.size(), 6u);
    const std::string schedule = Read(data + "/notifications.json");

    OtherConnection other(data + "/prefs.sqlite3");
    other.Exec("PRAGMA journal_mode=DELETE");
    other.Exec("BEGIN EXCLUSIVE");
    const auto started = Clock::now();
    const GameRun locked = RunGame("dump\ntap Set\nwait 0.5\ntap Notification\ntap Close\ndump\n", data,
                                   {"--levels", levels, "--now", Day(1)});
    const double waited = SecondsSince(started);
    other.Exec("ROLLBACK");
    ASSERT_EQ(locked.exitCode, 0) << locked.err;
    ASSERT_EQ(locked.dumps.size(), 2u) << locked.err;
    EXPECT_GE(waited, 5.0);
    EXPECT_LT(waited, 9.0);
    EXPECT_EQ(locked.dumps[0]["prefs"]["CurrentLevel"], 1) << "the defaults";
    EXPECT_EQ(locked.dumps[0]["notifications"], reminders) << "neither renewed nor cancelled";
    EXPECT_EQ(locked.dumps[1]["notifications"], reminders) << "not even by the switch";
    EXPECT_NE(locked.err.find("stayed locked by another program for 5 s at start-up"), std::string::npos) << locked.err;
    EXPECT_EQ(Read(data + "/notifications.json"), schedule);

    const GameRun after = RunGame("dump\n", data, {"--levels", levels, "--now", Day(1)});
    ASSERT_EQ(after.exitCode, 0) << after.err;
    EXPECT_EQ(after.dumps[0]["prefs"]["CurrentLevel"], 2) << "what was stored is all there";
    EXPECT_EQ(after.dumps[0]["prefs"]["LoginTimes"], 2) << "the day is counted now, once";
    EXPECT_EQ(after.dumps[0]["prefs"]["Notify"], 1);
}

// Two games on one data folder, each through its own bridge where the build has both: a
// change made by one is what the other sees and builds on.
TEST(Faults, TwoGamesOnOneDataFolderKeepEachOthersReminderChanges) {
    const std::string data = FreshFolder("shared");
    const std::string toggle = "tap Set\nwait 0.5\ntap Notification\ntap Close\nwait 0.5\n";
    LiveGame first(data, {"--now", Day(0), "--seed", "1"});
    ASSERT_EQ(first.Dump()["notifications"].size(), 6u) << first.Err();
    std::vector<std::string> secondArgs{"--now", Day(0), "--seed", "2"};
#ifdef TUMBLO_HAVE_JNI
    secondArgs.push_back("--java-bridge");
#endif
    LiveGame second(data, secondArgs);
    ASSERT_EQ(second.Dump()["notifications"].size(), 6u) << second.Err();

    second.Send(toggle);  // off: the six are cancelled
    const json off = second.Dump();
    EXPECT_EQ(off["prefs"]["Notify"], 0);
    EXPECT_EQ(off["notifications"].size(), 0u);
    const json seen = first.Dump();
    EXPECT_EQ(seen["notifications"].size(), 0u) << "the first game still shows its own copy";

    first.Send(toggle);  // on again, in the other game: the six are scheduled
    const json on = first.Dump();
    EXPECT_EQ(on["prefs"]["Notify"], 1);
    EXPECT_EQ(on["notifications"].size(), 6u);
    EXPECT_EQ(second.Dump()["notifications"], on["notifications"]);
    EXPECT_EQ(first.Finish(), 0);
    EXPECT_EQ(second.Finish(), 0);
    const GameRun after = RunGame("dump\n", data, {"--now", Day(0)});
    EXPECT_EQ(after.dumps.at(0)["notifications"], on["notifications"]);
    EXPECT_EQ(after.dumps[0]["errors"], 0) << after.err;
}

// Two games on one folder win the same level: the advance is that level's next, stored
// once, not the stored level raised twice.
TEST(Faults, TwoGamesWinningTheSameLevelAdvanceOnce) {
    const std::string data = FreshFolder("shared-win");
    const std::string levels = WriteFile(FreshFolder("levels") + "/levels.txt", OneSwipeLevelText(8));
    LiveGame first(data, {"--levels", levels, "--now", Day(0)});
    LiveGame second(data, {"--levels", levels, "--now", Day(0)});
    ASSERT_EQ(first.Dump()["level"], 1) << first.Err();
    ASSERT_EQ(second.Dump()["level"], 1) << second.Err();
    first.Send("tap Play\nswipe right\nwait 0.5\n");
    EXPECT_EQ(first.Dump()["level"], 2);
    second.Send("tap Play\nswipe right\nwait 0.5\n");
    EXPECT_EQ(second.Dump()["level"], 2) << "the second game's win of level 1 skipped level 2";
    EXPECT_EQ(first.Finish(), 0);
    EXPECT_EQ(second.Finish(), 0);
    const GameRun after = RunGame("dump\n", data, {"--levels", levels, "--now", Day(0)});
    ASSERT_EQ(after.exitCode, 0) << after.err;
    EXPECT_EQ(after.dumps.at(0)["level"], 2);
    EXPECT_EQ(after.dumps[0]["stars_total"], 3);
}

// Another game stopped (Ctrl-Z) while it holds the schedule's lock: start-up waits 5 s at
// most, then goes on without touching the schedule and says why; later changes do not wait
// again, and once the lock is free they are made as usual. With either bridge.
TEST(Faults, AScheduleLockHeldByAStoppedGameCostsTheStartFiveSecondsAtMost) {
    std::vector<std::vector<std::string>> bridges{{}};
#ifdef TUMBLO_HAVE_JNI
    bridges.push_back({"--java-bridge"});
#endif
    for (const auto& bridge : bridges) {
        SCOPED_TRACE(bridge.empty() ? "native stand-in" : "Java bridge");
        const std::string data = FreshFolder("held");
        ASSERT_EQ(RunGame("dump\n", data, {"--now", Day(0)}).exitCode, 0);
        const std::string schedule = Read(data + "/notifications.json");
        const int held = ::open((data + "/notifications.lock").c_str(), O_RDWR | O_CREAT, 0644);
        ASSERT_GE(held, 0);
        ASSERT_EQ(::flock(held, LOCK_EX), 0);

        std::vector<std::string> args{"--now", Day(1)};  // a new day: the re-plan would run
        args.insert(args.end(), bridge.begin(), bridge.end());
        const auto started = Clock::now();
        LiveGame game(data, args);
        const json start = game.Dump();
        const double waited = SecondsSince(started);
        EXPECT_GE(waited, 4.5);
        EXPECT_LT(waited, 9.0) << "the start waited for the lock";
        EXPECT_EQ(start["notifications"].size(), 6u) << game.Err();
        const auto toggled = Clock::now();
        game.Send("tap Set\nwait 0.5\ntap Notification\ntap Close\nwait 0.5\n");
        EXPECT_EQ(game.Dump()["prefs"]["Notify"], 0);
        EXPECT_LT(SecondsSince(toggled), 3.0) << "a later change waited for the lock again";
        EXPECT_EQ(Read(data + "/notifications.json"), schedule) << "the schedule was changed under the lock";

        ::flock(held, LOCK_UN);
        ::close(held);
        game.Send("tap Set\nwait 0.5\ntap Notification\ntap Notification\ntap Close\nwait 0.5\n");
        EXPECT_EQ(game.Dump()["notifications"].size(), 0u) << "the lock is free: the change is made";
        EXPECT_EQ(game.Finish(), 0);
        EXPECT_NE(game.Err().find("has held"), std::string::npos) << game.Err();
    }
}

int PendingInFile(const std::string& file) {
    std::ifstream in(file);
    if (!in) return 0;
    return static_cast<int>(json::parse(in).at("pending").size());
}

// The day's first start is killed at random moments. The reminders are then the whole old
// series or the whole new one, never a part; the next start of the day finishes the
// re-plan; the day is counted once; killed writes leave no temporary files behind for good.
TEST(Faults, AKillDuringTheDaysFirstStartNeverLeavesTheRemindersPartlyCancelled) {
    const unsigned seed = static_cast<unsigned>(std::random_device{}());
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    const std::string data = FreshFolder("killed");
    const std::string schedule = data + "/notifications.json";

    // How long a start takes to its first dump, so that the kills spread over all of it.
    const auto timed = Clock::now();
    {
        LiveGame first(data, {"--now", Day(0)});
        ASSERT_EQ(first.Dump()["notifications"].size(), 6u) << first.Err();
    }
    const auto startMicros = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - timed).count();
    constexpr int kTrials = 40;
    int strays = 0;
    for (int trial = 1; trial <= kTrials; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        const std::string today = Day(trial);
        {
            LiveGame game(data, {"--now", today, "--seed", std::to_string(trial)});
            std::uniform_int_distribution<int64_t> delay(0, startMicros * 5 / 4);
            std::this_thread::sleep_for(std::chrono::microseconds(delay(rng)));
            game.Kill();
        }
        const int pending = PendingInFile(schedule);
        EXPECT_EQ(pending, 6) << "the reminders were left partly cancelled";

        const GameRun next = RunGame("dump\n", data, {"--now", today});
        ASSERT_EQ(next.exitCode, 0) << next.err;
        EXPECT_EQ(next.dumps.at(0)["notifications"].size(), 6u);
        EXPECT_EQ(next.dumps[0]["errors"], 0) << next.err;
        // Scheduled today: the re-plan of the day was done, by the killed start or this one.
        LocalDateTime day;
        LocalDateTime::Parse(today, day);
        day.hour = 0;
        std::ifstream in(schedule);
        const json doc = json::parse(in);
        for (const auto& n : doc.at("pending")) {
            EXPECT_GE(n["scheduled_at"].get<int64_t>(), day.ToMicros()) << "the day's re-plan was never finished";
        }
        EXPECT_EQ(next.dumps[0]["prefs"]["LoginTimes"], trial + 1) << "the day was counted twice, or not at all";
        strays += next.err.find("removed") != std::string::npos ? 1 : 0;
    }
    for (const auto& entry : std::filesystem::directory_iterator(data)) {
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
    }
    std::printf("%d of %d kills left temporary files that the next start removed\n", strays, kTrials);
}

}  // namespace
}  // namespace tumblo::test
