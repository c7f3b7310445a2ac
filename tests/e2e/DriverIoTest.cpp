// What the driver does when its own input or output fails: nothing is reported as a
// success that was not one, and a bad script costs no run.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <thread>

#include "GameProcess.h"
#include "support/ScopedEnv.h"

namespace tumblo::test {
namespace {

namespace fs = std::filesystem;

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }
// The full path is needed because these tests start the program through RunProgram and pass their
// own mode, script and data folder.
const std::string kGame = std::string(TUMBLO_BIN_DIR) + "/tumblo3d";

TEST(DriverOutput, OutputThatCannotBeWrittenExitsOneNamingTheTarget) {
    const std::string shots = FreshFolder("shots");
    struct Case {
        const char* name;
        std::string mode;
        std::string script;
        Stdout stdoutTo;
        std::string message;
    };
    // A file size limit makes any write past it fail as a full disk would (EFBIG). The log
    // is kept out of the way: its writes are allowed to fail, the user's output is not.
    const std::vector<Case> cases = {
        {"dump to a full disk", "--headless", "dump\n", {false, 0}, "cannot write standard output"},
        {"dump to a closed output", "--headless", "dump\n", {true, -1}, "cannot write standard output"},
        {"screenshot to a full disk", "--offscreen", "screenshot " + shots + "/shot.png\n", {false, 4096},
         shots + "/shot.png"},
    };
    for (const Case& c : cases) {
        const std::string script = WriteFile(FreshFolder("script") + "/run.script", c.script);
        const GameRun run =
            RunProgram(kGame, {c.mode, "--script", script, "--data-dir", FreshFolder("data")}, c.stdoutTo);
        // Exit code 1, not 2: the script itself is valid and only its output failed.
        EXPECT_EQ(run.exitCode, 1) << c.name << "\n" << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.name << ": " << run.err;
    }
    // Checked after the loop, once the screenshot case has hit its limit partway through the file.
    EXPECT_FALSE(fs::exists(shots + "/shot.png")) << "a truncated picture was left behind";
}

TEST(DriverInput, AScriptThatCannotBeReadFailsBeforeAnythingIsWritten) {
    const std::string folder = FreshFolder("scripts");
    struct Case {
        const char* name;
        std::string script;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"a folder", folder, "it is a folder"},
        {"a missing file", folder + "/none.script", "none.script"},
        {"a line over the limit", WriteFile(folder + "/long.script", "dump\n" + std::string(70000, 'x') + "\n"),
         "script line 2: longer than the limit"},
    };
    for (const Case& c : cases) {
        const std::string data = FreshFolder("data");
        const GameRun run = RunProgram(kGame, {"--headless", "--script", c.script, "--data-dir", data});
        EXPECT_EQ(run.exitCode, 2) << c.name << "\n" << run.err;
        EXPECT_NE(FirstLine(run.err).find(c.message), std::string::npos) << c.name << ": " << run.err;
        // The first newline must also be the last character, which means exactly one line. Empty
        // text would pass as well, since npos equals 0 - 1, but the message check above has
        // already failed on it.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << c.name << ": one line, not " << run.err;
        // A fresh data folder that is still empty shows the script was refused before the store or
        // the schedule was touched.
        EXPECT_TRUE(fs::is_empty(data)) << c.name << ": the run wrote to its data folder first";
    }
}

// /dev/zero never ends and never contains a newline, so only a limit on the size can stop the
// read.
TEST(DriverInput, AnEndlessLevelFileIsRefusedNamingTheFileAndTheLimit) {
    const std::string script = WriteFile(FreshFolder("script") + "/run.script", "dump\n");
    const GameRun run =
        RunProgram(kGame, {"--headless", "--script", script, "--data-dir", FreshFolder("data"), "--levels", "/dev/zero"});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(FirstLine(run.err).find("/dev/zero"), std::string::npos) << run.err;
    EXPECT_NE(FirstLine(run.err).find("64 MB"), std::string::npos) << run.err;
    EXPECT_TRUE(run.dumps.empty());
}

TEST(DriverInput, ALevelFileIsReadOnceSoAPipeWorks) {
    const std::string folder = FreshFolder("fifo");
    const std::string fifo = folder + "/levels.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening a FIFO for writing blocks until someone opens it for reading. RunProgram waits for
    // the game to end, so writing from this thread first would hang; the writer needs a thread of
    // its own.
    std::thread writer([&] {
        std::ofstream out(fifo);
        out << "3\t2\t0-0-2_1-0-0_2-0-0_0-1-0_1-1-0_2-1-0\n4\t1\t0-0-2_1-0-0_2-0-0_3-0-0\n";
    });
    const std::string script = WriteFile(folder + "/run.script", "dump\n");
    const GameRun run =
        RunProgram(kGame, {"--headless", "--script", script, "--data-dir", FreshFolder("data"), "--levels", fifo});
    // The join comes before the first ASSERT, which may return from the test: destroying a thread
    // that is still joinable ends the whole program.
    writer.join();
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.dumps.size(), 1u);
    EXPECT_EQ(run.dumps[0]["levels"], 2);
    // All six cells of the first level count, as none is marked with 1. The second level would
    // give 4.
    EXPECT_EQ(run.dumps[0]["target"], 6);
}

// A regular file is checked whole before anything runs and then run, read twice in flat
// memory; a pipe runs as it is read, so an endless one ends at its quit; a byte-order mark
// is no part of line 1; standard input that cannot be read is exit 2, as a file is; help
// that cannot be written is a failed run.
TEST(DriverInput, ScriptsAreCheckedWholeWhenTheyCanBeAndRunAsTheyArriveOtherwise) {
    const std::string folder = FreshFolder("streams");
    {
        const std::string script = WriteFile(folder + "/bom.script", "\xEF\xBB\xBF" "dump\n");
        const GameRun run = RunProgram(kGame, {"--headless", "--script", script, "--data-dir", FreshFolder("data")});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.dumps.size(), 1u);
    }
    {
        const std::string script = WriteFile(folder + "/late.script", "dump\nswip up\n");
        const GameRun run = RunProgram(kGame, {"--headless", "--script", script, "--data-dir", FreshFolder("data")});
        EXPECT_EQ(run.exitCode, 2) << run.err;
        EXPECT_TRUE(run.dumps.empty()) << "a regular file runs only once every line parses";
    }
    // An endless pipe: lines keep coming after the quit, until the game closes its end.
    const std::string fifo = folder + "/endless.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::signal(SIGPIPE, SIG_IGN);
    std::thread writer([&] {
        const int out = ::open(fifo.c_str(), O_WRONLY);
        if (out < 0) return;
        std::string chunk;
        for (int i = 0; i < 20000; ++i) chunk += "wait 0\n";
        std::string head = chunk + "dump\nquit\n";
        bool open = ::write(out, head.data(), head.size()) > 0;
        while (open) open = ::write(out, chunk.data(), chunk.size()) > 0;
        ::close(out);
    });
    const GameRun piped = RunProgram(kGame, {"--headless", "--script", fifo, "--data-dir", FreshFolder("data")});
    writer.join();
    EXPECT_EQ(piped.exitCode, 0) << piped.err;
    EXPECT_EQ(piped.dumps.size(), 1u);

    const GameRun folderIn =
        RunProgram("/bin/sh", {"-c", kGame + " --headless --script - --data-dir " + FreshFolder("data") + " < /"});
    EXPECT_EQ(folderIn.exitCode, 2) << folderIn.err;
    EXPECT_NE(folderIn.err.find("cannot read script -"), std::string::npos) << folderIn.err;

    const GameRun help = RunProgram("/bin/sh", {"-c", kGame + " --help > /dev/full"});
    EXPECT_EQ(help.exitCode, 1) << help.err;
    EXPECT_NE(help.err.find("cannot write standard output"), std::string::npos) << help.err;
}

// The window's libraries are the SDL host module's, loaded only when a window or the
// offscreen surface is opened: the game itself needs none of them to start.
TEST(Hosts, TheWindowLibrariesAreLoadedOnlyForAWindow) {
    const GameRun elf = RunProgram("/usr/bin/readelf", {"-d", kGame});
    if (elf.exitCode != 0) GTEST_SKIP() << "no readelf: " << elf.err;
    // A program with shared libraries has NEEDED entries. Finding one first makes the absence
    // checks below meaningful, since they would also pass on empty output.
    EXPECT_NE(elf.out.find("(NEEDED)"), std::string::npos) << elf.out;
    for (const char* library : {"libSDL2", "libGLESv2", "libEGL", "libSDL2_mixer"}) {
        EXPECT_EQ(elf.out.find(library), std::string::npos) << library << " is linked: " << elf.out;
    }

    // The path points into a fresh folder that holds no such module. The headless run must not
    // notice, while the offscreen run has to fail with exit code 1 and print no dump.
    ScopedEnv missing("TUMBLO_SDL_HOST_MODULE", FreshFolder("no-module") + "/libtumblo3d-sdl.so");
    const GameRun headless = RunGame("dump\n", FreshFolder("data"));
    EXPECT_EQ(headless.exitCode, 0) << headless.err;
    EXPECT_EQ(headless.dumps.size(), 1u);
    const GameRun offscreen = RunGame("dump\n", FreshFolder("data"), {}, /*headless=*/false);
    EXPECT_EQ(offscreen.exitCode, 1) << offscreen.err;
    EXPECT_NE(FirstLine(offscreen.err).find("tumblo3d: cannot open a window or the offscreen surface"), std::string::npos)
        << offscreen.err;
    EXPECT_TRUE(offscreen.dumps.empty());
}

}  // namespace
}  // namespace tumblo::test
