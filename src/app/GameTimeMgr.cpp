#include "app/GameTimeMgr.h"

#include <cstdint>
#include <limits>

#include "app/GameTime.h"
#include "app/PlayerPrefsManager.h"
#include "platform/PlayerPrefs.h"
#include "services/NotifyManager.h"
#include "platform/Singleton.h"

namespace tumblo {

GameTimeMgr& GameTimeMgr::Instance() {
    return PlainInstance(gameTimeMgr, [] { return new GameTimeMgr(); });
}

void GameTimeMgr::LoginGame() {
    const std::string today = GameTime().GetGameTimeWithDay();
    PlayerPrefsManager& prefs = PlayerPrefsManager::Instance();
    const std::string lastDay = prefs.LastLoginDay();
    if (lastDay != today) {
        // Stored together: a kill between the two would count the day again at the next start.
        PlayerPrefs::Batch together;
        const int32_t times = prefs.LoginTimes();
        prefs.SetLoginTimes(times == std::numeric_limits<int32_t>::max() ? times : times + 1);
        prefs.SetLastLoginDay(today);
    }
    // The day's re-plan is marked done only once it is done, so a start killed part way
    // leaves it for the next start of the day to do again. A store from before the mark was
    // kept counts its last login day as done: that start re-planned right away.
    std::string planned = prefs.LastNotifyDay();
    if (planned.empty()) planned = lastDay;
    if (planned == today) return;
    NotifyManager::Instance().SetNotify();
    prefs.SetLastNotifyDay(today);
}

}  // namespace tumblo
