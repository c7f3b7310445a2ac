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

// The catalogue beyond the first level, a few levels a frame until it is whole (the first
// frame needs only the level on the board; a count asked for parses the rest at once).
void AppState::Update() {
    if (parsing_) parsing_ = GameLevelMgr::Instance().ParseMore(kLevelsPerFrame);
}

}  // namespace tumblo
