#pragma once
// The screen the game opens on and returns to after every won level. Creating it starts
// the stored level behind it; every later focus (a win) celebrates: "TAP TO NEXT" pops in,
// the success sound and the effect play, and an interstitial is asked for.
#include <cstdint>
#include <map>
#include <string>

#include "ui/UIBase.h"

namespace tumblo {

class GameObject;
class Text;

class UIStart : public UIBase {
public:
    UIStart() = default;

    void Update() override {}
    void FixedUpdate() override {}
    void OnCreate(const std::string& UITag) override;
    void OnShow() override;
    void OnFocused() override;
    void OnLostFocus() override {}
    void OnHide() override;
    void OnDestroy() override;

    void OnClick(GameObject* Go);
    void BindUIObjects();

    std::map<std::string, GameObject*> UIObjects;
    GameObject* Play = nullptr;
    GameObject* Set = nullptr;
    Text* PlayText = nullptr;
    GameObject* Effect = nullptr;
    int32_t EnterTime = 0;

    static constexpr float kPopScale = 1.2f;
    static constexpr float kPopTime = 0.3f;
    static constexpr float kSettleTime = 0.15f;

protected:
    void ReceiveMessage() override {}

private:
    void BindUIComponent() {}
    void PlayNextAnimation();
    // Starts the stored level. A stored value the catalogue does not hold (the level file
    // is shorter than the one the player progressed in) and a level that cannot be shown
    // (no Origin) start level 1 instead; the stored value stays, so that a run with a
    // shorter level file costs no progress. It changes only when the player wins or picks
    // a level.
    static void PlayStoredLevel();
};

}  // namespace tumblo
