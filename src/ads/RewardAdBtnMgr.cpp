#include "ads/RewardAdBtnMgr.h"

#include "ads/AdmobManager.h"
#include "platform/GameObject.h"
#include "platform/PlayerPrefs.h"
#include "ui/UIEventManager.h"

namespace tumblo {

void RewardAdBtnMgr::Start() {
    UIEventManager::Get(gameObject())->OnClick = [this](GameObject* go) { OnClick(go); };
}

// One video at a time: a tap while it plays (it covers the screen) changes nothing.
void RewardAdBtnMgr::OnClick(GameObject* /*Obj*/) { AdmobManager::Instance().ShowRewardVideo(); }

bool RewardAdBtnMgr::RewardWaiting() { return PlayerPrefs::GetInt(kRewarded, 0) == 1; }

void RewardAdBtnMgr::Update() {
    if (!gameObject()->activeInHierarchy()) return;
    if (!RewardWaiting()) return;
    if (HandOutWhen_ && !HandOutWhen_()) return;
    if (RewardDelegate_) RewardDelegate_();
    PlayerPrefs::SetInt(kRewarded, 0);
}

}  // namespace tumblo
