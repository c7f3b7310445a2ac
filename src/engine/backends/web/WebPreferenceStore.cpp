/*
 * Turns typed preferences into tagged strings in the browser's storage and back. Both setters add
 * their tag and go through Put, while each getter checks and strips its own tag, so the two sides
 * must change together.
 */
#include "engine/backends/web/WebPreferenceStore.h"

#include <charconv>

#include "engine/backends/web/LocalStorage.h"

namespace tumblo {

std::optional<int32_t> WebPreferenceStore::GetInt(const std::string& key) {
    const auto stored = web::StorageGet(kPrefix + key);
    // At least one character must follow the tag, so a bare "i:" is absent.
    if (!stored || stored->size() < 3 || stored->compare(0, 2, "i:") != 0) return std::nullopt;
    int32_t value = 0;
    const char* begin = stored->data() + 2;
    const char* end = stored->data() + stored->size();
    auto [ptr, ec] = std::from_chars(begin, end, value);
    // A value edited by hand into something else is no value, not a crash or a zero.
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

std::optional<std::string> WebPreferenceStore::GetString(const std::string& key) {
    const auto stored = web::StorageGet(kPrefix + key);
    if (!stored || stored->compare(0, 2, "s:") != 0) return std::nullopt;
    return stored->substr(2);
}

bool WebPreferenceStore::SetInt(const std::string& key, int32_t value) { return Put(key, "i:" + std::to_string(value)); }

bool WebPreferenceStore::SetString(const std::string& key, const std::string& value) { return Put(key, "s:" + value); }

bool WebPreferenceStore::Put(const std::string& key, const std::string& encoded) {
    // Cleared before each write, so LastError speaks of the latest write and not of an earlier
    // refusal.
    lastError_.clear();
    return web::StorageSet(kPrefix + key, encoded, lastError_);
}

}  // namespace tumblo
