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
    // The schedule is made to agree with the switch at every start. Off: none pending, so
    // that a switch turned off and killed before its cancellations is mended here (six
    // cancellations of nothing cost next to nothing). On: the day's re-plan, marked done
    // only once it is done, so that a start killed part way, or a switch turned on and
    // killed before its plan, leaves it for the next start to do; no mark means "not
    // planned yet".
    if (!prefs.NotifyOn()) {
        NotifyManager::Instance().CancelNotify();
        return;
    }
    if (prefs.LastNotifyDay() == today) return;
    NotifyManager::Instance().SetNotify();
    prefs.SetLastNotifyDay(today);
}

}  // namespace tumblo
