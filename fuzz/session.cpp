// A whole run of the game as a driver gives it: the first line of the input is the command
// line (what a QA tool would pass), the rest the script. Each run starts a fresh session in
// this process, so whatever one run leaves in static state must not reach the next, and no
// input may crash the game, hang it, or get a dump that is not one JSON object.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "main/GameSession.h"
#include "main/Options.h"
#include "main/Script.h"

using namespace tumblo;

namespace {

namespace fs = std::filesystem;

// Simulated time a run may take: a script may ask for a day of frames, a fuzzer cannot wait.
constexpr double kMaxSeconds = 20.0;

struct Paths {
    std::string data;
    std::string levels;
};

const Paths& Folders() {
    static const Paths paths = [] {
        Paths p;
        const fs::path root = fs::temp_directory_path() / ("tumblo-fuzz-session-" + std::to_string(::getpid()));
        fs::create_directories(root);
        p.data = (root / "data").string();
        p.levels = (root / "levels.txt").string();
        // A few small levels keep a run short; the solver and the level list still work.
        std::ofstream(p.levels) << "3\t2\t0-0-2_1-0-0_2-0-0_0-1-1_1-1-1_2-1-0\n"
                                << "3\t2\t0-0-2_1-0-0_2-0-1_0-1-1_1-1-0_2-1-0\n"
                                << "4\t1\t0-0-2_1-0-0_2-0-0_3-0-0\n";
        return p;
    }();
    return paths;
}

std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// The options a player or tool may pass that stay inside this process's sandbox: no other
// data folder, level file, script, window or JVM.
std::vector<std::string> SafeArguments(const std::string& line) {
    const std::vector<std::string> words = Words(line);
    std::vector<std::string> out{"tumblo3d"};
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        const bool takesValue = w == "--seed" || w == "--now" || w == "--screen";
        if (takesValue && i + 1 < words.size()) {
            out.push_back(w);
            out.push_back(words[++i]);
        } else if (w == "--designer" || w == "--help") {
            out.push_back(w);
        } else if (!w.empty() && w[0] != '-') {
            out.push_back(w);  // a stray word: a bad command line, which must say so
        }
    }
    for (const std::string& fixed : {"--headless", "--data-dir", Folders().data.c_str(), "--levels",
                                     Folders().levels.c_str()}) {
        out.push_back(fixed);
    }
    return out;
}

// Simulated seconds the script asks for, or nothing when a line does not parse.
std::optional<double> ScriptSeconds(const std::string& script) {
    double seconds = 0.0;
    std::istringstream in(script);
    for (std::string line; std::getline(in, line);) {
        std::optional<ScriptCommand> c;
        std::string error;
        if (!ParseScriptLine(line, c, error)) return std::nullopt;
        if (!c) continue;
        if (c->kind == ScriptCommand::Kind::Wait) seconds += c->seconds;
        else if (c->kind == ScriptCommand::Kind::Frames) seconds += static_cast<double>(c->frames) / 50.0;
        else seconds += 0.06;  // a tap or a swipe is a few frames
    }
    return seconds;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t lf = input.find('\n');
    const std::string commandLine = input.substr(0, lf);
    const std::string script = lf == std::string::npos ? "" : input.substr(lf + 1);
    const std::optional<double> seconds = ScriptSeconds(script);
    if (seconds && *seconds > kMaxSeconds) return -1;  // too long to run here; not kept

    std::error_code ignored;
    fs::remove_all(Folders().data, ignored);  // every run starts on a fresh store

    const std::vector<std::string> args = SafeArguments(commandLine);
    std::vector<const char*> argv;
    for (const auto& a : args) argv.push_back(a.c_str());
    DriverOptions options;
    std::string error;
    if (!ParseOptions(static_cast<int>(argv.size()), argv.data(), options, error)) {
        if (error.empty() || error.find('\n') != std::string::npos) __builtin_trap();  // one line naming it
        return 0;
    }
    if (options.help) return 0;

    std::vector<std::string> dumps;
    {
        GameSession session(options);
        const int status = session.Start();
        if (status != 0) {
            if (status != 1 && status != 2) __builtin_trap();
            return 0;
        }
        const std::string failure = session.RunScriptText(script, [&](const std::string& line) { dumps.push_back(line); });
        // A bad line is one line that names it; a script that parses cannot fail to parse.
        if (!failure.empty()) {
            if (failure.rfind("script line ", 0) != 0 || failure.find('\n') != std::string::npos) __builtin_trap();
            if (seconds && failure.find("unknown command") != std::string::npos) __builtin_trap();
        } else if (!seconds) {
            __builtin_trap();
        }
        dumps.push_back(session.DumpLine());
    }
    for (const std::string& line : dumps) {
        const nlohmann::json dump = nlohmann::json::parse(line, nullptr, /*allow_exceptions=*/false);
        if (!dump.is_object() || !dump.contains("screens") || !dump.contains("errors")) __builtin_trap();
    }
    return 0;
}
