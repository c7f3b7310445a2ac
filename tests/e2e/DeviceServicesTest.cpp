// Login counting, reminders and advert pacing as the player meets them across runs.
#include <gtest/gtest.h>

#include "GameProcess.h"

namespace tumblo::test {
namespace {

// Calling back() on an empty vector is undefined, so a run without dumps is recorded as a failure
// here and yields an empty object instead.
nlohmann::json LastDump(const GameRun& run) {
    EXPECT_FALSE(run.dumps.empty()) << run.err;
    return run.dumps.empty() ? nlohmann::json::object() : run.dumps.back();
}

TEST(Login, CountsCalendarDaysAcrossRuns) {
    const std::string data = FreshFolder("data");
    struct Case {
        const char* now;
        int loginTimes;
        const char* lastDay;
    };
    // The cases share one data folder and must run in this order, as each builds on the count the
    // one before left behind: 1, 1, 2, 3. The expected day strings carry no leading zeros.
    const Case cases[] = {
        {"2026-01-05T10:00:00", 1, "2026_1_5"},
        {"2026-01-05T23:59:00", 1, "2026_1_5"},  // same day: unchanged
        {"2026-01-08T09:00:00", 2, "2026_1_8"},  // days skipped count once
        {"2026-12-25T00:00:01", 3, "2026_12_25"},
    };
    for (const Case& c : cases) {
        const GameRun run = RunGame("dump\n", data, {"--now", c.now});
        // ASSERT ends the test at the first failed run, because the later counts depend on it.
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const auto dump = LastDump(run);
        EXPECT_EQ(dump["prefs"]["LoginTimes"], c.loginTimes) << c.now;
        EXPECT_EQ(dump["prefs"]["LastLoginDay"], c.lastDay) << c.now;
    }
}

TEST(Reminders, TheSixAreRenewedAtTheFirstStartOfTheDay) {
    const std::string data = FreshFolder("data");
    const GameRun run = RunGame("dump\n", data, {"--now", "2026-02-10T08:00:00", "--seed", "3"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto notes = LastDump(run)["notifications"];
    // The size must hold before the loop and the checks below index up to 5.
    ASSERT_EQ(notes.size(), 6u);
    // Delays by position, with ids counting up from 2001. So notes[4] is id 2005, due in 7 days,
    // and notes[5] is id 2006, due in 14.
    const int delays[] = {1, 2, 3, 4, 7, 14};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(notes[i]["id"], 2001 + i);
        EXPECT_EQ(notes[i]["delay_days"], delays[i]);
        EXPECT_EQ(notes[i]["ticker"], "Tumblo 3D");
        EXPECT_EQ(notes[i]["title"], "Tumblo 3D");
    }
    EXPECT_EQ(notes[4]["text"], "It's been a long time! A new puzzle is waiting for you!");
    EXPECT_EQ(notes[5]["text"], "Whatever the weather is, Tumblo 3D are always waiting here!");

    // The schedule lives in the data folder: a later run the same day still sees it.
    const GameRun again = RunGame("dump\n", data, {"--now", "2026-02-10T20:00:00"});
    // The count stays at 6 rather than growing to 12, so a second start on the same day must not
    // add another set.
    EXPECT_EQ(LastDump(again)["notifications"].size(), 6u);
}

// A damaged schedule, looked at by every dump, is one fault: logged once, counted once,
// with either bridge.
TEST(Reminders, ADamagedScheduleIsLoggedOnceHoweverOftenDumpLooks) {
    // The empty argument list runs the default bridge; the Java one joins only in builds that have
    // JNI.
    std::vector<std::vector<std::string>> bridges{{}};
#ifdef TUMBLO_HAVE_JNI
    bridges.push_back({"--java-bridge"});
#endif
    for (const auto& bridge : bridges) {
        SCOPED_TRACE(bridge.empty() ? "native stand-in" : "Java class");
        const std::string data = FreshFolder("data");
        // This run uses up the first start of the day. Without it the next run would renew the
        // reminders and overwrite the damaged file before any dump looked at it.
        ASSERT_EQ(RunGame("dump\n", data, {"--now", "2026-02-10T08:00:00"}).exitCode, 0);
        // The id is 2^32 + 2001. The file is valid JSON, but the number does not fit in 32 bits
        // and would turn into the ordinary id 2001 if it were cut down.
        WriteFile(data + "/notifications.json", "{\"pending\":[{\"id\":4294969297}]}");
        std::vector<std::string> args{"--now", "2026-02-10T09:00:00"};  // the same day: no re-plan repairs it
        args.insert(args.end(), bridge.begin(), bridge.end());
        const GameRun run = RunGame("dump\nwait 0.1\ndump\ndump\n", data, args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        ASSERT_EQ(run.dumps.size(), 3u);
        for (const auto& dump : run.dumps) {
            // The count must be 1 in all three dumps, not 1, 2, 3, and the list is reported as
            // empty rather than missing.
            EXPECT_EQ(dump["errors"], 1);
            EXPECT_EQ(dump["notifications"], nlohmann::json::array());
        }
        size_t logged = 0;
        // Each search starts one character after the last hit, so every occurrence in the log is
        // counted, even two on one line.
        for (size_t at = run.err.find("cannot be read"); at != std::string::npos; at = run.err.find("cannot be read", at + 1)) {
            ++logged;
        }
        EXPECT_EQ(logged, 1u) << run.err;
    }
}

// Tiny levels, each won by one swipe right.
std::string OneSwipeLevels(const std::string& folder) {
    // Each level is a start cell at 0-0 with a single further cell to its right, so one swipe
    // right covers it all.
    return WriteFile(folder + "/tiny.txt", "2\t1\t0-0-2_1-0-0\n2\t1\t0-0-2_1-0-0\n2\t1\t0-0-2_1-0-0\n");
}

// The interstitial is asked for when the player taps TAP TO NEXT after a win (the next
// level starts behind it), every second time within 30 s; never over the win itself.
TEST(Ads, EverySecondWinTriesAnInterstitial) {
    const std::string data = FreshFolder("data");
    const std::string script =
        "wait 1.5\ndump\n"
        "tap Play\nswipe right\nwait 1\ndump\n"  // first win: its result, no advert
        "tap Play\nswipe right\nwait 1\ndump\n"  // TAP TO NEXT once: no advert; second win
        "tap Play\ndump\n"                       // TAP TO NEXT again: the advert, level 3 behind it
        "swipe right\ndump\n"                    // the advert swallows the swipe
        "tap AdClose\nwait 1\ndump\n";
    const GameRun run = RunGame(script, data, {"--levels", OneSwipeLevels(data)});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.dumps.size(), 6u);
    EXPECT_EQ(run.dumps[0]["ads"], (nlohmann::json{{"banner", true},
                                                    {"loads", 1},
                                                    {"shown", 0},
                                                    {"rewarded_ready", true},
                                                    {"rewarded_shown", 0}}));
    EXPECT_EQ(run.dumps[1]["screens"][0], "UIStart");
    EXPECT_EQ(run.dumps[1]["ads"]["shown"], 0);
    EXPECT_EQ(run.dumps[2]["screens"][0], "UIStart");
    EXPECT_EQ(run.dumps[2]["ads"]["shown"], 0);
    EXPECT_EQ(run.dumps[3]["ads"]["shown"], 1);
    EXPECT_EQ(run.dumps[3]["screens"][0], "UIPlay");
    EXPECT_EQ(run.dumps[3]["level"], 3);
    EXPECT_EQ(run.dumps[4]["swipes"], 0);
    EXPECT_EQ(run.dumps[4]["block"], nlohmann::json::array({0, 0}));
    EXPECT_EQ(run.dumps[5]["ads"]["loads"], 2);  // the next advert was asked for 0.5 s later
    EXPECT_EQ(run.dumps[5]["screens"][0], "UIPlay");
}

TEST(Ads, ThirtySecondsOfWaitingAllowTheFirstAttempt) {
    const std::string data = FreshFolder("data");
    const std::string script = "wait 1.5\ntap Play\nwait 31\nswipe right\nwait 1\ndump\ntap Play\ndump\n";
    const GameRun run = RunGame(script, data, {"--levels", OneSwipeLevels(data)});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.dumps.size(), 2u);
    EXPECT_EQ(run.dumps[0]["ads"]["shown"], 0);
    EXPECT_EQ(run.dumps[0]["level"], 2);
    EXPECT_EQ(run.dumps[1]["ads"]["shown"], 1);
}

// A rewarded video (the hint's) is no interstitial: it neither counts as one nor moves the
// interstitials' pacing.
TEST(Ads, ARewardedVideoIsNotCountedAsAnInterstitial) {
    const std::string data = FreshFolder("data");
    const std::string script =
        "wait 1.5\ntap Play\ntap Hint\nwait 5.5\ndump\n"
        "swipe right\nwait 1\ntap Play\ndump\n";  // the first TAP TO NEXT: still no advert
    const GameRun run = RunGame(script, data, {"--levels", OneSwipeLevels(data)});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.dumps.size(), 2u);
    EXPECT_EQ(run.dumps[0]["ads"]["rewarded_shown"], 1);
    EXPECT_EQ(run.dumps[0]["ads"]["shown"], 0);
    EXPECT_EQ(run.dumps[1]["ads"]["shown"], 0);
    EXPECT_EQ(run.dumps[1]["level"], 2);
}

}  // namespace
}  // namespace tumblo::test
