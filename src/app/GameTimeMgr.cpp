#include "app/GameTimeMgr.h"

#include "app/GameTime.h"
#include "app/PlayerPrefsManager.h"
#include "services/NotifyManager.h"

namespace tumblo {

GameTimeMgr& GameTimeMgr::Instance() {
    static GameTimeMgr* gameTimeMgr = new GameTimeMgr();
    return *gameTimeMgr;
}

void GameTimeMgr::LoginGame() {
    const std::string today = GameTime().GetGameTimeWithDay();
    PlayerPrefsManager& prefs = PlayerPrefsManager::Instance();
    if (prefs.LastLoginDay() == today) return;
    prefs.SetLoginTimes(prefs.LoginTimes() + 1);
    prefs.SetLastLoginDay(today);
    NotifyManager::Instance().SetNotify();
}

}  // namespace tumblo
