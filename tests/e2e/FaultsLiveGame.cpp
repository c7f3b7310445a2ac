/*
 * Runs the game as a child process with its standard input and output on pipes and its standard
 * error in a file, so that a test can talk to it line by line and kill it midway. Send writes
 * script lines, and NextDump picks the JSON lines out of what ReadLine gathers in a buffer. Kill
 * and Finish both reap the child and set the pid to -1, so neither the destructor nor a second
 * call waits for it again. The small tmpfs mounts and level texts used by the fault tests are made
 * here too.
 */
#include "FaultsLiveGame.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "GameProcess.h"

extern char** environ;

namespace tumblo::test {

LiveGame::LiveGame(const std::string& dataDir, const std::vector<std::string>& args) {
    // A write to a game that was just killed must fail, not kill the test.
    std::signal(SIGPIPE, SIG_IGN);
    // Standard error goes to a file because nobody reads it during the run: a full pipe would
    // block the game. The text also stays readable after a kill.
    errFile_ = FreshFolder("live") + "/stderr";
    int inPipe[2], outPipe[2];
    // O_CLOEXEC keeps the test's own pipe ends out of the child. If the game inherited the write
    // end of its own input, closing in_ would never give it an end of file. The copies made by
    // dup2 on 0 and 1 do not carry the flag.
    if (::pipe2(inPipe, O_CLOEXEC) != 0 || ::pipe2(outPipe, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return;
    }
    const std::string program = std::string(TUMBLO_BIN_DIR) + "/tumblo3d";
    std::vector<std::string> all{program, "--headless", "--script", "-", "--data-dir", dataDir};
    all.insert(all.end(), args.begin(), args.end());
    // The pointers refer to the strings in all, which must therefore stay unchanged until the
    // spawn; the null ends the list.
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, inPipe[0], 0);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, errFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // posix_spawn returns the error number instead of setting errno, so the message below is made
    // from rc.
    const int rc = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(inPipe[0]);
    ::close(outPipe[1]);
    // Only the test's ends are kept. An open copy of the child's output end would keep ReadLine
    // from ever seeing the end of the output.
    in_ = inPipe[1];
    out_ = outPipe[0];
    if (rc != 0) {
        pid_ = -1;
        ADD_FAILURE() << "cannot start " << program << ": " << std::strerror(rc);
    }
}

LiveGame::~LiveGame() {
    if (pid_ > 0) Kill();
    if (in_ >= 0) ::close(in_);
    if (out_ >= 0) ::close(out_);
}

void LiveGame::Send(const std::string& lines) {
    const char* p = lines.data();
    size_t left = lines.size();
    // One write may take only part of the text, so the loop goes on with the rest.
    while (left > 0 && in_ >= 0) {
        const ssize_t n = ::write(in_, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // the game has gone; what it printed tells the rest
        p += n;
        left -= static_cast<size_t>(n);
    }
}

std::optional<std::string> LiveGame::ReadLine(std::chrono::milliseconds timeout) {
    // The deadline is fixed once, so partial reads and interrupted calls do not extend the wait.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // The buffer is searched before the pipe is touched, so complete lines are still handed
        // out after the pipe has closed or with a timeout of 0.
        const size_t newline = buffer_.find('\n');
        if (newline != std::string::npos) {
            std::string line = buffer_.substr(0, newline);
            buffer_.erase(0, newline + 1);
            return line;
        }
        if (out_ < 0) return std::nullopt;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd fd{out_, POLLIN, 0};
        // A negative timeout would make poll wait forever, so time that has run out is clamped to
        // 0, which only checks what is ready.
        const int ready = ::poll(&fd, 1, static_cast<int>(std::max<int64_t>(0, left.count())));
        if (ready == 0) return std::nullopt;
        if (ready < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        char chunk[65536];
        const ssize_t n = ::read(out_, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ::close(out_);
            out_ = -1;
            continue;  // a last line without its newline is not a dump
        }
        buffer_.append(chunk, static_cast<size_t>(n));
    }
}

std::optional<nlohmann::json> LiveGame::NextDump(std::chrono::milliseconds timeout) {
    // Lines that do not start with a brace are skipped, and the timeout starts anew for each line.
    while (auto line = ReadLine(timeout)) {
        if (!line->empty() && (*line)[0] == '{') return nlohmann::json::parse(*line);
    }
    return std::nullopt;
}

// Takes the next unread dump as the answer, so dumps from earlier Send calls must have been read
// first.
nlohmann::json LiveGame::Dump() {
    Send("dump\n");
    auto dump = NextDump();
    if (!dump) {
        ADD_FAILURE() << "no dump from the game; its standard error:\n" << Err();
        return nlohmann::json::object();
    }
    return *dump;
}

void LiveGame::Kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    // Waiting for the child leaves no zombie, and the status is kept for a later Finish.
    while (::waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
}

// Meant to follow Kill: whatever the game wrote is then already in the pipe or the buffer, so a
// timeout of 0 misses nothing.
std::vector<nlohmann::json> LiveGame::Drain() {
    std::vector<nlohmann::json> dumps;
    while (auto dump = NextDump(std::chrono::milliseconds(0))) dumps.push_back(*dump);
    return dumps;
}

// Closing the input ends the script, after which the wait for the exit has no time limit.
int LiveGame::Finish() {
    if (in_ >= 0) {
        ::close(in_);
        in_ = -1;
    }
    if (pid_ > 0) {
        while (::waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
        ExpectNoSanitizerReport("tumblo3d", Err());
    }
    // A death by signal is reported as a shell does it, 128 plus the signal number: after SIGKILL,
    // which is 9, the result is 137.
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
}

// The file is read anew on each call, so it can be asked while the game is still running.
std::string LiveGame::Err() const {
    std::ifstream in(errFile_, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TmpfsMount::TmpfsMount(const std::string& dir, const std::string& options) : dir_(dir), options_(options) {
    // A failed mount is only noted, not reported as a test failure, so that the caller can skip
    // the test and give the reason.
    if (::mount("tmpfs", dir_.c_str(), "tmpfs", 0, options_.c_str()) == 0) {
        mounted_ = true;
    } else {
        error_ = std::string("cannot mount a tmpfs on ") + dir_ + ": " + std::strerror(errno) +
                 (::geteuid() != 0 ? " (not root)" : "");
    }
}

TmpfsMount::~TmpfsMount() {
    // A lazy unmount detaches the folder even while something still has a file open in it.
    if (mounted_) ::umount2(dir_.c_str(), MNT_DETACH);
}

bool TmpfsMount::SetReadOnly(bool readOnly) {
    // A remount keeps the files and takes the same options as the first mount; leaving out
    // MS_RDONLY makes the folder writable again.
    const unsigned long flags = MS_REMOUNT | (readOnly ? MS_RDONLY : 0);
    if (::mount("tmpfs", dir_.c_str(), "tmpfs", flags, options_.c_str()) == 0) return true;
    error_ = std::string("cannot remount ") + dir_ + ": " + std::strerror(errno);
    return false;
}

std::string OneSwipeLevelText(int levels) {
    std::string text;
    for (int i = 0; i < levels; ++i) text += "2\t1\t0-0-2_1-0-0\n";
    return text;
}

}  // namespace tumblo::test
