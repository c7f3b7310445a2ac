#pragma once
// tumblo3d driven live through a pipe (--script -), the way a QA driver talks to it: the
// test sends lines, reads each dump as it is printed, and may SIGKILL the game at any
// moment. Also a tmpfs mounted for one test (a small disk to fill, a folder to make
// read-only).
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace tumblo::test {

class LiveGame {
public:
    // tumblo3d --headless --script - --data-dir DIR args...
    LiveGame(const std::string& dataDir, const std::vector<std::string>& args);
    ~LiveGame();  // kills the game if it still runs
    LiveGame(const LiveGame&) = delete;
    LiveGame& operator=(const LiveGame&) = delete;

    void Send(const std::string& lines);
    // The next dump line, or nothing when the game ends or stays silent that long.
    std::optional<nlohmann::json> NextDump(std::chrono::milliseconds timeout = std::chrono::seconds(60));
    // Sends "dump" and reads it; fails the test when none comes.
    nlohmann::json Dump();
    void Kill();                       // SIGKILL, then reaped
    std::vector<nlohmann::json> Drain();  // dumps already printed before the game died
    int Finish();                      // closes standard input; the exit status
    std::string Err() const;           // what it wrote to standard error

private:
    std::optional<std::string> ReadLine(std::chrono::milliseconds timeout);

    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    std::string errFile_;
    std::string buffer_;
    int status_ = -1;
};

// A tmpfs of `options` ("size=64k") on `dir` for the test's lifetime. Needs root (or the
// capability to mount); `error` says why when it could not be mounted.
class TmpfsMount {
public:
    TmpfsMount(const std::string& dir, const std::string& options);
    ~TmpfsMount();
    TmpfsMount(const TmpfsMount&) = delete;
    TmpfsMount& operator=(const TmpfsMount&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& error() const { return error_; }
    bool SetReadOnly(bool readOnly);

private:
    std::string dir_;
    std::string options_;
    bool mounted_ = false;
    std::string error_;
};

// The level text of tiny levels, each won by one swipe right.
std::string OneSwipeLevelText(int levels);

}  // namespace tumblo::test
