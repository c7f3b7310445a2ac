#include "app/PlayerPrefsManager.h"

#include "platform/PlayerPrefs.h"
#include "platform/Singleton.h"

namespace tumblo {

namespace {
// The store keys, case-sensitive; renaming one would lose what players have stored.
const char* const kLoginTimes = "LoginTimes";
const char* const kPlayerCoin = "PlayerCoin";
const char* const kCurrentLevel = "CurrentLevel";
const char* const kPassedLevel = "PassedLevel";
const char* const kLastLoginDay = "LastLoginDay";
const char* const kNotify = "Notify";
const char* const kSound = "Sound";
const char* const kPreOfflineTime = "PreOfflineTime";
const char* const kLastNotifyDay = "LastNotifyDay";
}  // namespace

PlayerPrefsManager& PlayerPrefsManager::Instance() {
    return PlainInstance(PrefsManager, [] { return new PlayerPrefsManager(); });
}

int32_t PlayerPrefsManager::LoginTimes() const { return PlayerPrefs::GetInt(kLoginTimes, 0); }
void PlayerPrefsManager::SetLoginTimes(int32_t value) { PlayerPrefs::SetInt(kLoginTimes, value); }

int32_t PlayerPrefsManager::PlayerCoin() const { return PlayerPrefs::GetInt(kPlayerCoin, 0); }
void PlayerPrefsManager::SetPlayerCoin(int32_t value) { PlayerPrefs::SetInt(kPlayerCoin, value); }

int32_t PlayerPrefsManager::CurrentLevel() const { return PlayerPrefs::GetInt(kCurrentLevel, 1); }
void PlayerPrefsManager::SetCurrentLevel(int32_t value) { PlayerPrefs::SetInt(kCurrentLevel, value); }

int32_t PlayerPrefsManager::PassedLevel() const { return PlayerPrefs::GetInt(kPassedLevel, 0); }
void PlayerPrefsManager::SetPassedLevel(int32_t value) { PlayerPrefs::SetInt(kPassedLevel, value); }

std::string PlayerPrefsManager::LastLoginDay() const { return PlayerPrefs::GetString(kLastLoginDay, "0-0-0"); }
void PlayerPrefsManager::SetLastLoginDay(const std::string& value) { PlayerPrefs::SetString(kLastLoginDay, value); }

int32_t PlayerPrefsManager::Notify() const { return PlayerPrefs::GetInt(kNotify, 1); }
void PlayerPrefsManager::SetNotify(int32_t value) { PlayerPrefs::SetInt(kNotify, value); }

int32_t PlayerPrefsManager::Sound() const { return PlayerPrefs::GetInt(kSound, 1); }
void PlayerPrefsManager::SetSound(int32_t value) { PlayerPrefs::SetInt(kSound, value); }

std::string PlayerPrefsManager::PreOfflineTime() const { return PlayerPrefs::GetString(kPreOfflineTime, ""); }
void PlayerPrefsManager::SetPreOfflineTime(const std::string& value) { PlayerPrefs::SetString(kPreOfflineTime, value); }

std::string PlayerPrefsManager::LastNotifyDay() const { return PlayerPrefs::GetString(kLastNotifyDay, ""); }
void PlayerPrefsManager::SetLastNotifyDay(const std::string& value) { PlayerPrefs::SetString(kLastNotifyDay, value); }

}  // namespace tumblo
