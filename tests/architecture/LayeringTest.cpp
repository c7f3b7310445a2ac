// The layers of docs/architecture.md, enforced: every #include of every source file is checked
// against the rules of its folder, and a break names the file and the line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace tumblo::test {
namespace {

namespace fs = std::filesystem;

const std::set<std::string> kGameFolders = {"core", "board",    "input", "ui",     "screens", "anim",
                                            "app",  "services", "ads",   "solver", "hint"};

struct Include {
    std::string file;  // relative to src/
    int line = 0;
    std::string target;
    bool angled = false;
};

std::vector<Include> IncludesUnder(const fs::path& src) {
    static const std::regex pattern(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<Include> out;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        std::ifstream in(entry.path());
        std::string text;
        for (int n = 1; std::getline(in, text); ++n) {
            std::smatch m;
            if (!std::regex_search(text, m, pattern)) continue;
            out.push_back({fs::relative(entry.path(), src).string(), n, m[2].str(), m[1].str() == "<"});
        }
    }
    return out;
}

std::string FirstPart(const std::string& path) { return path.substr(0, path.find('/')); }

// Why this include breaks the layers, or "" when it keeps them.
std::string Violation(const Include& inc) {
    const std::string from = FirstPart(inc.file);
    const std::string to = FirstPart(inc.target);
    const bool game = kGameFolders.count(from) > 0;
    if (inc.angled) {
        // The solver is stepped by its callers: what runs it on a thread or in slices of
        // time is theirs (hint/SolveJob.h), so the level tool and tests drive it alike.
        static const std::set<std::string> kThreadsAndClocks = {"thread", "chrono", "mutex", "condition_variable",
                                                                "future", "atomic", "ctime"};
        if (from == "solver" && kThreadsAndClocks.count(inc.target)) return "solver/ holds no threads and reads no clock";
        // Libraries stay behind the engine: the game sees the standard library and GLM only.
        const bool library = inc.target.find('/') != std::string::npos;
        if (!library || from == "engine" || from == "main") return "";
        if (to == "glm") return "";
        if (from == "levels" && to == "stb") return "";  // the level tool writes its own PNGs
        return "a library header outside engine/";
    }
    if (inc.target.find('/') == std::string::npos) return "";  // a file beside this one
    if (from == "platform") return to == "platform" ? "" : "platform/ includes only platform/";
    if (from == "solver") return to == "solver" || to == "core" ? "" : "solver/ includes only solver/ and core/";
    if (game) {
        if (to == "platform" || kGameFolders.count(to)) return "";
        return "a game folder includes only game folders and platform/";
    }
    if (from == "levels") {
        if (to == "levels" || to == "platform" || kGameFolders.count(to)) return "";
        return "the level tool includes only game folders and platform/";
    }
    if (from == "engine") {
        if (to != "engine" && to != "platform") return "engine/ includes no game folder";
        // Outside the backends the engine sees only the backend interfaces at backends/.
        const bool inBackends = inc.file.rfind("engine/backends/", 0) == 0;
        const bool backendImpl = inc.target.rfind("engine/backends/", 0) == 0 &&
                                 inc.target.find('/', std::string("engine/backends/").size()) != std::string::npos;
        if (!inBackends && backendImpl) return "engine code reaches a backend behind the host interface";
        return "";
    }
    if (from == "main") {
        // The driver reaches hosts through the factory only; the house ads are the ad plugin
        // of every host, and the reminder schedule's text is what every stand-in answers to
        // dump's question.
        static const std::set<std::string> allowed = {"engine/backends/desktop/HouseAdPlugin.h",
                                                      "engine/backends/desktop/DesktopAndroidBase.h",
                                                      "engine/backends/desktop/NotificationSchedule.h"};
        const std::string backends = "engine/backends/";
        if (inc.target.rfind(backends, 0) == 0 && inc.target.find('/', backends.size()) != std::string::npos &&
            !allowed.count(inc.target)) {
            return "the driver reaches a host's backend instead of going through HostFactory.h";
        }
        return "";
    }
    return "";
}

TEST(Layering, EveryIncludeKeepsTheLayers) {
    const fs::path src = fs::path(TUMBLO_SOURCE_DIR) / "src";
    const std::vector<Include> includes = IncludesUnder(src);
    ASSERT_GT(includes.size(), 100u) << "no sources found under " << src;
    for (const Include& inc : includes) {
        const std::string why = Violation(inc);
        EXPECT_TRUE(why.empty()) << "src/" << inc.file << ":" << inc.line << ": #include " << inc.target << ": "
                                 << why;
    }
}

TEST(Layering, TheRulesCatchWhatTheyAreFor) {
    struct Case {
        Include inc;
        bool breaks;
    };
    const std::vector<Case> cases = {
        {{"screens/UIPlay.cpp", 1, "engine/Engine.h", false}, true},
        {{"screens/UIPlay.cpp", 1, "platform/UI.h", false}, false},
        {{"screens/UIPlay.cpp", 1, "solver/Solver.h", false}, false},
        {{"solver/Solver.cpp", 1, "platform/Log.h", false}, true},
        {{"solver/Solver.cpp", 1, "core/Level.h", false}, false},
        {{"solver/Solver.cpp", 1, "hint/LevelPar.h", false}, true},
        {{"solver/Solver.cpp", 1, "chrono", true}, true},
        {{"solver/Solver.h", 1, "thread", true}, true},
        {{"solver/Solver.h", 1, "vector", true}, false},
        {{"hint/SolveJob.cpp", 1, "chrono", true}, false},
        {{"hint/LevelPar.cpp", 1, "solver/SlideSearch.h", false}, false},
        {{"hint/LevelPar.cpp", 1, "engine/runtime/World.h", false}, true},
        {{"core/PlayMgr.cpp", 1, "board/_3DMgr.h", false}, false},
        {{"engine/runtime/World.cpp", 1, "ui/UIManager.h", false}, true},
        {{"engine/runtime/Engine.cpp", 1, "engine/backends/sdl/SdlDevice.h", false}, true},
        {{"engine/runtime/Engine.cpp", 1, "engine/backends/AudioDevice.h", false}, false},
        {{"main/GameSession.cpp", 1, "engine/backends/sdl/SdlDevice.h", false}, true},
        {{"main/GameSession.cpp", 1, "engine/backends/HostFactory.h", false}, false},
        {{"board/MoveMgr.cpp", 1, "SDL2/SDL.h", true}, true},
        {{"platform/Math.h", 1, "glm/glm.hpp", true}, false},
        {{"platform/Log.h", 1, "string", true}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(!Violation(c.inc).empty(), c.breaks) << c.inc.file << " -> " << c.inc.target;
    }
}

}  // namespace
}  // namespace tumblo::test
