/*
 * Registers the start-up and advertising component types with ComponentRegistry, one Register call
 * for each component class.
 */
#include "app/Register.h"

#include "ads/AdsShowManager.h"
#include "ads/RewardAdBtnMgr.h"
#include "app/AppState.h"
#include "platform/ComponentRegistry.h"

namespace tumblo {

void RegisterAppComponents() {
    ComponentRegistry::Register<AppState>();
    ComponentRegistry::Register<AdsShowManager>();
    ComponentRegistry::Register<RewardAdBtnMgr>();
}

}  // namespace tumblo
