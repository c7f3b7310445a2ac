// The best stars in the store: one text for the catalogue's levels, one number a day for
// the daily level; a better win raises them, a worse one keeps them, damaged values read
// as no stars and are logged once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/LevelSetVersion.h"
#include "app/PlayerPrefsManager.h"
#include "engine/Engine.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/Resources.h"
#include "support/QuietEngine.h"

namespace tumblo::test {
namespace {

class StarsPrefs : public ::testing::Test {
protected:
    Engine engine_{QuietEngine()};
    PlayerPrefsManager& prefs_ = PlayerPrefsManager::Instance();
};

constexpr int32_t kNotWon = PlayerPrefsManager::kNotWon;

TEST_F(StarsPrefs, BestStarsOfTheCatalogueInOneText) {
    EXPECT_EQ(prefs_.LevelStars(1), kNotWon);
    EXPECT_TRUE(prefs_.AllLevelStars().empty());
    prefs_.SetLevelStars(3, 2);
    EXPECT_EQ(PlayerPrefs::GetString("LevelStars"), "--2");
    prefs_.SetLevelStars(3, 1);  // a slower win keeps the best
    prefs_.SetLevelStars(1, 0);  // won without stars is still won
    prefs_.SetLevelStars(3, 3);
    EXPECT_EQ(PlayerPrefs::GetString("LevelStars"), "0-3");
    EXPECT_EQ(prefs_.AllLevelStars(), (std::vector<int32_t>{0, kNotWon, 3}));
    EXPECT_EQ(prefs_.LevelStars(2), kNotWon);
    EXPECT_EQ(prefs_.LevelStars(4), kNotWon);
    EXPECT_EQ(prefs_.LevelStars(0), kNotWon);
    // Nothing else is touched.
    EXPECT_EQ(prefs_.CurrentLevel(), 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("DailyStars_2026-05-04"));
}

TEST_F(StarsPrefs, DamagedEntriesReadAsNeverWonAndAreLoggedOnce) {
    PlayerPrefs::SetString("LevelStars", "3?2x");
    const int errors = Log::ErrorCount();
    EXPECT_EQ(prefs_.AllLevelStars(), (std::vector<int32_t>{3, kNotWon, 2, kNotWon}));
    EXPECT_EQ(prefs_.LevelStars(2), kNotWon);
    EXPECT_EQ(Log::ErrorCount(), errors + 1);
    // A win writes the damaged entries back as never won, keeping the others.
    prefs_.SetLevelStars(4, 1);
    EXPECT_EQ(PlayerPrefs::GetString("LevelStars"), "3-21");
    EXPECT_EQ(Log::ErrorCount(), errors + 1);
}

// The stars text keeps 100,000 levels; a win beyond them is said in the log, once.
TEST_F(StarsPrefs, AWinBeyondTheLevelsKeptIsLoggedOnce) {
    const int errors = Log::ErrorCount();
    prefs_.SetLevelStars(PlayerPrefsManager::kMaxLevelsStored + 1, 3);
    prefs_.SetLevelStars(PlayerPrefsManager::kMaxLevelsStored + 2, 3);
    EXPECT_FALSE(PlayerPrefs::HasKey("LevelStars"));
    EXPECT_EQ(Log::ErrorCount(), errors + 1);
}

TEST_F(StarsPrefs, ANumberUnderTheTextKeyIsNoStars) {
    PlayerPrefs::SetInt("LevelStars", 333);
    const int errors = Log::ErrorCount();
    EXPECT_TRUE(prefs_.AllLevelStars().empty());
    EXPECT_EQ(Log::ErrorCount(), errors + 1);
    prefs_.SetLevelStars(1, 2);
    EXPECT_EQ(prefs_.LevelStars(1), 2);
}

TEST_F(StarsPrefs, TheDailyLevelsStarsByDay) {
    EXPECT_EQ(prefs_.DailyStars("2026-05-04"), kNotWon);
    prefs_.SetDailyStars("2026-05-04", 2);
    prefs_.SetDailyStars("2026-05-04", 1);
    EXPECT_EQ(prefs_.DailyStars("2026-05-04"), 2);
    EXPECT_EQ(prefs_.DailyStars("2026-05-05"), kNotWon);
    EXPECT_EQ(PlayerPrefs::GetInt("DailyStars_2026-05-04"), 2);
    EXPECT_FALSE(PlayerPrefs::HasKey("LevelStars"));

    const int errors = Log::ErrorCount();
    PlayerPrefs::SetInt("DailyStars_2026-05-06", 9);
    PlayerPrefs::SetString("DailyStars_2026-05-07", "three");
    EXPECT_EQ(prefs_.DailyStars("2026-05-06"), kNotWon);
    EXPECT_EQ(prefs_.DailyStars("2026-05-07"), kNotWon);
    EXPECT_EQ(prefs_.DailyStars("2026-05-06"), kNotWon);
    EXPECT_EQ(Log::ErrorCount(), errors + 2);
    prefs_.SetDailyStars("2026-05-06", 1);
    EXPECT_EQ(prefs_.DailyStars("2026-05-06"), 1);
}

// A new level set clears the stars of the levels whose board it changed, once; the current
// level and the stars of the boards it kept stay.
TEST_F(StarsPrefs, ANewLevelSetClearsTheStarsOfItsNewBoardsOnce) {
    PlayerPrefs::SetString("LevelStars", "3213-32");
    prefs_.SetCurrentLevel(9);
    UpgradeStoredLevelSet();
    EXPECT_EQ(PlayerPrefs::GetString("LevelStars"), "3213");
    EXPECT_EQ(PlayerPrefs::GetInt("LevelSetVersion"), kLevelSetVersion);
    EXPECT_EQ(prefs_.CurrentLevel(), 9);
    prefs_.SetLevelStars(6, 3);
    UpgradeStoredLevelSet();
    EXPECT_EQ(PlayerPrefs::GetString("LevelStars"), "3213-3") << "cleared once only";
}

TEST_F(StarsPrefs, AFreshStoreOnlyLearnsTheVersion) {
    UpgradeStoredLevelSet();
    EXPECT_FALSE(PlayerPrefs::HasKey("LevelStars"));
    EXPECT_EQ(PlayerPrefs::GetInt("LevelSetVersion"), kLevelSetVersion);
}

TEST_F(StarsPrefs, AnotherLevelFileKeepsItsStars) {
    PlayerPrefs::SetString("LevelStars", "333333");
    const std::string shipped = Resources::FileOf("Data\\LevelData", ".txt");
    Resources::OverrideText("Data\\LevelData", "/elsewhere/levels.txt");
    UpgradeStoredLevelSet();
    Resources::OverrideText("Data\\LevelData", shipped);
    EXPECT_EQ(PlayerPrefs::GetString("LevelStars"), "333333");
    EXPECT_FALSE(PlayerPrefs::HasKey("LevelSetVersion"));
}

}  // namespace
}  // namespace tumblo::test
