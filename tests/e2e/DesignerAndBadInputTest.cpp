// The level designer's flow, and what the program does with bad input.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "GameProcess.h"

namespace tumblo::test {
namespace {

namespace fs = std::filesystem;

// With no newline in the text, find gives npos and substr returns the whole string, so one-line
// and empty output both work.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// Round trip: one process records a board and stores it, and a second process loads that file as
// its whole catalogue and wins it.
TEST(Designer, RecordStoreAndPlayTheStoredFileBack) {
    const std::string data = FreshFolder("data");
    // Each line is width, height and cells as x-y-type, split by tabs. Type 2 is the start cell
    // and 0 is open floor. All six cells are open here, so whatever the swipe misses shows up in
    // the stored file.
    const std::string levels = WriteFile(data + "/open.txt",
                                         "3\t2\t0-0-2_1-0-0_2-0-0_0-1-0_1-1-0_2-1-0\n");
    const std::string script =
        "tap Play\nswipe right\nwait 0.5\ntap AddLevel\ntap StoreLevel\ndump\n";
    const GameRun run = RunGame(script, data, {"--designer", "--levels", levels, "--now", "2026-07-14T09:05:03"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.dumps.size(), 1u);
    EXPECT_EQ(run.dumps[0]["recorded"], 1);

    // The name comes from the --now clock as day_hour_minute_second without zero padding: 14 July
    // 09:05:03 gives 14_9_5_3. Fixing the clock is what makes the path predictable.
    const std::string stored = data + "/Game/Editor/Data/14_9_5_3.txt";
    ASSERT_TRUE(fs::exists(stored)) << "no recorded file at " << stored;
    std::ifstream in(stored);
    std::string line;
    std::getline(in, line);
    // The swipe right from 0-0 covers 1-0 and 2-0, which stay type 0. The row at y 1 was never
    // reached, so its three cells are stored as type 1.
    EXPECT_EQ(line, "3\t2\t0-0-2_1-0-0_2-0-0_0-1-1_1-1-1_2-1-1");

    // The stored file lies under the first data folder, so this second folder has to be a separate
    // one for the file to still be there.
    const GameRun back = RunGame("dump\ntap Play\nswipe right\nwait 1\ndump\n", FreshFolder("data"),
                                 {"--levels", stored});
    ASSERT_EQ(back.exitCode, 0) << back.err;
    EXPECT_EQ(back.dumps[0]["levels"], 1);
    // Only the start cell and the two swept cells count; the three cells of type 1 do not, or the
    // target would be 6.
    EXPECT_EQ(back.dumps[0]["target"], 3);
    EXPECT_EQ(back.dumps[1]["screens"][0], "UIStart");  // the recorded swipe solves it
}

TEST(Designer, TheDesignButtonsAreHiddenFromPlayers) {
    const GameRun run = RunGame("tap Play\ntap AddLevel\n", FreshFolder("data"));
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("script line 2: tap: no shown object is named \"AddLevel\""), std::string::npos) << run.err;
}

// Exit code 2 stands for a bad option or script, 1 for a level file that cannot be used.
TEST(BadInput, CommandLineAndScriptErrorsNameTheProblem) {
    const std::string data = FreshFolder("data");
    struct Case {
        std::vector<std::string> args;
        std::string script;
        int exitCode;
        std::string message;
    };
    const std::string missing = data + "/no-such-levels.txt";
    const std::string empty = WriteFile(data + "/empty.txt", "");
    // The "swipe up" case is well formed and fails only when run, because the game opens on a
    // screen without a swipe area.
    const std::vector<Case> cases = {
        {{"--bogus"}, "dump\n", 2, "unknown option \"--bogus\""},
        {{"--seed", "x"}, "dump\n", 2, "--seed"},
        {{"--now", "2026-13-01T00:00:00"}, "dump\n", 2, "--now"},
        {{"--now", "0000-01-01T00:00:00"}, "dump\n", 2, "--now takes a year from 1 to 9999"},
        {{}, "dump\nswip up\n", 2, "script line 2: unknown command \"swip\""},
        {{}, "wait soon\n", 2, "script line 1: wait"},
        {{}, "swipe up\n", 2, "script line 1: swipe: no swipe area is shown"},
        {{}, "screenshot shot.png\n", 2, "script line 1: screenshot"},
        {{"--levels", missing}, "dump\n", 1, missing},
        {{"--levels", empty}, "dump\n", 1, empty},
    };
    for (const Case& c : cases) {
        const GameRun run = RunGame(c.script, data, c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.message << "\n" << run.err;
        const std::string first = FirstLine(run.err);
        EXPECT_NE(first.find(c.message), std::string::npos) << "stderr: " << run.err;
        // In the "swip up" case a valid dump comes before the bad line, so empty output also shows
        // that the script was checked before it ran.
        EXPECT_TRUE(run.out.empty()) << run.out;  // nothing but dumps on standard output
    }
}

TEST(BadInput, ALevelFileThatStopsParsingPlaysTheLevelsBeforeIt) {
    const std::string data = FreshFolder("data");
    // The third line has "x" where a number belongs. The fourth is valid again but must not be
    // played, so the count is 2, not 3.
    const std::string levels =
        WriteFile(data + "/partial.txt", "2\t1\t0-0-2_1-0-0\n2\t1\t0-0-2_1-0-0\n2\t1\t0-x-2\n2\t1\t0-0-2_1-0-0\n");
    const GameRun run = RunGame("dump\n", data, {"--levels", levels});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.dumps[0]["levels"], 2);
    EXPECT_EQ(run.dumps[0]["errors"], 1);
    EXPECT_NE(run.err.find("partial.txt:3: "), std::string::npos) << run.err;
}

TEST(BadInput, AnUnusableDataFolderKeepsTheGameRunning) {
    const std::string base = FreshFolder("data");
    const std::string blocker = WriteFile(base + "/not-a-folder", "x");
    // A data folder below a regular file can never be created, even by root.
    const GameRun run = RunGame("tap Play\nswipe right\nwait 1\ndump\n", blocker + "/tumblo", {});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.dumps.size(), 1u);
    EXPECT_EQ(run.dumps[0]["screens"][0], "UIPlay");
    // Only a lower bound, since the number of failed writes is not what this test fixes.
    EXPECT_GE(run.dumps[0]["errors"].get<int>(), 1);
    EXPECT_FALSE(run.err.empty());
}

TEST(Progress, StoredValuesSurviveARestart) {
    const std::string data = FreshFolder("data");
    // The levels differ in size so the target helps tell them apart: levels 1 and 2 have two
    // cells, level 3 has three.
    const std::string levels = WriteFile(data + "/tiny.txt", "2\t1\t0-0-2_1-0-0\n2\t1\t0-0-2_1-0-0\n3\t1\t0-0-2_1-0-0_2-0-0\n");
    const GameRun first = RunGame("tap Play\nswipe right\nwait 1\ndump\n", data, {"--levels", levels});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(first.dumps[0]["level"], 2);
    const GameRun second = RunGame("dump\n", data, {"--levels", levels});
    // The second process shares only the data folder and the level file with the first, so level 2
    // must have come from disk.
    EXPECT_EQ(second.dumps[0]["level"], 2);
    EXPECT_EQ(second.dumps[0]["target"], 2);
}

}  // namespace
}  // namespace tumblo::test

namespace tumblo::test {
namespace {

TEST(BadInput, AFolderIsNoLevelFile) {
    const std::string data = FreshFolder("data");
    const GameRun run = RunGame("dump\n", data, {"--levels", data});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("it is a folder"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace tumblo::test
