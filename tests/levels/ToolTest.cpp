#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "levels/LevelTool.h"

namespace tumblo {
namespace {

namespace fs = std::filesystem;

struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

class LevelToolProgram : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("tumblo-levels-test-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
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
    void TearDown() override { fs::remove_all(dir_); }

    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    // The program itself, so that exit statuses and streams are the real ones.
    ToolRun Tool(const std::string& args) const {
        const std::string errFile = Path("stderr.txt");
        const std::string command = "cd '" + dir_.string() + "' && '" TUMBLO_BIN_DIR "/tumblo-levels' " + args +
                                    " 2>'" + errFile + "'";
        ToolRun run;
        FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe) return run;
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) run.out.append(buf, n);
        const int raw = ::pclose(pipe);
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        std::ifstream in(errFile);
        std::stringstream ss;
        ss << in.rdbuf();
        run.err = ss.str();
        // AddressSanitizer exits with 1, as the tool does on a bad level: its report decides.
        EXPECT_EQ(run.err.find("Sanitizer"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("runtime error:"), std::string::npos) << run.err;
        return run;
    }

    fs::path dir_;
};

TEST_F(LevelToolProgram, CountCheckAndSolve) {
    ToolRun r = Tool("count levels.txt");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "4\n");

    r = Tool("check levels.txt");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out,
              "1 3x2 free=5 moves=4\n"
              "2 unsolvable: no slide paints cell (2,2)\n"
              "3 2x1 free=2 moves=0\n"
              "4 invalid: cell (1,0) listed twice\n"
              "levels=4 valid=3 solvable=2\n");

    r = Tool("solve levels.txt 1");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out == "right up left right\n" || r.out == "right up right left\n") << r.out;
    r = Tool("solve levels.txt 2");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "unsolvable\n");
    r = Tool("solve levels.txt 3");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "\n");

    Write("good.txt", "2\t1\t0-0-2_1-0-0\n");
    EXPECT_EQ(Tool("check good.txt").status, 0);
}

TEST_F(LevelToolProgram, FailuresAndNotesAreOneLine) {
    struct Case {
        const char* args;
        int status;
        const char* errHas;
    };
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
    };
    for (const Case& c : cases) {
        const ToolRun r = Tool(c.args);
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_NE(r.err.find(c.errHas), std::string::npos) << c.args << ": " << r.err;
        if (c.status == 0) {
            EXPECT_EQ(r.out, "2\n") << c.args;
        }
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.args << ": " << r.err;
    }
}

TEST_F(LevelToolProgram, ShowDrawsTextAndPicture) {
    const ToolRun r = Tool("show levels.txt 1 --png level.png");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "...\nS.#\n");
    std::ifstream png(Path("level.png"), std::ios::binary);
    char signature[8] = {};
    png.read(signature, 8);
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
    Write("generated.txt", a.out);
    const ToolRun check = Tool("check generated.txt");
    EXPECT_EQ(check.status, 0) << check.out;
}

TEST(LevelToolInProcess, HelpAndUsage) {
    std::ostringstream out, err;
    EXPECT_EQ(RunLevelTool({"--help"}, out, err), 0);
    EXPECT_NE(out.str().find("generate"), std::string::npos);
    EXPECT_EQ(RunLevelTool({"solve", "x"}, out, err), 2);
    EXPECT_EQ(err.str(), "tumblo-levels: \"solve\" takes 2 arguments; " + LevelToolUsage() + "\n");
}

}  // namespace
}  // namespace tumblo
