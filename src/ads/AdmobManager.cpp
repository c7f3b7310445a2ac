/*
 * Forwards banner, interstitial and rewarded-video calls to the AdPlugin through one manager built
 * on first use. The unit ids wait in a static until that first use passes them on. Plugin events
 * return through one handler, which stores a granted reward in PlayerPrefs and clears the flag
 * that blocks a second rewarded video.
 */
#include "ads/AdmobManager.h"

#include <memory>

#include "ads/RewardAdBtnMgr.h"
#include "platform/AdPlugin.h"
#include "platform/PlayerPrefs.h"
#include "platform/Singleton.h"

namespace tumblo {
namespace {

constexpr const char* kBannerName = "defaultBanner";

struct UnitIds {
    std::string banner;
    std::string interstitial;
};

UnitIds& Ids() {
    static UnitIds ids;
    return ids;
}

}  // namespace

// Once InitAdmob has run, a call changes only the stored pair, not what the plugin was given.
void AdmobManager::SetUnitIds(const std::string& bannerUnitId, const std::string& interstitialUnitId) {
    Ids() = UnitIds{bannerUnitId, interstitialUnitId};
}

AdmobManager& AdmobManager::Instance() {
    return PlainInstance(MyAdmob, [] {
        // Held by the unique_ptr so that an exception in InitAdmob frees it.
        auto manager = std::unique_ptr<AdmobManager>(new AdmobManager());
        manager->InitAdmob();
        return manager.release();
    });
}

void AdmobManager::InitAdmob() {
    Ad = &AdPlugin::Get();
    Ad->Initialize(Ids().banner, Ids().interstitial);
    // Completes the rewarded path so a granted reward reaches the stored flag.
    Ad->SetRewardedVideoHandler(
        [this](const std::string& eventName, const std::string& msg) { Ad_rewardedVideoEventHandler(eventName, msg); });
    LoadInterstitial();
}

void AdmobManager::LoadInterstitial() { Ad->LoadInterstitial(); }

void AdmobManager::ShowBanner() { Ad->ShowBannerRelative(AdSize::SmartBanner, AdPosition::BottomCenter, 0, kBannerName); }

void AdmobManager::HideBanner() { Ad->RemoveBanner(kBannerName); }

void AdmobManager::ShowInterstitial() {
    if (Ad->IsInterstitialReady()) Ad->ShowInterstitial();
}

bool AdmobManager::IsInterstitialReady() { return Ad->IsInterstitialReady(); }

bool AdmobManager::IsRewardVideoReady() { return Ad->IsRewardedVideoReady(); }

void AdmobManager::ShowRewardVideo() {
    if (RewardVideoShowing || !Ad->IsRewardedVideoReady()) return;
    // Set before the show call, so a close event raised inside that call is not overwritten.
    RewardVideoShowing = true;
    Ad->ShowRewardedVideo();
}

bool AdmobManager::IsAdShowing() { return Ad->IsAdShowing(); }

bool AdmobManager::BackPressed() { return Ad->BackPressed(); }

void AdmobManager::LoadRewardVideo() { Ad->LoadRewardedVideo(); }

void AdmobManager::Ad_rewardedVideoEventHandler(const std::string& eventName, const std::string& /*msg*/) {
    // Grant and close are separate events: closing without a grant stores nothing, and two grants
    // still leave 1, not 2.
    if (eventName == AdPlugin::kRewardGranted) PlayerPrefs::SetInt(RewardAdBtnMgr::kRewarded, 1);
    if (eventName == AdPlugin::kRewardedVideoClosed) RewardVideoShowing = false;
}

}  // namespace tumblo
