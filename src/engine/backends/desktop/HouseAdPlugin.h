#pragma once
// The desktop stand-in for the advertising plugin: house adverts drawn on an overlay of
// their own. A load completes after 1 s of game time; the banner is a strip at the bottom
// that takes no touch;
// an interstitial covers the screen and swallows every touch until its "AdClose" button is
// tapped or 5 s have passed; a rewarded video covers the screen for 5 s, then grants its
// reward (the handler hears kRewardGranted) and closes, while its "AdClose" before then
// closes it without a reward. Either way the handler hears kRewardedVideoClosed. Escape and
// Back close either advert as its "AdClose" does.
#include <cstdint>
#include <string>
#include <utility>

#include "platform/AdPlugin.h"

namespace tumblo {

class GameObject;
class HouseAdCountdown;

class HouseAdPlugin : public AdPlugin {
public:
    void Initialize(const std::string& bannerUnitId, const std::string& interstitialUnitId) override;
    void ShowBannerRelative(AdSize size, AdPosition position, int marginY, const std::string& instanceName) override;
    void RemoveBanner(const std::string& instanceName) override;
    void LoadInterstitial() override;
    bool IsInterstitialReady() override;
    void ShowInterstitial() override;
    bool IsRewardedVideoReady() override;
    void SetRewardedVideoHandler(RewardedVideoHandler handler) override;
    void SetCloseTappedHandler(CloseTappedHandler handler) override { closeTapped_ = std::move(handler); }
    // Its X was tapped: the handler hears it, then the advert closes.
    void CloseTapped(bool rewardedVideo);

    void ShowRewardedVideo() override;
    bool IsAdShowing() override { return interstitialShown() || rewardedShown(); }
    bool BackPressed() override;

    // For the automation's dump.
    bool bannerShown() const;
    bool interstitialShown() const;
    int loads() const { return loads_; }
    int shown() const { return shown_; }
    bool rewardedShown() const;
    int rewardedCount() const { return rewardedCount_; }

    void CloseInterstitial();
    // `watched`: the video ran its 5 s and the reward is granted.
    void CloseRewardedVideo(bool watched);

private:
    GameObject* Overlay();

    bool initialized_ = false;
    bool loading_ = false;
    int64_t loadStartedMicros_ = 0;
    int loads_ = 0;
    int shown_ = 0;
    uint64_t showToken_ = 0;
    uint64_t rewardToken_ = 0;
    int rewardedCount_ = 0;
    RewardedVideoHandler rewardHandler_;
    CloseTappedHandler closeTapped_;
    GameObject* overlay_ = nullptr;
    GameObject* banner_ = nullptr;
    GameObject* interstitial_ = nullptr;
    GameObject* rewarded_ = nullptr;
    HouseAdCountdown* countdown_ = nullptr;
};

}  // namespace tumblo
