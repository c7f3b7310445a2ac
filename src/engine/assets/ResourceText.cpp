#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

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
        s.root = (env && *env) ? env : TUMBLO_ASSETS_DIR;
        return s;
    }();
    return state;
}

void DropByteOrderMark(std::string& text) {
    if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
        static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF) {
        text.erase(0, 3);
    }
}

}  // namespace

std::string ReadTextFile(const std::string& file) {
    // A folder opens as an empty stream on Linux; it must not pass for an empty text.
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) throw ResourceError("cannot read " + file + ": it is a folder");
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ResourceError("cannot read " + file + ": " + std::strerror(errno));
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) throw ResourceError("cannot read " + file + ": read error");
    std::string text = buffer.str();
    DropByteOrderMark(text);
    return text;
}

void Resources::SetRoot(const std::string& assetsDir) { State().root = assetsDir; }

const std::string& Resources::Root() { return State().root; }

void Resources::OverrideText(const std::string& path, const std::string& filePath) {
    State().textOverrides[path] = filePath;
    State().servedTexts.erase(path);
}

void Resources::ServeText(const std::string& path, const std::string& fileName, std::string text) {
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
