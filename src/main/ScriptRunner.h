#pragma once
// Runs script commands against a running game, on simulated time. The same runner serves
// `--script FILE`, `--script -` and the browser page's `tumblo.run(text)`.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "main/Script.h"

namespace tumblo {

class Engine;

// A bad script line, found when it is read or when it runs: exit status 2.
struct ScriptLineError {
    std::string message;
};

// Output the user asked for could not be written (a full disk, a closed pipe): exit 1.
struct OutputError {
    std::string message;
};

// What a script drives; the session provides it.
class ScriptTarget {
public:
    virtual ~ScriptTarget() = default;
    virtual Engine& engine() = 0;
    // Simulated frames, each drawn and presented as the host does.
    virtual void StepFrames(int count) = 0;
    // Prints the `dump` line; throws OutputError when it cannot be written.
    virtual void EmitDump() = 0;
    // False with a reason when this host takes no screenshots; throws OutputError when the
    // file cannot be written.
    virtual bool Screenshot(const std::string& pngPath, std::string& error) = 0;
};

// Lines longer than this are refused, so a runaway input cannot eat memory.
inline constexpr size_t kMaxScriptLineBytes = 64 * 1024;

// Every line of a script must parse before any of it runs, so a typo at its end costs no
// run. Throws ScriptLineError ("script line 7: ...").
void CheckScript(const std::vector<std::string>& lines);
// The same for one line of a script read as a stream.
void CheckScriptLine(const std::string& line, int number);

class ScriptRunner {
public:
    explicit ScriptRunner(ScriptTarget& target) : target_(target) {}

    // Runs one line (number: for messages); false after `quit`.
    bool RunLine(const std::string& line, int number);
    // Runs checked lines until the end or `quit`.
    void RunLines(const std::vector<std::string>& lines);

private:
    void Execute(const ScriptCommand& command, bool& quit);
    void Swipe(FingerDir direction);
    void Tap(const std::string& name);

    ScriptTarget& target_;
};

// A script read line by line as it arrives, in flat memory whatever its length: a leading
// byte-order mark is dropped (as level files allow one), and a line over the limit refused.
class ScriptReader {
public:
    // Opens FILE, or standard input for "-". Throws ScriptLineError naming it when it cannot
    // be opened (a folder, a missing file).
    explicit ScriptReader(const std::string& path);
    ~ScriptReader();
    ScriptReader(const ScriptReader&) = delete;
    ScriptReader& operator=(const ScriptReader&) = delete;

    // The next line and its 1-based number; false at the end. Throws ScriptLineError for a
    // line over the limit and for a read that fails.
    bool Next(std::string& line, int& number);
    // A regular file can be read twice: its every line is checked before any runs. A pipe, a
    // device or standard input runs as it is read.
    bool rewindable() const { return rewindable_; }
    // Back to the first line (a rewindable script only).
    void Rewind();

private:
    std::string name_;
    std::FILE* in_ = nullptr;
    bool ownsFile_ = false;
    bool rewindable_ = false;
    int number_ = 0;
};

// Drops a UTF-8 byte-order mark from the start of a script's first line.
void DropByteOrderMark(std::string& firstLine);

}  // namespace tumblo
