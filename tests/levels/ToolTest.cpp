/*
 * Runs the level tool as a child process and compares its exit status, standard output and
 * standard error with what a user should get. A fixture writes small level files into a temporary
 * directory and starts the tool there through the shell, so the tests use bare file names and
 * redirections. The output of one run is in places saved as a file and fed to the next. One test
 * sends output to a full disk to see write errors reported, and the last calls the tool's entry
 * function in-process with string streams.
 */
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "levels/LevelTool.h"
#include "support/TempDir.h"

namespace tumblo::test {
namespace {

namespace fs = std::filesystem;

// What one run left behind. A status of -1 means that the program could not be started or did not
// exit normally, so it can't match an expected exit status.
struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

class LevelToolProgram : public ::testing::Test {
protected:
    // Each line of a level file is width, TAB, height, TAB, then cells as x-y-type joined by
    // underscores. The types used here are 0 free, 1 obstacle, 2 start and 3 painted.
    void SetUp() override {
        Write("good.txt", "2\t1\t0-0-2_1-0-0\n3\t2\t0-0-2_1-0-0_2-0-1_0-1-0_1-1-0_2-1-0\n");
        // Sparse: 65 MB on paper, nothing on the disk.
        fs::resize_file(Write("huge.txt", "2\t1\t0-0-2_1-0-0\n"), (size_t{65} << 20));
        // One level for each verdict, in an order the tests rely on: 1 is solvable, 2 has its free
        // corner (2,2) walled in by obstacles at (1,2) and (2,1), 3 has a cell painted from the
        // start, and 4 lists a cell twice.
        Write("levels.txt",
              "3\t2\t0-0-2_1-0-0_2-0-1_0-1-0_1-1-0_2-1-0\n"
              "3\t3\t0-0-2_1-0-0_2-0-1_0-1-1_1-1-0_2-1-1_0-2-1_1-2-1_2-2-0\n"
              "2\t1\t0-0-2_1-0-3\n"
              "2\t1\t0-0-2_1-0-0_1-0-1\n");
        Write("odd.txt",
              "100000\t100000\t0-0-2\n"
              "2\t1\t0-0-2_1-0-0\n"
              "2\t1\t0-0-2_1-0\n");
    }

    // Replaces a file of the same name. The stream is a temporary that closes at the end of its
    // statement, so the text is complete on disk before the path is returned and a tool run can
    // read it.
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    // The program itself, so that exit statuses and streams are the real ones.
    ToolRun Tool(const std::string& args) const {
        // popen hands back one stream, so standard error goes to a file, which the next run
        // overwrites. The arguments are pasted in unquoted for the shell to interpret, which is
        // what lets a test pass "<good.txt" or ">&-".
        const std::string errFile = Path("stderr.txt");
        // Memory is bounded, so that a reader without a limit fails here instead of taking
        // the machine's memory (AddressSanitizer reserves terabytes of address space up
        // front, so there the bound is left out). The bound is on address space, so the
        // generator's threads must not each reserve a malloc arena of 64 MB they never use:
        // on a machine of many cores that alone would pass it.
#if defined(__SANITIZE_ADDRESS__)
        const std::string bound;
#else
        // ulimit -v counts in KB, so this is about 1 GB of address space. The limit is set in the
        // child shell and does not touch the test process.
        const std::string bound = "ulimit -v 1000000 && MALLOC_ARENA_MAX=2 ";
#endif
        const std::string command = "cd '" + dir_.string() + "' && " + bound + "'" TUMBLO_BIN_DIR "/tumblo-levels' " +
                                    args + " 2>'" + errFile + "'";
        ToolRun run;
        // The output is read to its end before pclose: closing early could end the tool with a
        // broken pipe, and waiting without reading could block it on a full one.
        FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe) return run;
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) run.out.append(buf, n);
        const int raw = ::pclose(pipe);
        // pclose returns a wait status, not an exit code, so it must be unpacked before it is
        // compared with 0, 1 or 2.
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        // Read after pclose has waited for the shell, when the tool has finished writing it.
        std::ifstream in(errFile);
        std::stringstream ss;
        ss << in.rdbuf();
        run.err = ss.str();
        // AddressSanitizer exits with 1, as the tool does on a bad level: its report decides.
        EXPECT_EQ(run.err.find("Sanitizer"), std::string::npos) << run.err;
        // The undefined behaviour sanitizer can print its report and let the program go on, so the
        // exit status alone would not show it.
        EXPECT_EQ(run.err.find("runtime error:"), std::string::npos) << run.err;
        return run;
    }

    // Must stay declared before dir_, whose initializer reads its path: members are initialized in
    // the order of declaration.
    TempDir temp_;
    const fs::path dir_{temp_.path()};
};

TEST_F(LevelToolProgram, CountCheckAndSolve) {
    ToolRun r = Tool("count levels.txt");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "4\n");

    r = Tool("check levels.txt");
    // One bad level is enough for status 1, though the whole file is still judged. Levels 1 and 2
    // count as valid, and only level 1 as solvable.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out,
              "1 3x2 free=5 moves=4\n"
              "2 unsolvable: no slide paints cell (2,2)\n"
              "3 invalid: cell (1,0) is Moved (3): the game counts it as painted progress, but it never needs paint\n"
              "4 invalid: cell (1,0) listed twice\n"
              "levels=4 valid=2 solvable=1\n");

    r = Tool("solve levels.txt 1");
    EXPECT_EQ(r.status, 0);
    // Two shortest solutions exist. Right stops at (1,0) before the obstacle and up leads to
    // (1,1); the two ends of the top row can then be painted in either order.
    EXPECT_TRUE(r.out == "right up left right\n" || r.out == "right up right left\n") << r.out;
    r = Tool("solve levels.txt 2");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "unsolvable\n");
    r = Tool("solve levels.txt 3");
    EXPECT_EQ(r.status, 0);
    // Both cells are painted or the start, so nothing is left to paint: solve prints an empty list
    // of moves and succeeds, although check calls this level invalid.
    EXPECT_EQ(r.out, "\n");

    EXPECT_EQ(Tool("check good.txt").status, 0);
    // Read once, so a pipe works as well as a file.
    r = Tool("count /dev/stdin <good.txt");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "2\n");
    r = Tool("check /dev/stdin <good.txt");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "1 2x1 free=2 moves=1\n2 3x2 free=5 moves=4\nlevels=2 valid=2 solvable=2\n");
}

TEST_F(LevelToolProgram, StatsAndSolutions) {
    ToolRun r = Tool("stats good.txt --png climb.png");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "level   size   free  moves\n"
              "    1    2x1      2      1\n"
              "    2    3x2      5      4\n"
              "levels=2 with figures=2 free=2..5 moves=1..4 largest side=3\n");
    // The size shows that a picture was written; its content is not compared.
    EXPECT_GT(fs::file_size(Path("climb.png")), 1000u);
    r = Tool("stats levels.txt");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("    2  unsolvable: no slide paints cell (2,2)\n"), std::string::npos) << r.out;

    r = Tool("solutions good.txt");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "# Shortest solutions made by tumblo-levels solutions: swipes (U D L R), TAB, the level's key.\n"
              "R\td163ba44373c9704\n"
              "RURL\t7efcec7bd39f69b1\n");
    // The levels that have no solution are left out, and said so.
    r = Tool("solutions levels.txt");
    EXPECT_EQ(r.status, 1);
    // Two line ends: the heading and the one solvable level. Levels 2, 3 and 4 are reported on
    // standard error instead.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 2);
    EXPECT_NE(r.err.find("2 unsolvable"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("3 levels left out in all"), std::string::npos) << r.err;
}

TEST_F(LevelToolProgram, QualityMeasuresEveryLevel) {
    Write("four.txt", "3\t4\t0-0-0_1-0-0_2-0-0_0-1-2_1-1-0_2-1-0_0-2-0_1-2-1_2-2-0_0-3-0_1-3-0_2-3-0\n");
    ToolRun r = Tool("quality four.txt --png quality.png");
    EXPECT_EQ(r.status, 0) << r.err;
    // Only the first line is compared in full; the summary after it is searched for the parts that
    // matter here.
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')),
              "1 3x4 free=11 moves=5 states=57 dead=0.04 traps=1 decisions=4 solutions=1 two-stars=0.33 stuck=0.67 "
              "wasted=0.00 mass=0 near=- difficulty=15.0");
    EXPECT_NE(r.out.find("\nlevels=1 measured=1 "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nnear-duplicates=0\n"), std::string::npos) << r.out;
    EXPECT_GT(fs::file_size(Path("quality.png")), 1000u);
    // A level that cannot be measured fails the run, and says why on its line.
    r = Tool("quality levels.txt");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("\n2 unsolvable: no slide paints cell (2,2)\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\n4 invalid: cell (1,0) listed twice\n"), std::string::npos) << r.out;
}

TEST_F(LevelToolProgram, FailuresAndNotesAreOneLine) {
    struct Case {
        const char* args;
        int status;
        const char* errHas;
    };
    // Status 2 goes with a command line that makes no sense, and 1 with a sensible one that fails:
    // "two" is no number and gives 2, while level 0 or 5 merely does not exist and gives 1. A file
    // that loads in part still counts, with status 0 and a note.
    const Case cases[] = {
        {"count missing.txt", 1, "missing.txt"},
        {"check missing.txt", 1, "missing.txt"},
        {"count .", 1, "."},
        {"solve levels.txt 5", 1, "level 5 does not exist"},
        {"solve levels.txt 0", 1, "level 0 does not exist"},
        {"solve levels.txt 4", 1, "listed twice"},
        {"show levels.txt 9", 1, "level 9 does not exist"},
        {"show odd.txt 1", 1, "too large to draw"},
        {"solve odd.txt 3", 1, "loading stops at line 3"},
        {"count odd.txt", 0, "odd.txt:3:"},
        {"solve levels.txt two", 2, "usage:"},
        {"", 2, "usage:"},
        {"frobnicate", 2, "usage:"},
        {"count", 2, "usage:"},
        {"show levels.txt 1 --png", 2, "usage:"},
        {"generate --count 0", 2, "usage:"},
        {"generate --min-size 9x9 --max-size 5x5", 2, "usage:"},
        {"generate --min-size 0x3", 2, "usage:"},
        {"generate --colour red", 2, "usage:"},
        {"generate --max-size 4x4 --min-size 5x5", 2, "--max-size is below --min-size"},
        {"stats missing.txt", 1, "missing.txt"},
        {"stats levels.txt --png", 2, "usage:"},
        {"solutions", 2, "usage:"},
        {"solutions missing.txt", 1, "missing.txt"},
        {"quality missing.txt", 1, "missing.txt"},
        {"quality levels.txt --png", 2, "usage:"},
        {"count levels.txt >&-", 1, "cannot write standard output: Bad file descriptor"},
        // A level file has a stated limit, found without reading all of it.
        {"count /dev/zero", 1, "cannot read /dev/zero: it holds more than 64 MB, the most a level file may hold"},
        {"check huge.txt", 1, "cannot read huge.txt: it holds more than 64 MB"},
        {"generate --avoid /dev/zero", 1, "more than 64 MB"},
    };
    for (const Case& c : cases) {
        const ToolRun r = Tool(c.args);
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_NE(r.err.find(c.errHas), std::string::npos) << c.args << ": " << r.err;
        if (c.status == 0) {
            // The one case with status 0 is odd.txt, whose first two lines load before the third
            // stops it.
            EXPECT_EQ(r.out, "2\n") << c.args;
        }
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.args << ": " << r.err;
    }
}

// A full disk: /dev/full where the host has it, else a tiny file system of our own, filled.
class FullDisk {
public:
    // Leaves target_ empty when neither way works, with the reason in error_, so that the test can
    // skip instead of failing on a host that does not allow mounts.
    explicit FullDisk(const fs::path& dir) {
        struct stat st {};
        // It has to be the character device: an ordinary file of that name would accept the data.
        if (::stat("/dev/full", &st) == 0 && S_ISCHR(st.st_mode)) {
            target_ = "/dev/full";
            return;
        }
        dir_ = dir / "full";
        fs::create_directories(dir_);
        if (::mount("tmpfs", dir_.c_str(), "tmpfs", 0, "size=16k") != 0) {
            error_ = std::string("no /dev/full, and no tmpfs can be mounted: ") + std::strerror(errno);
            return;
        }
        mounted_ = true;
        std::FILE* filler = std::fopen((dir_ / "filler").c_str(), "wb");
        const std::string block(4096, 'x');
        // Each block is flushed at once, because a write that stays in the stdio buffer would seem
        // to succeed. The loop ends at the first block that does not fit.
        while (filler && std::fwrite(block.data(), 1, block.size(), filler) == block.size() && std::fflush(filler) == 0) {
        }
        if (filler) std::fclose(filler);
        target_ = (dir_ / "out").string();
    }
    ~FullDisk() {
        // A lazy unmount succeeds even if a file there is still open. The object is a local of the
        // test body, so this runs before the fixture's temp_ is destroyed.
        if (mounted_) ::umount2(dir_.c_str(), MNT_DETACH);
    }
    // A file on the full disk (the same device each time where it is /dev/full).
    std::string File(const std::string& name) const { return target_ == "/dev/full" ? target_ : target_ + "-" + name; }
    bool Ready() const { return !target_.empty(); }
    const std::string& Error() const { return error_; }

private:
    fs::path dir_;
    bool mounted_ = false;
    std::string target_;
    std::string error_;
};

// What the user asked for cannot be written: exit 1 and one line naming the target, and
// no truncated picture left behind.
TEST_F(LevelToolProgram, OutputThatCannotBeWrittenIsAFailure) {
    const FullDisk full(dir_);
    if (!full.Ready()) GTEST_SKIP() << full.Error();
    const std::string out = " >'" + full.File("stdout.txt") + "'";
    const std::string commands[] = {
        "count levels.txt", "check good.txt", "solve levels.txt 1", "show levels.txt 1", "stats good.txt",
        "solutions good.txt", "quality good.txt", "generate --count 2 --seed 3 --min-size 3x3 --max-size 4x4", "--help",
    };
    for (const std::string& command : commands) {
        const ToolRun r = Tool(command + out);
        EXPECT_EQ(r.status, 1) << command;
        // Takes the last line, since generate also reports progress on standard error. The search
        // starts two from the end to step over the final line end: in "a\nb\n" it finds the one at
        // 1 and yields "b\n". With a single line nothing is found, and npos + 1 wraps to 0, the
        // whole text.
        EXPECT_EQ(r.err.substr(r.err.rfind('\n', r.err.size() - 2) + 1),
                  "tumblo-levels: cannot write standard output: No space left on device\n")
            << command << ": " << r.err;
    }
    for (const std::string& command : {std::string("show levels.txt 1 --png "), std::string("stats good.txt --png "),
                                       std::string("quality good.txt --png ")}) {
        const std::string png = full.File("picture.png");
        const ToolRun r = Tool(command + "'" + png + "'");
        EXPECT_EQ(r.status, 1) << command;
        EXPECT_EQ(r.err, "tumblo-levels: cannot write " + png + ": No space left on device\n") << command;
        // The device exists before and after the run, so this check applies to a real file only.
        if (png != "/dev/full") {
            EXPECT_FALSE(fs::exists(png)) << "a truncated picture is removed";
        }
    }
}

TEST_F(LevelToolProgram, ShowDrawsTextAndPicture) {
    const ToolRun r = Tool("show levels.txt 1 --png level.png");
    EXPECT_EQ(r.status, 0) << r.err;
    // Top row first: y = 1 is drawn above y = 0, which holds the start and the obstacle.
    EXPECT_EQ(r.out, "...\nS.#\n");
    std::ifstream png(Path("level.png"), std::ios::binary);
    char signature[8] = {};
    png.read(signature, 8);
    // The first byte of a PNG file is not a letter, so the name is compared from the second. If
    // the file can't be read, the array stays zero and the comparison fails.
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");

    EXPECT_EQ(Tool("show levels.txt 1 --png no/such/dir/level.png").status, 1);
}

TEST_F(LevelToolProgram, GenerateIsDeterministicAndChecks) {
    const std::string args = "generate --count 5 --seed 11 --min-size 4x4 --max-size 6x6";
    const ToolRun a = Tool(args);
    const ToolRun b = Tool(args);
    EXPECT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(a.out, b.out);
    EXPECT_EQ(std::count(a.out.begin(), a.out.end(), '\n'), 5);
    EXPECT_NE(a.err.find("5/5"), std::string::npos) << "progress on standard error";
    // Progress goes to standard error, so standard output holds nothing but levels and can serve
    // as a level file as it is.
    Write("generated.txt", a.out);
    const ToolRun check = Tool("check generated.txt");
    EXPECT_EQ(check.status, 0) << check.out;
    EXPECT_EQ(Tool(args + " --threads 1").out, a.out) << "the same levels on one core";

    // A bound that is not given follows the one that is.
    const ToolRun big = Tool("generate --count 2 --seed 4 --min-size 9x9");
    EXPECT_EQ(big.status, 0) << big.err;
    Write("big.txt", big.out);
    // The position of the first line end is the width of the drawn board. Given only a minimum of
    // 9x9, the maximum must rise to meet it.
    EXPECT_EQ(Tool("show big.txt 1").out.find('\n'), 9u) << "9 wide";
    const ToolRun small = Tool("generate --count 2 --seed 4 --max-size 4x3");
    EXPECT_EQ(small.status, 0) << small.err;
    Write("small.txt", small.out);
    // The other way round: the default minimum of 5x5 would lie above 4x3, so it has to come down
    // with the maximum.
    EXPECT_EQ(Tool("show small.txt 2").out.find('\n'), 4u) << "4 wide";
}

// Work that cannot succeed ends with a message, and shows that it works while it does.
TEST_F(LevelToolProgram, GenerateGivesUpOnAHopelessSize) {
    const ToolRun r = Tool("generate --count 1 --seed 1 --min-size 64x64 --max-states 1000 --candidates 2");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("level 1: no new level of 64x64 to 64x64 within the bound of 16 attempts"), std::string::npos)
        << r.err;
    // On failure nothing goes to standard output, so a redirected file does not look like a
    // finished set.
    EXPECT_EQ(r.out, "");
}

TEST(LevelToolInProcess, HelpAndUsage) {
    std::ostringstream out, err;
    EXPECT_EQ(RunLevelTool({"--help"}, out, err), 0);
    EXPECT_NE(out.str().find("generate"), std::string::npos);
    EXPECT_EQ(RunLevelTool({"solve", "x"}, out, err), 2);
    // Both calls share the same streams, so this exact match also shows that --help wrote nothing
    // to the error stream.
    EXPECT_EQ(err.str(), "tumblo-levels: \"solve\" takes 2 arguments; " + LevelToolUsage() + "\n");
}

}  // namespace
}  // namespace tumblo::test
