#pragma once
// The key-value preference store. Every write is committed before the call returns. A
// write that fails (full disk, read-only folder) is logged and kept in memory, so the run
// goes on consistently; it is written with the next successful write. Nothing here throws.
#include <cstdint>
#include <string>

namespace tumblo {

class PlayerPrefs {
public:
    static int32_t GetInt(const std::string& key, int32_t defaultValue = 0);
    static void SetInt(const std::string& key, int32_t value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
};

}  // namespace tumblo
