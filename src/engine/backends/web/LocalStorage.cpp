/*
 * Bridges C++ strings to the page's localStorage through two JavaScript functions that catch what
 * the browser throws. Text crosses as UTF-8 in malloc memory, and Take turns each returned pointer
 * into an optional string. For a read the pointer is the value, for a write it is the reason for
 * failure, so null means "absent" in one and "done" in the other.
 */
#include "engine/backends/web/LocalStorage.h"

#include <emscripten/emscripten.h>

#include <cstdlib>

namespace tumblo::web {
namespace {

// Strings come back in memory from malloc, owned by the caller; 0 is "none".
EM_JS(char*, tumblo_storage_get, (const char* key), {
    try {
        var value = window.localStorage.getItem(UTF8ToString(key));
        if (value === null) return 0;
        // lengthBytesUTF8 leaves out the terminating zero, which stringToUTF8 counts in its size:
        // "é" is 2 bytes, so 3 are allocated.
        var size = lengthBytesUTF8(value) + 1;
        var out = _malloc(size);
        stringToUTF8(value, out, size);
        return out;
    } catch (e) {
        return 0;
    }
});

// 0 on success, else the reason.
EM_JS(char*, tumblo_storage_set, (const char* key, const char* value, int remove), {
    var reason;
    try {
        if (remove) window.localStorage.removeItem(UTF8ToString(key));
        else window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
        return 0;
    } catch (e) {
        reason = (e && e.name ? e.name + ": " : "") + (e && e.message ? e.message : String(e));
    }
    var size = lengthBytesUTF8(reason) + 1;
    var out = _malloc(size);
    stringToUTF8(reason, out, size);
    return out;
});

// Frees the text, so the pointer is dead afterwards. An empty stored value is still a non-null
// pointer and gives an empty string, not nullopt.
std::optional<std::string> Take(char* text) {
    if (!text) return std::nullopt;
    std::string out(text);
    std::free(text);
    return out;
}

}  // namespace

std::optional<std::string> StorageGet(const std::string& key) { return Take(tumblo_storage_get(key.c_str())); }

bool StorageSet(const std::string& key, const std::string& value, std::string& error) {
    if (auto reason = Take(tumblo_storage_set(key.c_str(), value.c_str(), 0))) {
        error = "localStorage: " + *reason;
        return false;
    }
    return true;
}

bool StorageRemove(const std::string& key, std::string& error) {
    if (auto reason = Take(tumblo_storage_set(key.c_str(), "", 1))) {
        error = "localStorage: " + *reason;
        return false;
    }
    return true;
}

}  // namespace tumblo::web
