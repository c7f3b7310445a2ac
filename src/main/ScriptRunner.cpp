/*
 * Plays script commands as touches, keys and wheel turns on the engine, stepping simulated frames
 * so that the game handles them. A line is parsed, then executed through ScriptTarget, and a bad
 * line's error travels as a ScriptLineError with the line number in it. ScriptReader supplies
 * lines and numbers from a file or standard input; with a rewindable script a caller can check
 * every line, rewind, and then run.
 */
#include "main/ScriptRunner.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>

#include <sys/stat.h>

#include "engine/Engine.h"
#include "main/SceneQuery.h"
#include "platform/Time.h"
#include "platform/UI.h"

namespace tumblo {
namespace {

// A swipe's length in canvas units: 30 pixels on a screen 1080 wide, 15 on one 540 wide.
constexpr float kSwipeCanvasUnits = 30.0f;
constexpr float kCanvasReferenceWidth = 1080.0f;

std::string LinePrefix(int number) { return "script line " + std::to_string(number) + ": "; }

// Raw touches are window pixels from the top-left, as SDL reports them.
Vector2 FromTopLeft(const Engine& engine, float x, float yFromTop) {
    // The engine counts y from the bottom: in a window 1920 high, a touch 100 from the top is y
    // 1820.
    return {x, static_cast<float>(engine.windowHeight()) - yFromTop};
}

std::optional<ScriptCommand> ParseOrThrow(const std::string& line, int number) {
    std::optional<ScriptCommand> command;
    std::string error;
    if (!ParseScriptLine(line, command, error)) throw ScriptLineError{LinePrefix(number) + error};
    return command;
}

std::string TooLong(int number) {
    return LinePrefix(number) + "longer than the limit of " + std::to_string(kMaxScriptLineBytes) + " bytes";
}

}  // namespace

void CheckScript(const std::vector<std::string>& lines) {
    for (size_t i = 0; i < lines.size(); ++i) {
        // A copy, so that dropping the byte-order mark leaves the caller's lines alone; RunLines
        // has to drop it again.
        std::string line = lines[i];
        if (i == 0) DropByteOrderMark(line);
        ParseOrThrow(line, static_cast<int>(i + 1));
    }
}

void CheckScriptLine(const std::string& line, int number) { ParseOrThrow(line, number); }

bool ScriptRunner::RunLine(const std::string& line, int number) {
    const std::optional<ScriptCommand> command = ParseOrThrow(line, number);
    if (!command) return true;
    bool quit = false;
    try {
        // Only Execute sits in the try: parse errors already carry the line prefix and would get
        // it twice. An OutputError passes through unchanged.
        Execute(*command, quit);
    } catch (const ScriptLineError& e) {
        throw ScriptLineError{LinePrefix(number) + e.message};
    }
    return !quit;
}

void ScriptRunner::RunLines(const std::vector<std::string>& lines) {
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string line = lines[i];
        if (i == 0) DropByteOrderMark(line);
        if (!RunLine(line, static_cast<int>(i + 1))) return;
    }
}

// Press, move and release each get a frame of their own, so the game can see three separate steps
// of one finger.
void ScriptRunner::Swipe(FingerDir direction) {
    GameObject* area = FindShownUiObject("FingerEvent");
    Vector2 centre;
    if (!area || !EventSystem::CenterOnScreen(area, centre)) throw ScriptLineError{"swipe: no swipe area is shown"};
    const float step = kSwipeCanvasUnits * static_cast<float>(Screen::width()) / kCanvasReferenceWidth;
    const Vector2Int way = FingerDirStep(direction);
    const Vector2 delta = Vector2(static_cast<float>(way.x), static_cast<float>(way.y)) * step;
    Engine& engine = target_.engine();
    engine.TouchDown(0, engine.ScreenToWindow(centre));
    target_.StepFrames(1);
    engine.TouchMove(0, engine.ScreenToWindow(centre + delta));
    target_.StepFrames(1);
    engine.TouchUp(0);
    target_.StepFrames(1);
}

// The object is looked up once, before the press, so one that vanishes on the press causes no
// error.
void ScriptRunner::Tap(const std::string& name) {
    GameObject* object = FindShownUiObject(name);
    Vector2 centre;
    if (!object || !EventSystem::CenterOnScreen(object, centre)) {
        throw ScriptLineError{"tap: no shown object is named \"" + name + "\""};
    }
    Engine& engine = target_.engine();
    engine.TouchDown(0, engine.ScreenToWindow(centre));
    target_.StepFrames(1);
    engine.TouchUp(0);
    target_.StepFrames(1);
}

void ScriptRunner::Execute(const ScriptCommand& c, bool& quit) {
    using Kind = ScriptCommand::Kind;
    Engine& engine = target_.engine();
    switch (c.kind) {
        case Kind::Wait: {
            const int64_t frame = engine.simulatedFrameMicros();
            // Rounds to the nearest whole frame: with frames of 20000 microseconds, 0.05 s is 2.5
            // and runs 3, while 0.005 s is 0.25 and runs none.
            target_.StepFrames(static_cast<int>(std::llround(c.seconds * 1e6 / static_cast<double>(frame))));
            break;
        }
        case Kind::Frames: target_.StepFrames(static_cast<int>(c.frames)); break;
        case Kind::Swipe: Swipe(c.direction); break;
        case Kind::Tap: Tap(c.argument); break;
        case Kind::TouchDown:
            engine.TouchDown(0, FromTopLeft(engine, c.x, c.y));
            target_.StepFrames(1);
            break;
        case Kind::TouchMove:
            engine.TouchMove(0, FromTopLeft(engine, c.x, c.y));
            target_.StepFrames(1);
            break;
        case Kind::TouchUp:
            engine.TouchUp(0);
            target_.StepFrames(1);
            break;
        case Kind::Wheel: {
            const Vector2 centre(static_cast<float>(Screen::width()) * 0.5f, static_cast<float>(Screen::height()) * 0.5f);
            engine.MouseWheel(c.lines, engine.ScreenToWindow(centre));
            target_.StepFrames(1);
            break;
        }
        case Kind::Key:
            engine.KeyDown(c.key);
            target_.StepFrames(1);
            engine.KeyUp(c.key);
            target_.StepFrames(1);
            break;
        // Steps no frame, so it shows the state the previous command left.
        case Kind::Dump: target_.EmitDump(); break;
        case Kind::Screenshot: {
            std::string error;
            if (!target_.Screenshot(c.argument, error)) throw ScriptLineError{error};
            break;
        }
        case Kind::Quit: quit = true; break;
    }
}

void DropByteOrderMark(std::string& firstLine) {
    if (firstLine.rfind("\xEF\xBB\xBF", 0) == 0) firstLine.erase(0, 3);
}

ScriptReader::ScriptReader(const std::string& path) : name_(path) {
    if (path == "-") {
        in_ = stdin;
    } else {
        std::error_code ec;
        // A folder is turned away first, because on Linux fopen can open one for reading and the
        // failure would show only at the first read.
        if (std::filesystem::is_directory(path, ec)) throw ScriptLineError{"cannot read script " + path + ": it is a folder"};
        in_ = std::fopen(path.c_str(), "rb");
        if (!in_) throw ScriptLineError{"cannot read script " + path + ": " + std::strerror(errno)};
        ownsFile_ = true;
    }
    struct stat st {};
    // Standard input does not count as rewindable even when redirected from a regular file,
    // because ownsFile_ stays false for it.
    rewindable_ = ownsFile_ && ::fstat(::fileno(in_), &st) == 0 && S_ISREG(st.st_mode);
}

ScriptReader::~ScriptReader() {
    if (ownsFile_) std::fclose(in_);
}

// `any` tells an empty line from the end: "a\nb" gives a, b and then false, the last line needing
// no newline.
bool ScriptReader::Next(std::string& line, int& number) {
    line.clear();
    number = ++number_;
    int ch = 0;
    bool any = false;
    errno = 0;
    while ((ch = std::getc(in_)) != EOF) {
        any = true;
        if (ch == '\n') break;
        // Tested after the newline and before the byte is stored, so a line of exactly 65536 bytes
        // passes and one more byte throws.
        if (line.size() >= kMaxScriptLineBytes) {
            const std::string where = name_ == "-" ? std::string() : "script " + name_ + ": ";
            throw ScriptLineError{where + TooLong(number)};
        }
        line.push_back(static_cast<char>(ch));
    }
    if (ch == EOF && std::ferror(in_)) {
        const int error = errno ? errno : EIO;
        throw ScriptLineError{"cannot read script " + name_ + ": " + std::strerror(error)};
    }
    if (number == 1) DropByteOrderMark(line);
    return any;
}

void ScriptReader::Rewind() {
    std::rewind(in_);
    number_ = 0;
}

}  // namespace tumblo
