#pragma once
// The screen the game opens on and returns to after every won level. Creating it starts
// the stored level behind it; every later focus (a win) celebrates: "TAP TO NEXT" pops in,
// the success sound and the effect play, the win's label tells the level, the swipes and
// the stars, and an interstitial is asked for. Levels opens the level list over it; Daily
// plays the level of the day.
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
    void OnCreate(const std::string& UITag) override;
    void OnShow() override;
    void OnFocused() override;
    void OnHide() override;
    void OnDestroy() override;

    void OnClick(GameObject* Go);
    void BindUIObjects();

    std::map<std::string, GameObject*> UIObjects;
    GameObject* Play = nullptr;
    GameObject* Set = nullptr;
    Text* PlayText = nullptr;
    GameObject* Effect = nullptr;
    GameObject* Levels = nullptr;
    GameObject* Daily = nullptr;
    // The celebration's label ("LEVEL 12 · 9 SWIPES", then the stars) and the banner it
    // stands on, shown after a win.
    GameObject* WinBanner = nullptr;
    GameObject* Subtitle = nullptr;  // under the title, where the result shows after a win
    Text* WinText = nullptr;
    int32_t EnterTime = 0;

    static constexpr const char* kPlayLabel = "TAP TO PLAY";

    // The celebration's text for a win.
    static std::string WinLabel(bool daily, int32_t level, int32_t swipes, int32_t stars, bool rated);
    // Today's date as the daily level's stars are stored by ("YYYY-MM-DD").
    static std::string DayText(int32_t year, int32_t month, int32_t day);

    static constexpr float kPopScale = 1.2f;
    static constexpr float kPopTime = 0.3f;
    static constexpr float kSettleTime = 0.15f;

private:
    void BindUIComponent() {}
    int64_t celebratedWins_ = 0;  // PlayMgr::Wins at the last celebration
    void PlayNextAnimation();
    void ShowWin();
    // The level of the device's date, whatever the game's random seed.
    static void PlayDailyLevel();
    // Starts the stored level. A stored value the catalogue does not hold (the level file
    // is shorter than the one the player progressed in) and a level that cannot be shown
    // (no Origin) start level 1 instead; the stored value stays, so that a run with a
    // shorter level file costs no progress. It changes only when the player wins or picks
    // a level.
    static void PlayStoredLevel();
};

}  // namespace tumblo
