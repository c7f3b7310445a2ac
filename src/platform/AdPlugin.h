#pragma once
// The advertising plugin: banner, interstitial and rewarded video.
#include <functional>
#include <memory>
#include <string>

namespace tumblo {

enum class AdSize : int32_t { Banner = 0, SmartBanner = 1 };
enum class AdPosition : int32_t { Top = 0, Bottom = 1, TopCenter = 2, BottomCenter = 3 };

class AdPlugin {
public:
    virtual ~AdPlugin() = default;

    // The event name a rewarded-video handler receives when the reward was granted ...
    static constexpr const char* kRewardGranted = "onRewarded";
    // ... and when the video closed (after the reward, or without one).
    static constexpr const char* kRewardedVideoClosed = "onRewardedVideoClosed";

    virtual void Initialize(const std::string& bannerUnitId, const std::string& interstitialUnitId) = 0;
    virtual void ShowBannerRelative(AdSize size, AdPosition position, int marginY, const std::string& instanceName) = 0;
    virtual void RemoveBanner(const std::string& instanceName) = 0;
    virtual void LoadInterstitial() = 0;
    virtual bool IsInterstitialReady() = 0;
    virtual void ShowInterstitial() = 0;
    virtual bool IsRewardedVideoReady() = 0;
    // Shows a ready rewarded video over the game; its outcome comes as events.
    virtual void ShowRewardedVideo() {}
    virtual void LoadRewardedVideo() {}
    // An advert covers the game now (an interstitial or a rewarded video).
    virtual bool IsAdShowing() { return false; }
    // Escape or Back while an advert covers the game: the advert takes the key, closing as
    // its X does, and says true. A plugin whose adverts hear the key themselves (a phone's
    // advert screen) keeps the default.
    virtual bool BackPressed() { return false; }
    using RewardedVideoHandler = std::function<void(const std::string& eventName, const std::string& message)>;
    virtual void SetRewardedVideoHandler(RewardedVideoHandler handler) = 0;
    // The player tapped an advert's own close button (not Back, not a close at its end):
    // the game answers it with the sound of its own buttons. A plugin whose adverts are
    // another app's screen keeps the default and never calls it.
    using CloseTappedHandler = std::function<void()>;
    virtual void SetCloseTappedHandler(CloseTappedHandler) {}

    // The one shared advert object for the run.
    static AdPlugin& Get();
    static void Set(std::unique_ptr<AdPlugin> plugin);
};

}  // namespace tumblo
