/*
 * Maps resource paths to files under one root folder and loads their text. LoadText tries text
 * held in memory first, then a replacement file, then the ".txt" file under the root. All methods
 * share the one State, whose keys are the paths exactly as given.
 */
#include <cstdlib>
#include <map>

#include "platform/Resources.h"

namespace tumblo {
namespace {

struct ResourceState {
    std::string root;
    std::map<std::string, std::string> textOverrides;
    std::map<std::string, std::string> servedTexts;  // by resource path
};

ResourceState& State() {
    static ResourceState state = [] {
        ResourceState s;
        const char* env = std::getenv("TUMBLO_ASSETS");
        // A non-empty environment variable wins over the built-in folder; it is read once, on
        // first use.
        s.root = (env && *env) ? env : TUMBLO_ASSETS_DIR;
        return s;
    }();
    return state;
}

}  // namespace

void Resources::SetRoot(const std::string& assetsDir) { State().root = assetsDir; }

const std::string& Resources::Root() { return State().root; }

void Resources::OverrideText(const std::string& path, const std::string& filePath) {
    State().textOverrides[path] = filePath;
    // Served text would otherwise still win in LoadText and hide the new file.
    State().servedTexts.erase(path);
}

void Resources::ServeText(const std::string& path, const std::string& fileName, std::string text) {
    // Only a name for TextFileOf to report; LoadText returns the stored text without opening it.
    State().textOverrides[path] = fileName;
    State().servedTexts[path] = std::move(text);
}

std::string Resources::FileOf(const std::string& path, const std::string& extension) {
    std::string relative = path;
    for (char& c : relative) {
        if (c == '\\') c = '/';
    }
    return State().root + "/" + relative + extension;
}

std::string Resources::TextFileOf(const std::string& path) {
    auto it = State().textOverrides.find(path);
    return it != State().textOverrides.end() ? it->second : FileOf(path, ".txt");
}

std::string Resources::LoadText(const std::string& path) {
    auto served = State().servedTexts.find(path);
    if (served != State().servedTexts.end()) return served->second;
    return ReadTextFile(TextFileOf(path));
}

}  // namespace tumblo
