#pragma once
// The preference store of the browser: one localStorage key a value ("tumblo3d.pref.KEY",
// under a prefix of its own for a level file's data folder: see StorageKeyPrefix), written
// at once. The value carries its kind ("i:42", "s:text"), so a key read as the other kind is
// absent, as in the desktop store. A refused write (a full storage, storage disabled)
// returns false with the browser's reason; the engine keeps the value in memory and offers
// it again with the next write, and what is already stored stays as it was.
//
// As in the desktop store, a read that fails is never taken for "no value": the store reads
// every value it has when it opens, and a later read that the browser refuses answers with
// what this visit last read or wrote (logged once). When even that first reading fails, the
// store is not Usable(): the visit plays on the defaults and writes nothing over values it
// could not see.
#include <map>
#include <string>

#include "engine/backends/PreferenceStore.h"

namespace tumblo {

class WebPreferenceStore : public PreferenceStore {
public:
    static constexpr const char* kPrefix = "tumblo3d.pref.";

    explicit WebPreferenceStore(const std::string& dataDir = "/data");

    std::optional<int32_t> GetInt(const std::string& key) override;
    std::optional<std::string> GetString(const std::string& key) override;
    bool SetInt(const std::string& key, int32_t value) override;
    bool SetString(const std::string& key, const std::string& value) override;
    std::string LastError() const override { return lastError_; }
    bool Usable() const override { return usable_; }

    const std::string& prefix() const { return prefix_; }

private:
    // The stored text of a key, "" for none; from what the visit knows when the read fails.
    std::optional<std::string> Read(const std::string& key);
    bool Put(const std::string& key, const std::string& encoded);

    std::string prefix_;
    bool usable_ = true;
    bool readFailing_ = false;  // inside a streak of refused reads (logged once)
    std::map<std::string, std::string> known_;  // by full storage key
    std::string lastError_;
};

}  // namespace tumblo
