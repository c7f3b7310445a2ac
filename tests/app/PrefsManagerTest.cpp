// The stored player data: keys, defaults, independence, and no cache between the game
// and the store.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/PlayerPrefsManager.h"
#include "engine/Engine.h"
#include "platform/PlayerPrefs.h"
#include "support/QuietEngine.h"

namespace tumblo::test {
namespace {

// One row per property: its key, its default as stored text, how to write a value
// different from the default, and how to read it back as text.
struct Property {
    // The literal key in the store, checked through PlayerPrefs::HasKey independently of the
    // manager's getters.
    const char* key;
    // Kept as text so that integer and string properties can share the same comparisons.
    std::string fallback;
    // Takes the manager as an argument, so a row holds no reference to an engine or a manager and
    // can be built at any time.
    std::function<void(PlayerPrefsManager&)> write;
    std::function<std::string(const PlayerPrefsManager&)> read;
};

// A new row needs a written value that differs from its default, such as 0 for Sound, whose
// default is 1; otherwise the inequality check after the write fails.
std::vector<Property> Properties() {
    using M = PlayerPrefsManager;
    // The getters capture this by copy because they are called after the function has returned.
    auto n = [](int32_t v) { return std::to_string(v); };
    return {
        {"LoginTimes", "0", [](M& m) { m.SetLoginTimes(12); }, [n](const M& m) { return n(m.LoginTimes()); }},
        {"PlayerCoin", "0", [](M& m) { m.SetPlayerCoin(-5); }, [n](const M& m) { return n(m.PlayerCoin()); }},
        {"CurrentLevel", "1", [](M& m) { m.SetCurrentLevel(250); }, [n](const M& m) { return n(m.CurrentLevel()); }},
        {"PassedLevel", "0", [](M& m) { m.SetPassedLevel(4); }, [n](const M& m) { return n(m.PassedLevel()); }},
        {"LastLoginDay", "0-0-0", [](M& m) { m.SetLastLoginDay("2024_5_17"); }, [](const M& m) { return m.LastLoginDay(); }},
        {"Notify", "1", [](M& m) { m.SetNotify(0); }, [n](const M& m) { return n(m.Notify()); }},
        {"Sound", "1", [](M& m) { m.SetSound(0); }, [n](const M& m) { return n(m.Sound()); }},
        {"PreOfflineTime", "", [](M& m) { m.SetPreOfflineTime("2024-05-17T10:00:00"); },
         [](const M& m) { return m.PreOfflineTime(); }},
    };
}

TEST(PrefsManager, FreshStoreReadsTheDefaultsAndWritesNothing) {
    Engine engine(QuietEngine());
    PlayerPrefsManager& prefs = PlayerPrefsManager::Instance();
    EXPECT_EQ(&prefs, &PlayerPrefsManager::Instance());
    for (const Property& p : Properties()) {
        EXPECT_EQ(p.read(prefs), p.fallback) << p.key;
        // Checked after the read, so a getter that saved its default on first use would be caught.
        EXPECT_FALSE(PlayerPrefs::HasKey(p.key)) << p.key;
    }
}

// Writes the rows one by one into the same store. After step i, rows 0 to i have been written, and
// the later ones must still read their defaults and have no key. A setter that also touched a
// later row's key would fail here.
TEST(PrefsManager, EachPropertyWritesOnlyItsOwnKey) {
    Engine engine(QuietEngine());
    PlayerPrefsManager& prefs = PlayerPrefsManager::Instance();
    const auto properties = Properties();
    for (size_t i = 0; i < properties.size(); ++i) {
        SCOPED_TRACE(properties[i].key);
        properties[i].write(prefs);
        EXPECT_NE(properties[i].read(prefs), properties[i].fallback);
        EXPECT_TRUE(PlayerPrefs::HasKey(properties[i].key));
        for (size_t j = i + 1; j < properties.size(); ++j) {
            EXPECT_EQ(properties[j].read(prefs), properties[j].fallback) << properties[j].key;
            EXPECT_FALSE(PlayerPrefs::HasKey(properties[j].key)) << properties[j].key;
        }
    }
}

TEST(PrefsManager, ReadsGoToTheStoreEveryTime) {
    Engine engine(QuietEngine());
    PlayerPrefsManager& prefs = PlayerPrefsManager::Instance();
    // This first read gives a caching getter the chance to remember 1; the direct store write that
    // follows would then go unseen.
    EXPECT_EQ(prefs.Sound(), 1);
    PlayerPrefs::SetInt("Sound", 0);
    EXPECT_EQ(prefs.Sound(), 0);
    PlayerPrefs::SetString("LastLoginDay", "2025_1_2");
    EXPECT_EQ(prefs.LastLoginDay(), "2025_1_2");
    // Values come back as stored, without any range check.
    prefs.SetCurrentLevel(100000);
    // The opposite direction: a value set through the manager is in the store at once, with no
    // save step between.
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevel"), 100000);
    EXPECT_EQ(prefs.CurrentLevel(), 100000);
}

}  // namespace
}  // namespace tumblo::test
