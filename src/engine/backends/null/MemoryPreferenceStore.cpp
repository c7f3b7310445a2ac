// The preference store of tests and of runs with no data folder: a map that lives as long
// as the engine.
#include <map>
#include <variant>

#include "engine/EngineModules.h"
#include "engine/backends/PreferenceStore.h"

namespace tumblo::engine {
namespace {

// Keeps one value per key, an int or a string, in memory only; a read succeeds only when the
// stored type matches the one asked for.
class MemoryPreferenceStore : public PreferenceStore {
public:
    std::optional<int32_t> GetInt(const std::string& key) override {
        auto it = values_.find(key);
        // The type test must precede std::get, which throws on the wrong alternative.
        if (it == values_.end() || !std::holds_alternative<int32_t>(it->second)) return std::nullopt;
        return std::get<int32_t>(it->second);
    }
    std::optional<std::string> GetString(const std::string& key) override {
        auto it = values_.find(key);
        if (it == values_.end() || !std::holds_alternative<std::string>(it->second)) return std::nullopt;
        return std::get<std::string>(it->second);
    }
    bool SetInt(const std::string& key, int32_t value) override {
        values_[key] = value;
        return true;
    }
    bool SetString(const std::string& key, const std::string& value) override {
        // Replaces an int too: after SetInt("a", 1) and SetString("a", "x"), GetInt("a") gives
        // nullopt.
        values_[key] = value;
        return true;
    }

private:
    std::map<std::string, std::variant<int32_t, std::string>> values_;
};

}  // namespace

// Each call makes a separate, empty store.
std::unique_ptr<PreferenceStore> MakeMemoryPreferenceStore() { return std::make_unique<MemoryPreferenceStore>(); }

}  // namespace tumblo::engine
