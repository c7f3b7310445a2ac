/*
 * Registers this group's component types with ComponentRegistry, one call per type; a new
 * component here needs its own line.
 */
#include "app/Register.h"

#include "ads/AdsShowManager.h"
#include "ads/RewardAdBtnMgr.h"
#include "app/AppState.h"
#include "app/ProgressNotice.h"
#include "platform/ComponentRegistry.h"

namespace tumblo {

void RegisterAppComponents() {
    ComponentRegistry::Register<AppState>();
    ComponentRegistry::Register<ProgressNotice>();
    ComponentRegistry::Register<AdsShowManager>();
    ComponentRegistry::Register<RewardAdBtnMgr>();
}

}  // namespace tumblo
