/*
 * Runs a built program as a child process and turns what it leaves behind into a GameRun. RunGame
 * writes the script to a file and hands over to RunProgram, which starts the child, waits for it
 * to end, collects both output streams and parses the dumps. Scratch files go into numbered
 * folders under one temporary root that the whole test process shares. SolutionSwipes starts no
 * process: it solves a level in this one and gives script lines that a later run can play.
 */
#include "GameProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "core/GameLevelMgr.h"
#include "core/LevelText.h"
#include "solver/Moves.h"
#include "solver/SlideSearch.h"
#include "platform/Resources.h"
#include "support/TempDir.h"

// Both ways of starting a child pass this on, so a variable that a test sets or unsets beforehand
// reaches the program.
extern char** environ;

namespace tumblo::test {
namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// This process's own folder, which goes when the process ends.
const std::string& TempRoot() {
    static const TempDir root;
    return root.path();
}

}  // namespace

std::string FreshFolder(const std::string& name) {
    // The counter makes each call's folder distinct even for a repeated name: two calls with
    // "proc" may give proc-0 and proc-3.
    static std::atomic<int> counter{0};
    const std::string path = TempRoot() + "/" + name + "-" + std::to_string(counter++);
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    return path;
}

// The parent folder must exist already. An existing file is replaced, and the path comes back so
// that the call can be nested in another.
std::string WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return path;
}

GameRun RunProgram(const std::string& program, const std::vector<std::string>& args, const Stdout& stdoutTo) {
    const std::string folder = FreshFolder("proc");
    const std::string outFile = folder + "/stdout";
    const std::string errFile = folder + "/stderr";
    std::vector<std::string> argvStore{program};
    argvStore.insert(argvStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers lead into argvStore's strings, so argvStore must stay unchanged until the
    // child has started.
    for (auto& a : argvStore) argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    std::string limitedErr;  // read through a pipe: the size limit holds for every file
    if (stdoutTo.maxFileBytes >= 0) {
        // The limit needs a step between fork and exec that posix_spawn cannot take.
        int errPipe[2];
        if (::pipe(errPipe) != 0) throw std::runtime_error("no pipe");
        pid = ::fork();
        if (pid == 0) {
            // The limit and the ignored signal both survive execve. If execve fails, _exit ends
            // the child without running static destructors, which belong to the parent.
            const rlimit limit{static_cast<rlim_t>(stdoutTo.maxFileBytes), static_cast<rlim_t>(stdoutTo.maxFileBytes)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of killing
            const int in = ::open("/dev/null", O_RDONLY);
            const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(in, 0);
            ::dup2(out, 1);
            ::dup2(errPipe[1], 2);
            ::close(errPipe[0]);
            ::execve(program.c_str(), argv.data(), environ);
            ::_exit(127);
        }
        ::close(errPipe[1]);
        if (pid < 0) throw std::runtime_error("cannot start " + program);
        char buffer[4096];
        // Reading ends only when no write end is open, hence the close above. It comes before
        // waitpid because a child blocked on a full pipe would never exit.
        for (ssize_t n; (n = ::read(errPipe[0], buffer, sizeof buffer)) > 0;) limitedErr.append(buffer, static_cast<size_t>(n));
        ::close(errPipe[0]);
    } else {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        // With descriptor 1 closed no stdout file is made, so out and dumps stay empty.
        if (stdoutTo.closed) {
            posix_spawn_file_actions_addclose(&actions, 1);
        } else {
            posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        }
        posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) throw std::runtime_error("cannot start " + program);
    }
    int status = 0;
    waitpid(pid, &status, 0);

    GameRun run;
    // A child ended by a signal gets the shell's form of code: SIGKILL, 9, gives 137.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = ReadAll(outFile);
    run.err = stdoutTo.maxFileBytes >= 0 ? limitedErr : ReadAll(errFile);
    ExpectNoSanitizerReport(program, run.err);
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        // A dump is one whole line starting with a brace; other output stays in out only.
        // Malformed JSON on such a line throws.
        if (!line.empty() && line[0] == '{') run.dumps.push_back(nlohmann::json::parse(line));
    }
    return run;
}

void ExpectNoSanitizerReport(const std::string& program, const std::string& err) {
    // UndefinedBehaviorSanitizer's messages may carry just "runtime error:", so both texts are
    // looked for. The failure is non-fatal and the caller still gets its GameRun.
    if (err.find("Sanitizer") != std::string::npos || err.find("runtime error:") != std::string::npos) {
        ADD_FAILURE() << program << " reported a sanitizer error:\n" << err;
    }
}

GameRun RunGame(const std::string& script, const std::string& dataDir, const std::vector<std::string>& args,
                bool headless) {
    const std::string scriptFile = WriteFile(FreshFolder("script") + "/run.script", script);
    std::vector<std::string> all{headless ? "--headless" : "--offscreen", "--script", scriptFile, "--data-dir", dataDir};
    all.insert(all.end(), args.begin(), args.end());
    return RunProgram(std::string(TUMBLO_BIN_DIR) + "/tumblo3d", all);
}

std::string ShippedLevels() { return Resources::FileOf("Data\\LevelData", ".txt"); }

std::vector<std::string> SolutionSwipes(const std::string& levelFile, int level) {
    const LevelTextResult parsed = GameLevelMgr::ParseLevels(ReadLevelFile(levelFile));
    // Levels count from 1. Level 0 wraps to a huge index, so at() throws for it as for one past
    // the end.
    const SolveResult solved = SolveLevel(parsed.levels.at(static_cast<size_t>(level - 1)));
    if (solved.status != SolveStatus::Solved) throw std::runtime_error("level is not solvable");
    std::vector<std::string> lines;
    std::istringstream words(MovesText(solved.moves));
    for (std::string w; words >> w;) lines.push_back("swipe " + w);
    return lines;
}

}  // namespace tumblo::test
