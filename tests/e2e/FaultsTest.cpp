// Progress survives what a phone does to a game: being killed at any moment, a full disk,
// a data folder that turns read-only. The game keeps running, says why in the log, and
// loses nothing it had stored.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "FaultsLiveGame.h"
#include "GameProcess.h"

namespace tumblo::test {
namespace {

using nlohmann::json;

// Used both for the level file and for the wrap in After, which must agree.
constexpr int kLevels = 3;

// The defaults describe a fresh data folder before its first start, which is why logins begins at
// 0 and the first start makes it 1.
struct Stored {
    int level = 1;
    int sound = 1;
    int notify = 1;
    int logins = 0;
    bool operator==(const Stored&) const = default;
};

// Lets gtest print the values when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Stored& s) {
    return out << "{level " << s.level << ", sound " << s.sound << ", notify " << s.notify << ", logins " << s.logins
               << "}";
}

Stored FromDump(const json& d) {
    const json& p = d.at("prefs");
    // The order must follow the fields of Stored. All four are int, so a swapped pair would still
    // compile. at() throws when a key is missing.
    return {p.at("CurrentLevel").get<int>(), p.at("Sound").get<int>(), p.at("Notify").get<int>(),
            p.at("LoginTimes").get<int>()};
}

// Each round of play writes exactly one stored value.
enum class Round { Win, Sound, Notify };

std::string Script(Round r) {
    switch (r) {
        // The win is on show for 0.8 s before the result; the dump comes after it.
        case Round::Win: return "swipe right\nwait 1.2\ndump\n";
        case Round::Sound: return "tap Set\nwait 0.5\ntap Sound\ntap Close\nwait 0.5\ndump\n";
        default: return "tap Set\nwait 0.5\ntap Notification\ntap Close\nwait 0.5\ndump\n";
    }
}

// The test's own model of a round, kept in step with Script: a win moves one level on, and the
// other two flip a switch.
Stored After(Stored s, Round r) {
    switch (r) {
        // After the last level play starts over: 1 gives 2, 2 gives 3, and 3 gives 3 % 3 + 1 = 1.
        case Round::Win: s.level = s.level % kLevels + 1; break;
        case Round::Sound: s.sound = s.sound == 0 ? 1 : 0; break;
        default: s.notify = s.notify == 0 ? 1 : 0; break;
    }
    return s;
}

// Day 0 is 1 May, so the result is a real date for 0 to 30. The kill test uses 0 to 3.
std::string Day(int day) {
    char text[32];
    std::snprintf(text, sizeof text, "2026-05-%02dT10:00:00", 1 + day);
    return text;
}

TEST(Faults, AKillAtAnyMomentKeepsTheLastValuesWritten) {
    const unsigned seed = static_cast<unsigned>(std::random_device{}());
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    const std::string data = FreshFolder("data");
    const std::string levels = WriteFile(data + "/levels.txt", OneSwipeLevelText(kLevels));

    Stored expected;
    // The killed round may or may not have written its value before the kill.
    bool killedRoundUnseen = false;
    Stored orAfterTheKilledRound;
    // How long each kind of round took last, so that kills spread over the whole round.
    int64_t roundMicros[3] = {20000, 20000, 60000};
    int lastDay = -1, killedMidRound = 0;
    constexpr int kSessions = 12;
    for (int session = 0; session < kSessions; ++session) {
        SCOPED_TRACE("session " + std::to_string(session));
        const int day = session / 3;  // a new day every third start
        if (day != lastDay) {
            ++expected.logins;
            ++orAfterTheKilledRound.logins;
        }
        lastDay = day;
        LiveGame game(data, {"--levels", levels, "--now", Day(day), "--seed", std::to_string(session)});
        const json start = game.Dump();
        ASSERT_TRUE(start.contains("prefs")) << game.Err();
        const Stored found = FromDump(start);
        if (!killedRoundUnseen || found != orAfterTheKilledRound) {
            EXPECT_EQ(found, expected) << "the stored values are not the last ones written";
        }
        expected = found;
        killedRoundUnseen = false;
        EXPECT_EQ(start["errors"], 0) << "a kill left a damaged store or schedule:\n" << game.Err();

        int adsShown = start["ads"]["shown"].get<int>();
        std::string prefix;
        bool onPlay = false;  // a session opens on the start screen
        const int rounds = static_cast<int>(rng() % 3);
        for (int i = 0; i <= rounds; ++i) {
            const Round r = static_cast<Round>(rng() % 3);
            const bool kill = i == rounds;
            const auto sent = std::chrono::steady_clock::now();
            if (r == Round::Win && !onPlay) prefix += "tap Play\n";
            game.Send(prefix + Script(r));
            prefix.clear();
            if (kill) {
                // Anywhere from before the game reads the lines to after its dump.
                std::uniform_int_distribution<int64_t> delay(0, roundMicros[static_cast<int>(r)] * 5 / 4);
                std::this_thread::sleep_for(std::chrono::microseconds(delay(rng)));
                game.Kill();
                if (!game.Drain().empty()) {
                    expected = After(expected, r);
                } else {
                    ++killedMidRound;
                    killedRoundUnseen = true;
                    orAfterTheKilledRound = After(expected, r);
                }
                break;
            }
            const auto dump = game.NextDump();
            ASSERT_TRUE(dump) << game.Err();
            roundMicros[static_cast<int>(r)] =
                std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - sent).count();
            expected = After(expected, r);
            ASSERT_EQ(FromDump(*dump), expected);
            onPlay = onPlay && r != Round::Win;
            if (r == Round::Win) {
                // TAP TO NEXT starts the next level, and every second time an interstitial
                // with it; the next round closes that first.
                game.Send("tap Play\n");
                const json next = game.Dump();
                if (next["ads"]["shown"].get<int>() > adsShown) prefix = "tap AdClose\n";
                adsShown = next["ads"]["shown"].get<int>();
                onPlay = true;
            }
        }
    }
    LiveGame last(data, {"--levels", levels, "--now", Day(lastDay)});
    const Stored found = FromDump(last.Dump());
    EXPECT_TRUE(found == expected || (killedRoundUnseen && found == orAfterTheKilledRound)) << found;
    EXPECT_EQ(last.Finish(), 0);
    std::printf("%d of %d kills landed before the killed round's dump\n", killedMidRound, kSessions);
}

// Fills the disk up to the last byte.
void Fill(const std::string& file) {
    std::FILE* f = std::fopen(file.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // Without a buffer each write goes straight to the file, so a full disk shows up in the very
    // call that meets it.
    std::setvbuf(f, nullptr, _IONBF, 0);
    const std::string block(512, 'x');
    // Whole blocks fill most of the disk, and the single bytes that follow use up what is too
    // small for another block.
    while (std::fwrite(block.data(), 1, block.size(), f) == block.size()) {
    }
    while (std::fputc('x', f) != EOF) {
    }
    std::fclose(f);
}

constexpr const char* kWinAndMute =
    "dump\ntap Play\nswipe right\nwait 0.2\ndump\ntap Set\nwait 0.5\ntap Sound\ntap Close\nwait 0.5\ndump\n";

TEST(Faults, AFullDiskKeepsTheGameRunningAndLosesNothingStored) {
    const std::string data = FreshFolder("disk");
    // Room for the store, its write-ahead log and its index, until Fill takes the rest.
    TmpfsMount disk(data, "size=1m");
    if (!disk.mounted()) GTEST_SKIP() << disk.error() << ": a full disk needs a small file system of its own";
    // The level file lives outside the small disk, so it takes no room there and stays readable
    // whatever happens to the disk.
    const std::string levels = WriteFile(FreshFolder("levels") + "/levels.txt", OneSwipeLevelText(kLevels));

    const GameRun before = RunGame("tap Play\nswipe right\nwait 0.2\ndump\n", data,
                                   {"--levels", levels, "--now", "2026-06-01T10:00:00"});
    ASSERT_EQ(before.exitCode, 0) << before.err;
    ASSERT_EQ(FromDump(before.dumps.back()), (Stored{2, 1, 1, 1}));

    Fill(data + "/filler");
    // The next day: the login count, the reminders, a win and the sound switch all write.
    const GameRun full = RunGame(kWinAndMute, data, {"--levels", levels, "--now", "2026-06-02T10:00:00"});
    EXPECT_EQ(full.exitCode, 0) << full.err;
    ASSERT_EQ(full.dumps.size(), 3u) << full.err;
    // In memory the run goes on consistently.
    EXPECT_EQ(FromDump(full.dumps[0]), (Stored{2, 1, 1, 2}));
    // Counted on from the stored values: the win takes level 2 to 3, the switch takes sound from 1
    // to 0, and the new day makes it two logins.
    EXPECT_EQ(FromDump(full.dumps[2]), (Stored{3, 0, 1, 2}));
    EXPECT_EQ(full.dumps[2]["screens"][0], "UIStart");
    EXPECT_GT(full.dumps[2]["errors"].get<int>(), 0);
    EXPECT_NE(full.err.find("preferences: cannot store"), std::string::npos) << full.err;
    // The reason may come from the store or from the system, and the two word it differently.
    EXPECT_TRUE(full.err.find("full") != std::string::npos || full.err.find("No space left") != std::string::npos)
        << full.err;

    // Still full: what was stored before is all there, nothing was moved aside.
    const GameRun still = RunGame("dump\n", data, {"--levels", levels, "--now", "2026-06-02T11:00:00"});
    ASSERT_EQ(still.exitCode, 0) << still.err;
    const Stored kept = FromDump(still.dumps.at(0));
    // The win to level 3 and the muted sound existed only in the memory of the run before, so this
    // start finds the older values again.
    EXPECT_EQ(kept.level, 2);
    EXPECT_EQ(kept.sound, 1);
    EXPECT_EQ(still.dumps[0]["prefs"]["LastLoginDay"], "2026_6_2") << "this start's own value, kept in memory";
    // A failed write must not make the game take its store for a damaged one and set it aside
    // under another name.
    for (const auto& entry : std::filesystem::directory_iterator(data)) {
        EXPECT_EQ(entry.path().filename().string().find(".corrupt"), std::string::npos) << entry.path();
    }

    // Space again: the writes go through and stay.
    std::filesystem::remove(data + "/filler");
    const GameRun freed = RunGame(kWinAndMute, data, {"--levels", levels, "--now", "2026-06-02T12:00:00"});
    ASSERT_EQ(freed.exitCode, 0) << freed.err;
    // Play starts from the stored level 2 with sound on, so the same win and switch lead to the
    // values the full-disk run had only in memory.
    EXPECT_EQ(FromDump(freed.dumps.back()), (Stored{3, 0, 1, 2}));
    // Nothing is played and the day is the same, so these values can only have been read from the
    // disk.
    const GameRun after = RunGame("dump\n", data, {"--levels", levels, "--now", "2026-06-02T13:00:00"});
    EXPECT_EQ(FromDump(after.dumps.at(0)), (Stored{3, 0, 1, 2}));
    EXPECT_EQ(after.dumps[0]["errors"], 0) << after.err;
}

TEST(Faults, AReadOnlyDataFolderKeepsTheGameRunningAndLosesNothingStored) {
    const std::string data = FreshFolder("readonly");
    TmpfsMount disk(data, "size=4m");
    if (!disk.mounted()) GTEST_SKIP() << disk.error() << ": a read-only folder needs a file system of its own for root";
    const std::string levels = WriteFile(FreshFolder("levels") + "/levels.txt", OneSwipeLevelText(kLevels));

    const GameRun before = RunGame(kWinAndMute, data, {"--levels", levels, "--now", "2026-07-01T10:00:00"});
    ASSERT_EQ(before.exitCode, 0) << before.err;
    // One win takes level 1 to 2 and the switch turns the sound off, which leaves 0 as the stored
    // sound.
    ASSERT_EQ(FromDump(before.dumps.back()), (Stored{2, 0, 1, 1}));
    const std::string schedule = data + "/notifications.json";
    std::ifstream scheduleIn(schedule);
    // The bytes are kept to compare later. The next run starts on a new day, when the reminders
    // are due to be renewed and the file would be rewritten.
    const std::string scheduleBefore((std::istreambuf_iterator<char>(scheduleIn)), {});

    ASSERT_TRUE(disk.SetReadOnly(true)) << disk.error();
    const GameRun ro = RunGame(kWinAndMute, data, {"--levels", levels, "--now", "2026-07-02T10:00:00"});
    EXPECT_EQ(ro.exitCode, 0) << ro.err;
    ASSERT_EQ(ro.dumps.size(), 3u) << ro.err;
    EXPECT_EQ(FromDump(ro.dumps[0]), (Stored{2, 0, 1, 2})) << "the stored values are read";
    // The stored sound was 0, so this time the same switch turns it on; the level goes from 2 to
    // 3.
    EXPECT_EQ(FromDump(ro.dumps[2]), (Stored{3, 1, 1, 2})) << "and the run goes on in memory";
    EXPECT_GT(ro.dumps[2]["errors"].get<int>(), 0);
    EXPECT_NE(ro.err.find("preferences: cannot store"), std::string::npos) << ro.err;
    EXPECT_NE(ro.err.find("read"), std::string::npos) << "the reason names the read-only store: " << ro.err;

    ASSERT_TRUE(disk.SetReadOnly(false)) << disk.error();
    std::ifstream scheduleAfter(schedule);
    // Byte for byte the same, so the attempt to renew the reminders neither emptied nor replaced
    // the file.
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(scheduleAfter)), {}), scheduleBefore);
    // The clock goes back to 1 July, the day of the last successful write. The start then adds no
    // login, and the dump shows exactly what was stored: level 2, sound 0, one login.
    const GameRun after = RunGame("dump\n", data, {"--levels", levels, "--now", "2026-07-01T11:00:00"});
    ASSERT_EQ(after.exitCode, 0) << after.err;
    EXPECT_EQ(FromDump(after.dumps.at(0)), (Stored{2, 0, 1, 1}));
    EXPECT_EQ(after.dumps[0]["errors"], 0) << after.err;
}

// When the run's changes cannot be stored (here every file write fails, as on a full disk)
// the player is told once, briefly, on screen: the dump's `notice` is its text while it
// shows, and null before, after and in a run that stores everything.
TEST(Faults, ProgressThatCannotBeSavedIsToldToThePlayerOnceAndBriefly) {
    const std::string data = FreshFolder("unsaved");
    const std::string levels = WriteFile(FreshFolder("levels") + "/levels.txt", OneSwipeLevelText(kLevels));
    const GameRun before = RunGame("tap Play\nswipe right\nwait 0.2\ndump\n", data,
                                   {"--levels", levels, "--now", "2026-06-01T10:00:00"});
    ASSERT_EQ(before.exitCode, 0) << before.err;
    EXPECT_EQ(before.dumps.at(0)["notice"], nullptr);

    const std::string script = WriteFile(FreshFolder("script") + "/run.script",
                                         "dump\ntap Play\nswipe right\nwait 0.2\ndump\nwait 5\ndump\n"
                                         "tap Play\nswipe right\nwait 0.2\ndump\n");
    // Only the game is limited: its dumps go through a pipe to a writer that is not.
    const std::string game = std::string(TUMBLO_BIN_DIR) + "/tumblo3d";
    const GameRun full = RunProgram(
        "/bin/sh", {"-c", "(trap '' XFSZ; ulimit -f 0; exec " + game + " --headless --script " + script + " --data-dir " +
                              data + " --levels " + levels + " --now 2026-06-02T10:00:00) | cat"});
    ASSERT_EQ(full.exitCode, 0) << full.err;
    ASSERT_EQ(full.dumps.size(), 4u) << full.err;
    const std::string told = "Progress can't be saved right now";
    EXPECT_EQ(full.dumps[0]["notice"], told) << "the day's login count could not be stored";
    EXPECT_EQ(full.dumps[0]["level"], 2);
    EXPECT_EQ(full.dumps[1]["notice"], told);
    EXPECT_EQ(full.dumps[1]["level"], 3) << "the run goes on in memory";
    EXPECT_EQ(full.dumps[2]["notice"], nullptr) << "brief";
    EXPECT_EQ(full.dumps[3]["notice"], nullptr) << "once a run";
    EXPECT_EQ(full.dumps[3]["level"], kLevels > 3 ? 4 : 1);
}

}  // namespace
}  // namespace tumblo::test
