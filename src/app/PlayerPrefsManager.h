#pragma once
// What the game remembers of the player between runs: a property per value over the
// preference store, with its key and the default read when it was never written. Two more
// keys are kept by the code they belong to: the adverts' reward flag
// (RewardAdBtnMgr::kRewarded) and the level set's version (app/LevelSetVersion.h). Nothing
// is cached here: every read and write goes to the preference service at once (which
// answers reads from memory while the store's file is unchanged: platform/PlayerPrefs.h).
#include <cstdint>
#include <string>
#include <vector>

namespace tumblo {

class PlayerPrefsManager {
public:
    static PlayerPrefsManager& Instance();

    // Days on which the game was started.
    int32_t LoginTimes() const;
    void SetLoginTimes(int32_t value);
    int32_t PlayerCoin() const;
    void SetPlayerCoin(int32_t value);
    // The 1-based number of the level to play.
    int32_t CurrentLevel() const;
    void SetCurrentLevel(int32_t value);
    int32_t PassedLevel() const;
    void SetPassedLevel(int32_t value);
    // The day of the last counted start; the default "0-0-0" never equals a real day.
    std::string LastLoginDay() const;
    void SetLastLoginDay(const std::string& value);
    // Reminder notifications: 1 on, 0 off.
    int32_t Notify() const;
    void SetNotify(int32_t value);
    // The one reading of Notify, for the switch and the schedule alike: only 0 is off, so
    // a damaged value (2, -1) never shows OFF while reminders are planned.
    bool NotifyOn() const { return Notify() != 0; }
    // Sound effects: 1 on, 0 off.
    int32_t Sound() const;
    void SetSound(int32_t value);
    std::string PreOfflineTime() const;
    void SetPreOfflineTime(const std::string& value);
    // The day (in LastLoginDay's form) whose first start last renewed the reminders to the
    // end; "" when never stored (by versions before it was kept).
    std::string LastNotifyDay() const;
    void SetLastNotifyDay(const std::string& value);

    // Best stars of the catalogue's levels, one key for them all: "LevelStars" holds a
    // character a level from level 1, '-' never won, '0' to '3' won with that many stars at
    // best. A character of any other kind (a damaged value) reads as never won, and the
    // value is logged once. kNotWon for a level never won, else its best stars.
    static constexpr int32_t kNotWon = -1;
    static constexpr int32_t kMaxLevelsStored = 100000;  // a level number beyond is not stored
    int32_t LevelStars(int32_t level) const;
    // Every level's entry, level 1 first, up to the last one ever won.
    std::vector<int32_t> AllLevelStars() const;
    // Stores `stars` (0..3) for the level when it beats what is stored; a win is kept even
    // without stars. Entries that read as damaged are written back as never won.
    void SetLevelStars(int32_t level, int32_t stars);

    // The daily level's best stars, one key a day: "DailyStars_YYYY-MM-DD" (an integer
    // 0..3). kNotWon when that day's level was never won or the value is damaged (logged).
    int32_t DailyStars(const std::string& day) const;
    void SetDailyStars(const std::string& day, int32_t stars);

    static inline PlayerPrefsManager* PrefsManager = nullptr;

private:
    PlayerPrefsManager() = default;
};

}  // namespace tumblo
