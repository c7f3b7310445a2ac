#pragma once
// The preference store of the browser: one localStorage key a value ("tumblo3d.pref.KEY"),
// written at once. The value carries its kind ("i:42", "s:text"), so a key read as the
// other kind is absent, as in the desktop store. A refused write (a full storage, storage
// disabled) returns false with the browser's reason; the engine keeps the value in memory
// and offers it again with the next write, and what is already stored stays as it was.
#include <string>

#include "engine/backends/PreferenceStore.h"

namespace tumblo {

class WebPreferenceStore : public PreferenceStore {
public:
    static constexpr const char* kPrefix = "tumblo3d.pref.";

    std::optional<int32_t> GetInt(const std::string& key) override;
    std::optional<std::string> GetString(const std::string& key) override;
    bool SetInt(const std::string& key, int32_t value) override;
    bool SetString(const std::string& key, const std::string& value) override;
    std::string LastError() const override { return lastError_; }

private:
    bool Put(const std::string& key, const std::string& encoded);
    std::string lastError_;
};

}  // namespace tumblo
