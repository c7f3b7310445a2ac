/*
 * Reads, lists, writes and removes localStorage entries through small JavaScript functions that
 * catch a browser exception and hand it back as text. Each result is a malloc'd string, which Take
 * copies into a std::string and frees at once. Reads and listings then branch on the first letter
 * of that text, while writes and removals take a null pointer as success and any text as the
 * reason.
 */
#include "engine/backends/web/LocalStorage.h"

#include <emscripten/emscripten.h>

#include <cstdlib>

#include <nlohmann/json.hpp>

namespace tumblo::web {
namespace {

// Strings come back in memory from malloc, owned by the caller. The first letter says what
// the rest is: "v" a value, "a" absent, "e" the reason of a failure.
EM_JS(char*, tumblo_storage_get, (const char* key), {
    var out;
    try {
        var value = window.localStorage.getItem(UTF8ToString(key));
        // A key that holds an empty string gives "v" alone and a missing key gives "a", so
        // StorageGet can tell an empty value from none.
        out = value === null ? "a" : "v" + value;
    } catch (e) {
        out = "e" + (e && e.name ? e.name + ": " : "") + (e && e.message ? e.message : String(e));
    }
    var size = lengthBytesUTF8(out) + 1;
    var text = _malloc(size);
    stringToUTF8(out, text, size);
    return text;
});

// "v" and a JSON object of the keys that start with the prefix, or "e" and the reason.
EM_JS(char*, tumblo_storage_list, (const char* prefix), {
    var out;
    try {
        var storage = window.localStorage;
        var start = UTF8ToString(prefix);
        var found = {};
        for (var i = 0; i < storage.length; ++i) {
            var key = storage.key(i);
            if (key !== null && key.startsWith(start)) found[key] = storage.getItem(key);
        }
        out = "v" + JSON.stringify(found);
    } catch (e) {
        out = "e" + (e && e.name ? e.name + ": " : "") + (e && e.message ? e.message : String(e));
    }
    var size = lengthBytesUTF8(out) + 1;
    var text = _malloc(size);
    stringToUTF8(out, text, size);
    return text;
});

// 0 on success, else the reason.
EM_JS(char*, tumblo_storage_set, (const char* key, const char* value, int remove), {
    var reason;
    try {
        if (remove) window.localStorage.removeItem(UTF8ToString(key));
        else window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
        // The 0 arrives in C++ as a null pointer, which Take turns into nullopt: no reason, so no
        // failure.
        return 0;
    } catch (e) {
        reason = (e && e.name ? e.name + ": " : "") + (e && e.message ? e.message : String(e));
    }
    var size = lengthBytesUTF8(reason) + 1;
    var out = _malloc(size);
    stringToUTF8(reason, out, size);
    return out;
});

std::optional<std::string> Take(char* text) {
    if (!text) return std::nullopt;
    std::string out(text);
    std::free(text);
    return out;
}

}  // namespace

StorageRead StorageGet(const std::string& key) {
    StorageRead read;
    // The fallback carries its own "e", so a null answer takes the failure branch and reads
    // "localStorage: no answer".
    const std::string answer = Take(tumblo_storage_get(key.c_str())).value_or("eno answer");
    if (answer[0] == 'v') {
        read.value = answer.substr(1);
    } else if (answer[0] != 'a') {
        read.failed = true;
        read.error = "localStorage: " + answer.substr(1);
    }
    return read;
}

bool StorageList(const std::string& prefix, std::map<std::string, std::string>& out, std::string& error) {
    const std::string answer = Take(tumblo_storage_list(prefix.c_str())).value_or("eno answer");
    if (answer[0] != 'v') {
        error = "localStorage: " + answer.substr(1);
        return false;
    }
    // With exceptions turned off here, malformed text parses to a discarded value, which is no
    // object and so fails the check below.
    const nlohmann::json found = nlohmann::json::parse(answer.substr(1), nullptr, false);
    if (!found.is_object()) {
        error = "localStorage: its keys could not be listed";
        return false;
    }
    // Cleared only once the listing has succeeded; on failure the caller's map keeps what it had.
    out.clear();
    for (const auto& [key, value] : found.items()) {
        if (value.is_string()) out[key] = value.get<std::string>();
    }
    return true;
}

bool StorageSet(const std::string& key, const std::string& value, std::string& error) {
    if (auto reason = Take(tumblo_storage_set(key.c_str(), value.c_str(), 0))) {
        error = "localStorage: " + *reason;
        return false;
    }
    return true;
}

bool StorageRemove(const std::string& key, std::string& error) {
    // The empty value is never read when the last argument is 1. Removing a key that is not there
    // succeeds too.
    if (auto reason = Take(tumblo_storage_set(key.c_str(), "", 1))) {
        error = "localStorage: " + *reason;
        return false;
    }
    return true;
}

std::string StorageKeyPrefix(const std::string& dataDir) {
    constexpr const char* kRoot = "/data";
    // Trailing slashes go first, so that "/data/" still matches the root and "/data/levels//" ends
    // in a name.
    std::string dir = dataDir;
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    if (dir.empty() || dir == kRoot) return "";
    const size_t slash = dir.find_last_of('/');
    // In "/data/levels" the last slash is at 5, so the prefix is "levels."; a folder without a
    // slash is used whole.
    return dir.substr(slash == std::string::npos ? 0 : slash + 1) + ".";
}

}  // namespace tumblo::web
