#include "ads/RewardAdBtnMgr.h"

#include "platform/GameObject.h"
#include "platform/PlayerPrefs.h"
#include "ui/UIEventManager.h"

namespace tumblo {

void RewardAdBtnMgr::Start() {
    UIEventManager::Get(gameObject())->OnClick = [this](GameObject* go) { OnClick(go); };
}

void RewardAdBtnMgr::OnClick(GameObject* /*Obj*/) {}

void RewardAdBtnMgr::Update() {
    if (!gameObject()->activeInHierarchy()) return;
    if (PlayerPrefs::GetInt("Rewarded", 0) != 1) return;
    if (RewardDelegate_) RewardDelegate_();
    PlayerPrefs::SetInt("Rewarded", 0);
}

}  // namespace tumblo
