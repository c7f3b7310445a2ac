#pragma once

namespace tumblo {

// Start-up and advertising components (AppState, AdsShowManager, RewardAdBtnMgr).
void RegisterAppComponents();

}  // namespace tumblo
