// The rewarded-video path: the house video grants its reward after 5 s through the plugin's
// event, closing it early grants nothing; the handler stores "Rewarded"; the reward button
// shows the video and hands the reward out when its screen can use it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ads/AdmobManager.h"
#include "ads/RewardAdBtnMgr.h"
#include "engine/Engine.h"
#include "engine/backends/desktop/HouseAdPlugin.h"
#include "platform/AdPlugin.h"
#include "platform/GameObject.h"
#include "platform/PlayerPrefs.h"
#include "platform/UI.h"
#include "ui/Register.h"

namespace tumblo::test {
namespace {

class RewardedVideo : public ::testing::Test {
protected:
    RewardedVideo() : engine_(Options()) {
        auto plugin = std::make_unique<HouseAdPlugin>();
        ads_ = plugin.get();
        AdPlugin::Set(std::move(plugin));
        ads_->Initialize("banner", "interstitial");
        ads_->SetRewardedVideoHandler([this](const std::string& name, const std::string&) { events_.push_back(name); });
    }
    static EngineOptions Options() {
        EngineOptions o;
        o.quietLog = true;
        o.seed = 2;
        return o;
    }
    void Seconds(double s) { engine_.StepSeconds(s); }

    Engine engine_;
    HouseAdPlugin* ads_ = nullptr;
    std::vector<std::string> events_;
};

TEST_F(RewardedVideo, TheHouseVideoGrantsItsRewardAfterFiveSecondsAndCloses) {
    ASSERT_TRUE(ads_->IsRewardedVideoReady());
    ads_->ShowRewardedVideo();
    EXPECT_TRUE(ads_->rewardedShown());
    EXPECT_FALSE(ads_->IsRewardedVideoReady());  // one video at a time
    EXPECT_EQ(ads_->rewardedCount(), 1);
    Seconds(4.9);
    EXPECT_TRUE(events_.empty());
    EXPECT_TRUE(ads_->rewardedShown());
    Seconds(0.2);
    EXPECT_EQ(events_, (std::vector<std::string>{AdPlugin::kRewardGranted, AdPlugin::kRewardedVideoClosed}));
    EXPECT_FALSE(ads_->rewardedShown());
    EXPECT_TRUE(ads_->IsRewardedVideoReady());
}

TEST_F(RewardedVideo, ClosingItEarlyGrantsNothingAndTheOldTimerIsForgotten) {
    ads_->ShowRewardedVideo();
    Seconds(3);
    ads_->CloseRewardedVideo(false);
    EXPECT_EQ(events_, std::vector<std::string>{AdPlugin::kRewardedVideoClosed});
    // A second video shown at once runs its own 5 s, untouched by the first one's timer.
    events_.clear();
    ads_->ShowRewardedVideo();
    Seconds(2.5);
    EXPECT_TRUE(events_.empty());
    Seconds(2.6);
    EXPECT_EQ(events_.front(), AdPlugin::kRewardGranted);
}

TEST_F(RewardedVideo, TheHandlerStoresTheRewardAndTheButtonHandsItOutWhenItCan) {
    RegisterUiComponents();
    PlayerPrefs::SetInt("Rewarded", 0);
    AdmobManager& admob = AdmobManager::Instance();  // attaches its handler to the plugin
    GameObject* button = GameObject::Create("Hint");
    button->AddComponent<RectTransform>();
    auto* reward = button->AddComponent<RewardAdBtnMgr>();
    int handedOut = 0;
    bool canUse = false;
    reward->SetRewardDelegate([&] { ++handedOut; });
    reward->SetHandOutWhen([&] { return canUse; });
    engine_.StepFrames(1);

    admob.ShowRewardVideo();
    EXPECT_TRUE(admob.IsRewardVideoShowing());
    admob.ShowRewardVideo();  // a second tap while it plays
    EXPECT_EQ(ads_->rewardedCount(), 1);
    Seconds(5.1);
    EXPECT_FALSE(admob.IsRewardVideoShowing());
    EXPECT_EQ(PlayerPrefs::GetInt("Rewarded", 0), 1);

    // The screen cannot use it yet (the block moves): it waits in the store.
    engine_.StepFrames(3);
    EXPECT_EQ(handedOut, 0);
    EXPECT_TRUE(RewardAdBtnMgr::RewardWaiting());
    // Nor while the button is hidden.
    canUse = true;
    button->SetActive(false);
    engine_.StepFrames(2);
    EXPECT_EQ(handedOut, 0);
    button->SetActive(true);
    engine_.StepFrames(1);
    EXPECT_EQ(handedOut, 1);
    EXPECT_EQ(PlayerPrefs::GetInt("Rewarded", 0), 0);
    engine_.StepFrames(2);
    EXPECT_EQ(handedOut, 1);
}

TEST_F(RewardedVideo, ThePluginsOtherEventsAreNoReward) {
    AdmobManager& admob = AdmobManager::Instance();
    PlayerPrefs::SetInt("Rewarded", 0);
    admob.ShowRewardVideo();
    ads_->CloseRewardedVideo(false);
    EXPECT_EQ(PlayerPrefs::GetInt("Rewarded", 0), 0);
    EXPECT_FALSE(admob.IsRewardVideoShowing());
}

}  // namespace
}  // namespace tumblo::test
