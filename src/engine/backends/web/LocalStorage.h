#pragma once
// The page's localStorage, one key a value. Every call is guarded: a page with storage
// disabled (private mode, a blocked site) fails its reads and writes with the browser's
// reason, and a full storage refuses the write while keeping what it holds. A read that
// fails says so: it is never taken for a key that is not there.
#include <map>
#include <optional>
#include <string>

namespace tumblo::web {

struct StorageRead {
    std::optional<std::string> value;  // none: the key is not there (or the read failed)
    bool failed = false;
    std::string error;                 // why it failed ("localStorage: SecurityError: ...")
};
StorageRead StorageGet(const std::string& key);
// Every key that starts with `prefix`, with its value; false with the reason when the
// storage cannot be listed.
bool StorageList(const std::string& prefix, std::map<std::string, std::string>& out, std::string& error);
// False with the browser's reason ("QuotaExceededError: ...", "SecurityError: ...").
bool StorageSet(const std::string& key, const std::string& value, std::string& error);
bool StorageRemove(const std::string& key, std::string& error);

// The page's data folder is its storage: the folder /data keeps the game's keys as they
// are, and a folder of its own below it (/data/NAME, a level file's) keeps them under keys
// that start with "NAME.", so that the two never meet.
std::string StorageKeyPrefix(const std::string& dataDir);

}  // namespace tumblo::web
