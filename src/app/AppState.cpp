#include "app/AppState.h"

#include <exception>

#include "app/GameTimeMgr.h"
#include "app/LevelSetVersion.h"
#include "core/GameLevelMgr.h"
#include "platform/Log.h"

namespace tumblo {

void AppState::Awake() {
    // The login count talks to the device (reminders through the bridge); whatever fails
    // there must not keep the levels from loading, or the game could not start at all.
    try {
        GameTimeMgr::Instance().LoginGame();
    } catch (const std::exception& e) {
        Log::Error(std::string("daily login count failed: ") + e.what());
    }
    GameLevelMgr::Instance().LoadLevels();
    UpgradeStoredLevelSet();
}

}  // namespace tumblo
