// PlayerPrefs over a store that can refuse writes: what the game reads, what reaches the
// store, and how much is logged.
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <variant>

#include "engine/EngineModules.h"
#include "engine/backends/PreferenceStore.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"

namespace tumblo::test {
namespace {

// A store that refuses (or throws on) writes while told to, and remembers the order of the
// writes it took.
class FlakyStore : public PreferenceStore {
public:
    enum class Mode { Accept, Refuse, Throw };
    Mode mode = Mode::Accept;
    std::vector<std::string> taken;
    std::map<std::string, std::variant<int32_t, std::string>> values;

    std::optional<int32_t> GetInt(const std::string& key) override {
        auto it = values.find(key);
        if (it == values.end() || !std::holds_alternative<int32_t>(it->second)) return std::nullopt;
        return std::get<int32_t>(it->second);
    }
    std::optional<std::string> GetString(const std::string& key) override {
        auto it = values.find(key);
        if (it == values.end() || !std::holds_alternative<std::string>(it->second)) return std::nullopt;
        return std::get<std::string>(it->second);
    }
    bool SetInt(const std::string& key, int32_t value) override { return Take(key, value); }
    bool SetString(const std::string& key, const std::string& value) override { return Take(key, value); }
    std::string LastError() const override { return "disk full"; }

private:
    bool Take(const std::string& key, std::variant<int32_t, std::string> value) {
        if (mode == Mode::Throw) throw std::runtime_error("store exploded");
        if (mode == Mode::Refuse) return false;
        taken.push_back(key);
        values[key] = std::move(value);
        return true;
    }
};

class EnginePrefsTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetQuiet(true); }
    void TearDown() override { engine::PlayerPrefsBind(nullptr); }
};

TEST_F(EnginePrefsTest, DefaultsTypesAndValuesKeptWhileUnbound) {
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevel", 1), 1);
    EXPECT_EQ(PlayerPrefs::GetString("LastLoginDay", "0-0-0"), "0-0-0");
    EXPECT_FALSE(PlayerPrefs::HasKey("CurrentLevel"));

    // Written before any store is bound: readable at once, handed to the store on binding.
    PlayerPrefs::SetInt("Sound", 0);
    EXPECT_EQ(PlayerPrefs::GetInt("Sound", 1), 0);
    auto store = engine::MakeMemoryPreferenceStore();
    engine::PlayerPrefsBind(store.get());
    EXPECT_EQ(store->GetInt("Sound"), 0);

    // An int and a string under one key do not mix: the other type reads its default.
    PlayerPrefs::SetString("Key", "text");
    EXPECT_EQ(PlayerPrefs::GetInt("Key", 5), 5);
    EXPECT_EQ(PlayerPrefs::GetString("Key"), "text");
    PlayerPrefs::SetInt("Key", 9);
    EXPECT_EQ(PlayerPrefs::GetString("Key", "none"), "none");
    EXPECT_EQ(PlayerPrefs::GetInt("Key"), 9);
    EXPECT_TRUE(PlayerPrefs::HasKey("Key"));
    EXPECT_EQ(PlayerPrefs::GetInt("Sound", 1), 0);  // other keys untouched
}

TEST_F(EnginePrefsTest, RefusedWritesAreReadFromMemoryRetriedInOrderAndLoggedOncePerStreak) {
    FlakyStore store;
    engine::PlayerPrefsBind(&store);
    PlayerPrefs::SetInt("A", 1);
    const int errorsBefore = Log::ErrorCount();

    store.mode = FlakyStore::Mode::Refuse;
    PlayerPrefs::SetInt("B", 2);
    PlayerPrefs::SetString("C", "x");
    PlayerPrefs::SetInt("B", 3);
    EXPECT_EQ(Log::ErrorCount(), errorsBefore + 1) << "a failure streak is logged once";
    EXPECT_EQ(PlayerPrefs::GetInt("A"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("B"), 3);
    EXPECT_EQ(PlayerPrefs::GetString("C"), "x");
    EXPECT_FALSE(store.values.count("B"));

    // The store comes back: the next write hands over what was pending, oldest first, with
    // the latest value of each key.
    store.mode = FlakyStore::Mode::Accept;
    PlayerPrefs::SetInt("D", 4);
    EXPECT_EQ(store.taken, (std::vector<std::string>{"A", "C", "B", "D"}));
    EXPECT_EQ(store.GetInt("B"), 3);
    EXPECT_EQ(Log::ErrorCount(), errorsBefore + 1);

    // A store that throws is a refusal like any other: a new streak, logged again.
    store.mode = FlakyStore::Mode::Throw;
    EXPECT_NO_THROW(PlayerPrefs::SetInt("E", 5));
    EXPECT_NO_THROW(PlayerPrefs::SetInt("E", 6));
    EXPECT_EQ(PlayerPrefs::GetInt("E"), 6);
    EXPECT_EQ(Log::ErrorCount(), errorsBefore + 2);
    // Unbinding makes one last try with the store, which must still be there.
    engine::PlayerPrefsBind(nullptr);
}

}  // namespace
}  // namespace tumblo::test
