/*
 * Reads and writes the player's saved values through PlayerPrefs, and turns star results into
 * stored text and numbers and back. The plain properties pass straight through with a default.
 * Level stars share one string with a character per level: both readers and the setter get it from
 * StarText, which replaces damaged characters first, so StarOf only meets valid ones. Daily stars
 * are an integer under a key per day. Both star setters read the stored result first and write
 * only a better one.
 */
#include "app/PlayerPrefsManager.h"

#include <algorithm>
#include <climits>
#include <set>

#include "platform/Log.h"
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
const char* const kLevelStars = "LevelStars";
const char* const kDailyStarsPrefix = "DailyStars_";

constexpr char kNotWonMark = '-';
// Stands for "no string under the key": a stored value of the other kind reads as it.
const char* const kNoString = "\x01";

// A damaged value is named in the log once per run, not at every read (dump reads often).
void LogDamaged(const std::string& key, const std::string& what) {
    // Lives for the whole run. The key and the description together identify a report, so a
    // different kind of damage under the same key is still logged.
    static std::set<std::string> logged;
    if (!logged.insert(key + "\n" + what).second) return;
    Log::Error("preferences: \"" + key + "\" holds " + what + "; read as no stars");
}

// The stored star string with every damaged entry read as never won.
std::string StarText() {
    const std::string stored = PlayerPrefs::GetString(kLevelStars, kNoString);
    // GetString gives the marker back both for a missing key and for a value of another kind;
    // HasKey tells the two apart, and only the second is logged.
    if (stored == kNoString) {
        if (PlayerPrefs::HasKey(kLevelStars)) LogDamaged(kLevelStars, "a value that is not text");
        return "";
    }
    std::string text = stored;
    bool damaged = false;
    // Bad characters are replaced in place, never removed, because a character's position is its
    // level: "2x3" becomes "2-3", and level 3 keeps its 3 stars.
    for (char& c : text) {
        if (c == kNotWonMark || (c >= '0' && c <= '3')) continue;
        c = kNotWonMark;
        damaged = true;
    }
    if (damaged) LogDamaged(kLevelStars, "characters other than - and 0 to 3 (\"" + stored.substr(0, 40) + "\")");
    return text;
}

// Expects a character StarText has let through; any other would give a number outside -1 to 3.
int32_t StarOf(char c) { return c == kNotWonMark ? PlayerPrefsManager::kNotWon : c - '0'; }

}  // namespace

PlayerPrefsManager& PlayerPrefsManager::Instance() {
    return PlainInstance(PrefsManager, [] { return new PlayerPrefsManager(); });
}

int32_t PlayerPrefsManager::LoginTimes() const { return PlayerPrefs::GetInt(kLoginTimes, 0); }
void PlayerPrefsManager::SetLoginTimes(int32_t value) { PlayerPrefs::SetInt(kLoginTimes, value); }

int32_t PlayerPrefsManager::PlayerCoin() const { return PlayerPrefs::GetInt(kPlayerCoin, 0); }
void PlayerPrefsManager::SetPlayerCoin(int32_t value) { PlayerPrefs::SetInt(kPlayerCoin, value); }

// Levels count from 1, so a new player starts at 1, while PassedLevel starts at 0.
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
int32_t PlayerPrefsManager::LevelStars(int32_t level) const {
    const std::string text = StarText();
    // A level past the end of the string has no entry yet. With "3-1", level 3 reads index 2 and
    // gives 1, and level 4 gives kNotWon.
    if (level < 1 || static_cast<size_t>(level) > text.size()) return kNotWon;
    return StarOf(text[static_cast<size_t>(level - 1)]);
}

std::vector<int32_t> PlayerPrefsManager::AllLevelStars() const {
    // Reads and checks the string once for the whole list; calling LevelStars per level would
    // repeat that for each entry.
    const std::string text = StarText();
    std::vector<int32_t> stars;
    stars.reserve(text.size());
    for (char c : text) stars.push_back(StarOf(c));
    return stars;
}

void PlayerPrefsManager::SetLevelStars(int32_t level, int32_t stars) {
    if (level < 1) return;
    // Must come before the resize below, which makes the string as long as the level number.
    if (level > kMaxLevelsStored) {
        static bool logged = false;
        if (!logged) {
            logged = true;
            Log::Error("preferences: the stars of level " + std::to_string(level) + " are not stored: only those of the first " +
                       std::to_string(kMaxLevelsStored) + " levels are kept");
        }
        return;
    }
    stars = std::clamp(stars, 0, 3);
    std::string text = StarText();
    // Levels skipped on the way are filled in as never won: with "2" stored, 3 stars on level 4
    // give "2---" and then "2--3".
    if (text.size() < static_cast<size_t>(level)) text.resize(static_cast<size_t>(level), kNotWonMark);
    char& entry = text[static_cast<size_t>(level - 1)];
    // kNotWon is -1, so a first win with 0 stars still passes and is stored. An equal or lower
    // result writes nothing, which also leaves damaged characters in the store as they were.
    if (StarOf(entry) >= stars) return;
    entry = static_cast<char>('0' + stars);
    PlayerPrefs::SetString(kLevelStars, text);
}

int32_t PlayerPrefsManager::DailyStars(const std::string& day) const {
    const std::string key = kDailyStarsPrefix + day;
    // Lies outside 0 to 3, so it can't be mistaken for a valid result.
    constexpr int32_t kAbsent = INT32_MIN;
    const int32_t stored = PlayerPrefs::GetInt(key, kAbsent);
    if (stored == kAbsent) {
        if (PlayerPrefs::HasKey(key)) LogDamaged(key, "a value that is not a number");
        return kNotWon;
    }
    if (stored < 0 || stored > 3) {
        LogDamaged(key, std::to_string(stored));
        return kNotWon;
    }
    return stored;
}

void PlayerPrefsManager::SetDailyStars(const std::string& day, int32_t stars) {
    stars = std::clamp(stars, 0, 3);
    // A missing or damaged value reads as -1, so any result replaces it.
    if (DailyStars(day) >= stars) return;
    PlayerPrefs::SetInt(kDailyStarsPrefix + day, stars);
}

}  // namespace tumblo
