// The game in a web page. The page hands its query parameters to tumblo_start (a level
// URL already fetched into the in-memory file system); the game then runs on the
// browser's animation frames, or, for automation, through tumblo_run on simulated time.
// The session lives on the heap: the browser calls back long after the function that
// started it has returned.
#include <emscripten/emscripten.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "main/GameSession.h"
#include "main/Options.h"
#include "main/PageState.h"
#include "main/Script.h"

namespace tumblo {
namespace {

constexpr const char* kDataDir = "/data";  // in memory; what must last is in localStorage

std::unique_ptr<GameSession> gSession;
bool gHeld = false;  // paused=1: no frame but those of a run

bool ParseSwitch(const std::string& name, const std::string& value, bool& out, std::string& error) {
    if (value == "1" || value.empty()) {
        out = true;
    } else if (value == "0") {
        out = false;
    } else {
        error = name + " takes 1 or 0, not \"" + value + "\"";
        return false;
    }
    return true;
}

// The page's parameters are tumblo3d's options by the same names without the dashes, and
// its messages name them so. They come as a JSON array of [name, value] pairs, so that no
// value can pass for another parameter.
bool ParsePageOptions(const std::string& json, DriverOptions& options, bool& held, std::string& error) {
    std::vector<std::pair<std::string, std::string>> pairs;
    try {
        for (const auto& pair : nlohmann::json::parse(json)) {
            pairs.emplace_back(pair.at(0).get<std::string>(), pair.at(1).get<std::string>());
        }
    } catch (const std::exception& e) {
        error = std::string("the page's parameters are not readable: ") + e.what();
        return false;
    }
    std::vector<std::string> argv = {"tumblo3d"};
    bool designer = false;
    for (const auto& [name, value] : pairs) {
        if (name == "seed" || name == "now" || name == "screen" || name == "levels") {
            if (value.empty()) {
                error = name + " needs a value";
                return false;
            }
            argv.push_back("--" + name);
            argv.push_back(value);
        } else if (name == "designer") {
            if (!ParseSwitch(name, value, designer, error)) return false;
        } else if (name == "paused") {
            if (!ParseSwitch(name, value, held, error)) return false;
        } else {
            error = "unknown parameter \"" + name + "\"";
            return false;
        }
    }
    if (designer) argv.push_back("--designer");
    std::vector<const char*> args;
    for (const auto& a : argv) args.push_back(a.c_str());
    if (!ParseOptions(static_cast<int>(args.size()), args.data(), options, error)) {
        for (const char* name : {"seed", "now", "screen", "levels"}) {
            const std::string dashed = std::string("--") + name;
            if (const auto at = error.find(dashed); at != std::string::npos) error.replace(at, dashed.size(), name);
        }
        return false;
    }
    options.mode = RunMode::Web;
    options.defaultDataDir = kDataDir;
    return true;
}

// `screenshot` is a bad line in the page (the test takes the page's screenshot); it is
// refused with the lines that do not parse, before anything runs.
std::string RefuseScreenshots(const std::vector<std::string>& lines) {
    for (size_t i = 0; i < lines.size(); ++i) {
        std::optional<ScriptCommand> command;
        std::string error;
        if (!ParseScriptLine(lines[i], command, error)) return "";  // the script driver names it
        if (command && command->kind == ScriptCommand::Kind::Screenshot) {
            return "script line " + std::to_string(i + 1) +
                   ": \"screenshot\" is not available in the page; take the page's screenshot";
        }
    }
    return "";
}

char* Copy(const std::string& text) {
    char* out = static_cast<char*>(std::malloc(text.size() + 1));
    if (out) std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
}

// The page hears of what it says to a screen reader and of when a level is in play
// (Module.onPageState), only when that changed.
EM_JS(void, tumblo_page_state, (const char* json), {
    if (Module.onPageState) Module.onPageState(JSON.parse(UTF8ToString(json)));
});

void TellPage() {
    static PageState told;
    static bool first = true;
    const PageState now = ReadPageState();
    if (!first && now == told) return;
    first = false;
    told = now;
    tumblo_page_state(now.ToJson().c_str());
}

void Tick() {
    if (gHeld || !gSession) return;
    if (!gSession->Frame()) emscripten_cancel_main_loop();
    TellPage();
}

}  // namespace
}  // namespace tumblo

extern "C" {

// 0 once the first frame is drawn; else the native exit status (2 a bad parameter, 1 the
// game cannot run), with its one line on standard error.
EMSCRIPTEN_KEEPALIVE int tumblo_start(const char* parameters) {
    using namespace tumblo;
    if (gSession) return 0;
    DriverOptions options;
    std::string error;
    bool held = false;
    if (!ParsePageOptions(parameters ? parameters : "[]", options, held, error)) {
        std::fprintf(stderr, "tumblo3d: %s\n", error.c_str());
        return 2;
    }
    auto session = std::make_unique<GameSession>(options);
    if (const int status = session->Start(); status != 0) return status;
    gSession = std::move(session);
    gHeld = held;
    TellPage();
    emscripten_set_main_loop(Tick, 0, false);
    return 0;
}

// {"lines": [the dump lines], "error": "" or the one-line message}; the caller frees it.
EMSCRIPTEN_KEEPALIVE char* tumblo_run(const char* text) {
    using namespace tumblo;
    nlohmann::json result = {{"lines", nlohmann::json::array()}, {"error", ""}};
    if (!gSession) {
        result["error"] = "the game has not started";
        return Copy(result.dump());
    }
    const std::string script = text ? text : "";
    std::string error = RefuseScreenshots(SplitLines(script));
    if (error.empty()) {
        error = gSession->RunScriptText(script, [&](const std::string& line) { result["lines"].push_back(line); });
    }
    TellPage();
    result["error"] = error;
    return Copy(result.dump());
}

// The dump line of this moment; the caller frees it.
EMSCRIPTEN_KEEPALIVE char* tumblo_dump() {
    using namespace tumblo;
    return Copy(gSession ? gSession->DumpLine() : std::string("null"));
}

}  // extern "C"
