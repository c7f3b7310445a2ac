#pragma once
// A thin wrapper over the advertising plugin, initialised on first use.
#include <string>

namespace tumblo {

class AdPlugin;

class AdmobManager {
public:
    // The first call initialises the plugin with the ad-unit identifiers and asks for the
    // first interstitial.
    static AdmobManager& Instance();
    // The two ad-unit identifiers (scene settings, given before the first Instance()).
    static void SetUnitIds(const std::string& bannerUnitId, const std::string& interstitialUnitId);

    void LoadInterstitial();
    void ShowBanner();
    void HideBanner();
    void ShowInterstitial();
    bool IsInterstitialReady();
    bool IsRewardVideoReady();
    // Shows the plugin's rewarded video when it has one ready; the reward comes through
    // the rewarded-video event handler.
    void ShowRewardVideo();
    void LoadRewardVideo();
    // An advert covers the game; Escape or Back while one does goes to the advert (true when
    // it took the key).
    bool IsAdShowing();
    bool BackPressed();
    // From ShowRewardVideo until the plugin reports the video closed.
    bool IsRewardVideoShowing() const { return RewardVideoShowing; }

    AdPlugin* Ad = nullptr;
    static inline AdmobManager* MyAdmob = nullptr;
    bool RewardVideoShowing = false;

private:
    AdmobManager() = default;
    void InitAdmob();
    void Ad_rewardedVideoEventHandler(const std::string& eventName, const std::string& msg);
};

}  // namespace tumblo
