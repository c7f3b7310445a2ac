#pragma once
#include <functional>

#include "platform/Component.h"

namespace tumblo {

class GameObject;

// A button that shows the rewarded video when tapped, and hands out a granted reward (the
// stored "Rewarded" flag) while it is shown.
class RewardAdBtnMgr : public Component {
public:
    TUMBLO_COMPONENT(RewardAdBtnMgr)

    std::function<void()> RewardDelegate() const { return RewardDelegate_; }
    void SetRewardDelegate(std::function<void()> action) { RewardDelegate_ = std::move(action); }
    // When set, a granted reward also waits in the store until this says the reward can be
    // used now (the play screen: the block at rest and the hint's answer known), so that a
    // reward is never spent on a moment that cannot take it.
    void SetHandOutWhen(std::function<bool()> ready) { HandOutWhen_ = std::move(ready); }

    // The stored reward flag: 1 while a granted reward waits to be handed out. The adverts'
    // own key, beside the player's values of PlayerPrefsManager.
    static constexpr const char* kRewarded = "Rewarded";
    // Whether a granted reward waits in the store.
    static bool RewardWaiting();

    void Start() override;
    void Update() override;

private:
    void OnClick(GameObject* Obj);
    std::function<void()> RewardDelegate_;
    std::function<bool()> HandOutWhen_;
};

}  // namespace tumblo
