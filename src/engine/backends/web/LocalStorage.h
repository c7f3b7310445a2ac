#pragma once
// The page's localStorage, one key a value. Every call is guarded: a page with storage
// disabled (private mode, a blocked site) reads nothing and fails its writes with the
// browser's reason, and a full storage refuses the write while keeping what it holds.
#include <optional>
#include <string>

namespace tumblo::web {

// Empty when the key is not there or the storage cannot be read.
std::optional<std::string> StorageGet(const std::string& key);
// False with the browser's reason ("QuotaExceededError: ...", "SecurityError: ...").
bool StorageSet(const std::string& key, const std::string& value, std::string& error);
bool StorageRemove(const std::string& key, std::string& error);

}  // namespace tumblo::web
