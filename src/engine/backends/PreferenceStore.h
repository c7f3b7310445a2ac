#pragma once
// Storage behind PlayerPrefs. Set... returns false when the value could not be made
// durable (the caller keeps it in memory and retries with the next write).
#include <cstdint>
#include <optional>
#include <string>

namespace tumblo {

class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;
    virtual std::optional<int32_t> GetInt(const std::string& key) = 0;
    virtual std::optional<std::string> GetString(const std::string& key) = 0;
    virtual bool SetInt(const std::string& key, int32_t value) = 0;
    virtual bool SetString(const std::string& key, const std::string& value) = 0;
    // Why the last failed call failed, for the diagnostic log ("" when unknown).
    virtual std::string LastError() const { return {}; }
    // False when what the store holds could not be read at start-up: its reads are then
    // empty although values may be stored, so nothing may be written over them this run.
    virtual bool Usable() const { return true; }
    // False while the store is known not to take writes (it could only be read as it is on
    // disk): the run's values then live in memory only, and the player is told so.
    virtual bool TakesWrites() const { return Usable(); }
    // Several writes as one: after BeginWrites the Set... calls take effect together at
    // EndWrites(true), or none of them does (EndWrites(false), or a failure on the way).
    // False when the store cannot begin or complete them. A store whose every write is final
    // at once keeps these defaults.
    virtual bool BeginWrites() { return true; }
    virtual bool EndWrites(bool commit) { return commit; }
    // A number that changes whenever what the store holds may have changed: a commit of
    // this run's or another program's, the file replaced. While it stays the same, the
    // preference service answers reads from what it last read, without asking the store.
    // A store that cannot tell has none (the default): every read then comes to it.
    virtual std::optional<uint64_t> Revision() { return std::nullopt; }
};

}  // namespace tumblo
