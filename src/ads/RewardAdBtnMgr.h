#pragma once
#include <functional>

#include "platform/Component.h"

namespace tumblo {

class GameObject;

// A button that hands out a granted reward (the stored "Rewarded" flag) while it is shown.
class RewardAdBtnMgr : public Component {
public:
    TUMBLO_COMPONENT(RewardAdBtnMgr)

    std::function<void()> RewardDelegate() const { return RewardDelegate_; }
    void SetRewardDelegate(std::function<void()> action) { RewardDelegate_ = std::move(action); }

    void Start() override;
    void Update() override;

private:
    void OnClick(GameObject* Obj);
    std::function<void()> RewardDelegate_;
};

}  // namespace tumblo
