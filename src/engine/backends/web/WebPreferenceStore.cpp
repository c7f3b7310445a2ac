/*
 * Turns typed preference reads and writes into tagged text in the page's storage, backed by a copy
 * in memory. The constructor fills that copy and decides whether the store works at all. Both
 * getters go through Read, which refreshes the copy on success and falls back to it on failure,
 * then check the tag. Both setters go through Put, which changes the copy only once the storage
 * has accepted the value.
 */
#include "engine/backends/web/WebPreferenceStore.h"

#include <charconv>

#include "engine/backends/web/LocalStorage.h"
#include "platform/Log.h"

namespace tumblo {

WebPreferenceStore::WebPreferenceStore(const std::string& dataDir)
    : prefix_(web::StorageKeyPrefix(dataDir) + kPrefix) {
    std::string error;
    if (!web::StorageList(prefix_, known_, error)) {
        usable_ = false;
        lastError_ = error + "; nothing is stored this visit";
        Log::Error("preferences: the page's storage cannot be read (" + error +
                   "); this visit plays on the defaults and stores nothing, so what the storage holds stays as it is");
    }
}

std::optional<std::string> WebPreferenceStore::Read(const std::string& key) {
    if (!usable_) return std::nullopt;
    const std::string full = prefix_ + key;
    const web::StorageRead read = web::StorageGet(full);
    if (!read.failed) {
        if (readFailing_) Log::Info("preferences: the page's storage answers reads again");
        readFailing_ = false;
        if (read.value) {
            known_[full] = *read.value;
        } else {
            // A key that has gone from the storage must leave the copy too, or a later refused
            // read would bring its old value back.
            known_.erase(full);
        }
        return read.value;
    }
    if (!readFailing_) {
        readFailing_ = true;
        Log::Error("preferences: cannot read \"" + key + "\" from the page's storage (" + read.error +
                   "); answering with what this visit last read or wrote");
    }
    const auto it = known_.find(full);
    if (it == known_.end()) return std::nullopt;
    return it->second;
}

std::optional<int32_t> WebPreferenceStore::GetInt(const std::string& key) {
    const auto stored = Read(key);
    // Three characters is the shortest integer, a tag and one digit, as in "i:7".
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
    const auto stored = Read(key);
    // A bare "s:" passes and gives an empty string, which differs from an absent key.
    if (!stored || stored->compare(0, 2, "s:") != 0) return std::nullopt;
    return stored->substr(2);
}

bool WebPreferenceStore::SetInt(const std::string& key, int32_t value) { return Put(key, "i:" + std::to_string(value)); }

bool WebPreferenceStore::SetString(const std::string& key, const std::string& value) { return Put(key, "s:" + value); }

bool WebPreferenceStore::Put(const std::string& key, const std::string& encoded) {
    if (!usable_) return false;  // lastError_ says why since the start
    // Cleared first, so after a successful write LastError() is empty.
    lastError_.clear();
    if (!web::StorageSet(prefix_ + key, encoded, lastError_)) return false;
    known_[prefix_ + key] = encoded;
    return true;
}

}  // namespace tumblo
