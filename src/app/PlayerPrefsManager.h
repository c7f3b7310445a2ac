#pragma once
// The one list of what the game remembers between runs: a property per value over the
// preference store, with its key and the default read when it was never written. Nothing
// is cached: every read goes to the store and every write goes to it at once.
#include <cstdint>
#include <string>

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
    // Sound effects: 1 on, 0 off.
    int32_t Sound() const;
    void SetSound(int32_t value);
    std::string PreOfflineTime() const;
    void SetPreOfflineTime(const std::string& value);
    // The day (in LastLoginDay's form) whose first start last renewed the reminders to the
    // end; "" when never stored (by versions before it was kept).
    std::string LastNotifyDay() const;
    void SetLastNotifyDay(const std::string& value);

    static inline PlayerPrefsManager* PrefsManager = nullptr;

private:
    PlayerPrefsManager() = default;
};

}  // namespace tumblo
