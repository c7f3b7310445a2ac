// The layers of docs/architecture.md, enforced: every #include of every source file is checked
// against the rules of its folder, and a break names the file and the line.
//
// A quoted include names one of our files: it must be a file under src/ (or beside the file
// that includes it), spelled without "." or ".." steps. An angle-bracket include names a
// library: only the headers a layer's list allows (the standard library, GLM, and the
// libraries that layer is built on) pass, so a library header cannot slip into a game folder
// through a name without a slash.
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
const std::set<std::string> kTopFolders = {"platform", "engine", "core", "board", "input",  "ui",   "screens", "anim",
                                           "app",      "services", "ads", "solver", "hint", "levels", "main"};

// The C++20 standard library, C++ and C-compatibility headers.
const std::set<std::string> kStandard = {
    "algorithm", "any", "array", "atomic", "barrier", "bit", "bitset", "charconv", "chrono", "compare", "complex",
    "concepts", "condition_variable", "coroutine", "deque", "exception", "execution", "filesystem", "format",
    "forward_list", "fstream", "functional", "future", "initializer_list", "iomanip", "ios", "iosfwd", "iostream",
    "istream", "iterator", "latch", "limits", "list", "locale", "map", "memory", "memory_resource", "mutex", "new",
    "numbers", "numeric", "optional", "ostream", "queue", "random", "ranges", "ratio", "regex", "scoped_allocator",
    "semaphore", "set", "shared_mutex", "source_location", "span", "sstream", "stack", "stdexcept", "stop_token",
    "streambuf", "string", "string_view", "syncstream", "system_error", "thread", "tuple", "type_traits", "typeindex",
    "typeinfo", "unordered_map", "unordered_set", "utility", "valarray", "variant", "vector", "version", "cassert",
    "cctype", "cerrno", "cfenv", "cfloat", "cinttypes", "climits", "clocale", "cmath", "csetjmp", "csignal",
    "cstdarg", "cstddef", "cstdint", "cstdio", "cstdlib", "cstring", "ctime", "cuchar", "cwchar", "cwctype"};

// What the solver may not use of it: it runs on whatever thread and clock its caller has.
const std::set<std::string> kThreadsAndClocks = {"thread", "chrono", "ctime", "future", "mutex", "shared_mutex",
                                                 "condition_variable", "atomic", "stop_token", "semaphore", "latch",
                                                 "barrier", "execution"};

// The libraries behind the engine, by header: a name, or a folder ending in '/'.
const std::vector<std::string> kPosix = {"unistd.h",   "fcntl.h",  "sys/stat.h", "sys/types.h", "sys/file.h",
                                         "dirent.h",   "dlfcn.h",  "link.h",     "sched.h",     "limits.h",
                                         "stdlib.h"};
const std::vector<std::string> kGlm = {"glm/"};
const std::vector<std::string> kJson = {"nlohmann/json.hpp"};
const std::vector<std::string> kGles = {"GLES3/"};
const std::vector<std::string> kSdl = {"SDL2/"};
const std::vector<std::string> kSqlite = {"sqlite3.h"};
const std::vector<std::string> kJni = {"jni.h"};
const std::vector<std::string> kEmscripten = {"emscripten/"};
const std::vector<std::string> kFontAndImages = {"stb/"};

struct Include {
    std::string file;  // relative to src/
    int line = 0;
    std::string target;
    bool angled = false;
    bool readable = true;  // false: an #include the pattern cannot read (a macro, a typo)
};

// The includes of one file (relative to src/), in order.
std::vector<Include> IncludesOf(const fs::path& src, const std::string& file) {
    static const std::regex directive(R"(^\s*#\s*include\b)");
    static const std::regex pattern(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<Include> out;
    std::ifstream in(src / file);
    std::string text;
    for (int n = 1; std::getline(in, text); ++n) {
        if (!std::regex_search(text, directive)) continue;
        std::smatch m;
        if (!std::regex_search(text, m, pattern)) {
            out.push_back({file, n, text, false, false});
            continue;
        }
        out.push_back({file, n, m[2].str(), m[1].str() == "<"});
    }
    return out;
}

std::vector<Include> IncludesUnder(const fs::path& src) {
    std::vector<Include> out;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        const std::vector<Include> of = IncludesOf(src, fs::relative(entry.path(), src).generic_string());
        out.insert(out.end(), of.begin(), of.end());
    }
    return out;
}

std::string FirstPart(const std::string& path) { return path.substr(0, path.find('/')); }
std::string Folder(const std::string& file) {
    const size_t slash = file.rfind('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash);
}
bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

bool Listed(const std::vector<std::string>& list, const std::string& header) {
    for (const std::string& entry : list) {
        if (entry.back() == '/' ? StartsWith(header, entry) : header == entry) return true;
    }
    return false;
}

// The libraries a file may include, besides the standard library.
std::vector<std::vector<std::string>> LibrariesOf(const std::string& file) {
    const std::string from = FirstPart(file);
    if (from == "solver") return {};
    if (from == "platform" || kGameFolders.count(from)) return {kGlm};
    if (from == "levels") return {kGlm, kPosix};  // a desktop tool: it asks how many cores there are
    if (from == "main") {
        if (StartsWith(file, "main/web/")) return {kGlm, kPosix, kJson, kEmscripten};
        return {kGlm, kPosix, kJson};
    }
    if (from != "engine") return {};
    const std::map<std::string, std::vector<std::vector<std::string>>> backends = {
        {"gl", {kGles, kFontAndImages}},
        {"sdl", {kGles, kSdl}},
        {"sqlite", {kSqlite}},
        {"web", {kGles, kEmscripten}},
        {"jni", {kJni}},
    };
    std::vector<std::vector<std::string>> out = {kGlm, kPosix, kJson};
    const std::string prefix = "engine/backends/";
    if (StartsWith(file, prefix)) {
        const std::string backend = FirstPart(file.substr(prefix.size()));
        if (const auto it = backends.find(backend); it != backends.end() && backend != file.substr(prefix.size())) {
            out.insert(out.end(), it->second.begin(), it->second.end());
        }
    } else if (StartsWith(file, "engine/services/")) {
        out.push_back(kFontAndImages);  // screenshots are written as PNG
    }
    return out;
}

std::string LibraryViolation(const Include& inc) {
    const bool solver = FirstPart(inc.file) == "solver";
    if (kStandard.count(inc.target)) {
        if (solver && kThreadsAndClocks.count(inc.target)) {
            return "solver/ uses no threads and no clock (its caller hands it the time)";
        }
        return "";
    }
    for (const auto& library : LibrariesOf(inc.file)) {
        if (Listed(library, inc.target)) return "";
    }
    if (solver) return "solver/ includes only solver/, core/ and the standard library";
    if (FirstPart(inc.file) == "platform" || kGameFolders.count(FirstPart(inc.file))) {
        return "a game folder or platform/ sees no library but the standard library and GLM";
    }
    return "a library header this folder is not built on";
}

// Where our own header lies, or why it cannot be one of ours.
std::string OwnHeaderViolation(const Include& inc, const fs::path& src) {
    const std::string& t = inc.target;
    if (t.empty() || t.front() == '/' || t.find('\\') != std::string::npos) return "not a path inside src/";
    for (size_t begin = 0; begin <= t.size();) {
        const size_t end = std::min(t.find('/', begin), t.size());
        const std::string step = t.substr(begin, end - begin);
        if (step == "." || step == ".." || step.empty()) return "a path with \".\" or \"..\" steps hides where it goes";
        begin = end + 1;
    }
    const bool beside = t.find('/') == std::string::npos;
    if (!beside && !kTopFolders.count(FirstPart(t))) return "a quoted include names one of our folders";
    const fs::path path = beside ? src / Folder(inc.file) / t : src / t;
    if (!fs::is_regular_file(path)) {
        return beside ? "no such file beside it (a library header goes in angle brackets)" : "no such file under src/";
    }
    return "";
}

// Whether a core/ header belongs to the rules' model, which the solver builds on: it reaches,
// through everything it includes, only core/, the platform's math and the standard library
// without threads or clocks (not the play controller, which is a component with tweens).
bool CoreModel(const fs::path& src, const std::string& header, std::set<std::string>& seen) {
    if (!seen.insert(header).second) return true;
    if (header == "platform/Math.h") return true;
    if (FirstPart(header) != "core") return false;
    for (const Include& inc : IncludesOf(src, header)) {
        if (!inc.readable) return false;
        if (inc.angled) {
            if (!(kStandard.count(inc.target) && !kThreadsAndClocks.count(inc.target)) && !Listed(kGlm, inc.target)) {
                return false;
            }
            continue;
        }
        const std::string target = inc.target.find('/') == std::string::npos ? Folder(header) + "/" + inc.target : inc.target;
        if (!CoreModel(src, target, seen)) return false;
    }
    return true;
}

// Why this include breaks the layers, or "" when it keeps them.
std::string Violation(const Include& inc, const fs::path& src) {
    if (!inc.readable) return "an #include this test cannot read";
    if (inc.angled) return LibraryViolation(inc);
    if (std::string why = OwnHeaderViolation(inc, src); !why.empty()) return why;
    if (inc.target.find('/') == std::string::npos) return "";  // a file beside this one
    const std::string from = FirstPart(inc.file);
    const std::string to = FirstPart(inc.target);
    const bool game = kGameFolders.count(from) > 0;
    if (from == "platform") return to == "platform" ? "" : "platform/ includes only platform/";
    if (from == "solver") {
        if (to == "solver") return "";
        std::set<std::string> seen;
        if (to == "core" && CoreModel(src, inc.target, seen)) return "";
        return "solver/ includes only solver/ and the rules' model in core/";
    }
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
        const bool inBackends = StartsWith(inc.file, "engine/backends/");
        const bool backendImpl = StartsWith(inc.target, "engine/backends/") &&
                                 inc.target.find('/', std::string("engine/backends/").size()) != std::string::npos;
        if (!inBackends && backendImpl) return "engine code reaches a backend behind the host interface";
        return "";
    }
    if (from == "main") {
        // The driver reaches hosts through the factory only; the house ads are the ad plugin
        // of every host, and the reminder schedule's text is what every stand-in answers to
        // dump's question.
        static const std::set<std::string> allowed = {"engine/backends/desktop/HouseAdPlugin.h",
                                                      "engine/backends/desktop/NotificationSchedule.h"};
        const std::string backends = "engine/backends/";
        if (StartsWith(inc.target, backends) && inc.target.find('/', backends.size()) != std::string::npos &&
            !allowed.count(inc.target)) {
            return "the driver reaches a host's backend instead of going through HostFactory.h";
        }
        return "";
    }
    return "";
}

fs::path Src() { return fs::path(TUMBLO_SOURCE_DIR) / "src"; }

TEST(Layering, EveryIncludeKeepsTheLayers) {
    const fs::path src = Src();
    const std::vector<Include> includes = IncludesUnder(src);
    ASSERT_GT(includes.size(), 100u) << "no sources found under " << src;
    for (const Include& inc : includes) {
        const std::string why = Violation(inc, src);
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
        {{"screens/UIPlay.cpp", 1, "solver/SlideSearch.h", false}, false},
        {{"solver/SlideSearch.cpp", 1, "platform/Log.h", false}, true},
        {{"solver/SlideSearch.cpp", 1, "core/Level.h", false}, false},
        {{"solver/SlideSearch.cpp", 1, "core/PlayLogic.h", false}, false},
        {{"solver/SlideSearch.cpp", 1, "core/PlayMgr.h", false}, true},
        {{"solver/SlideSearch.cpp", 1, "hint/LevelPar.h", false}, true},
        {{"hint/LevelPar.cpp", 1, "solver/SlideSearch.h", false}, false},
        {{"hint/LevelPar.cpp", 1, "engine/runtime/World.h", false}, true},
        {{"core/PlayMgr.cpp", 1, "board/_3DMgr.h", false}, false},
        {{"engine/runtime/World.cpp", 1, "ui/UIManager.h", false}, true},
        {{"engine/runtime/Engine.cpp", 1, "engine/backends/sdl/SdlHost.h", false}, true},
        {{"engine/runtime/Engine.cpp", 1, "engine/backends/AudioDevice.h", false}, false},
        {{"main/GameSession.cpp", 1, "engine/backends/sdl/SdlHost.h", false}, true},
        {{"main/GameSession.cpp", 1, "engine/backends/HostFactory.h", false}, false},
        {{"main/Dump.cpp", 1, "engine/backends/desktop/DesktopAndroidBase.h", false}, true},
        // Paths that hide where they go, and quoted names that are not our files.
        {{"platform/UI.h", 1, "platform/../engine/Engine.h", false}, true},
        {{"core/PlayMgr.cpp", 1, "./PlayMgr.h", false}, true},
        {{"core/PlayMgr.cpp", 1, "PlayMgr.h", false}, false},
        {{"core/PlayMgr.cpp", 1, "sqlite3.h", false}, true},
        {{"main/Dump.cpp", 1, "SDL2/SDL.h", false}, true},
        {{"main/Dump.cpp", 1, "/usr/include/sqlite3.h", false}, true},
        // Libraries: each layer's own list.
        {{"board/MoveMgr.cpp", 1, "SDL2/SDL.h", true}, true},
        {{"board/MoveMgr.cpp", 1, "sqlite3.h", true}, true},
        {{"platform/Device.h", 1, "jni.h", true}, true},
        {{"platform/Math.h", 1, "glm/glm.hpp", true}, false},
        {{"platform/Log.h", 1, "string", true}, false},
        {{"core/PlayMgr.cpp", 1, "unistd.h", true}, true},
        {{"engine/runtime/Engine.cpp", 1, "sqlite3.h", true}, true},
        {{"engine/backends/sqlite/SqlitePreferenceStore.cpp", 1, "sqlite3.h", true}, false},
        {{"engine/backends/sdl/SdlHost.cpp", 1, "sqlite3.h", true}, true},
        {{"engine/backends/sdl/SdlHost.cpp", 1, "SDL2/SDL.h", true}, false},
        {{"engine/backends/gl/GlRenderer.cpp", 1, "GLES3/gl3.h", true}, false},
        {{"main/Dump.cpp", 1, "emscripten/emscripten.h", true}, true},
        {{"main/web/WebMain.cpp", 1, "emscripten/emscripten.h", true}, false},
        // The solver: the standard library without threads or clocks.
        {{"solver/SlideSearch.h", 1, "thread", true}, true},
        {{"solver/SlideSearch.h", 1, "chrono", true}, true},
        {{"solver/SlideSearch.h", 1, "atomic", true}, true},
        {{"solver/SlideSearch.h", 1, "vector", true}, false},
        {{"solver/SlideSearch.h", 1, "glm/glm.hpp", true}, true},
        {{"hint/SolveJob.cpp", 1, "chrono", true}, false},
        {{"levels/LevelTool.cpp", 1, "thread", true}, false},
        // An include the test cannot read is not let through unread.
        {{"core/PlayMgr.cpp", 1, "#include TUMBLO_HEADER", false, false}, true},
    };
    const fs::path src = Src();
    for (const Case& c : cases) {
        EXPECT_EQ(!Violation(c.inc, src).empty(), c.breaks) << c.inc.file << " -> " << c.inc.target;
    }
}

}  // namespace
}  // namespace tumblo::test
