// With nothing set up, the Java bridge fails loudly and the ad plugin quietly.
#include <gtest/gtest.h>

#include "platform/AdPlugin.h"
#include "platform/JavaBridge.h"

namespace tumblo::test {
namespace {

TEST(EngineBridgeTest, NoJavaBackendIsAJavaErrorAndNoAdPluginIsANullOne) {
    try {
        JavaBridge::FindClass("com.game.wenlo.androidbase.AndroidBase");
        ADD_FAILURE() << "found a class without a bridge";
    } catch (const JavaError& e) {
        EXPECT_NE(std::string(e.what()).find("com.game.wenlo.androidbase.AndroidBase"), std::string::npos);
    }

    AdPlugin& ads = AdPlugin::Get();
    EXPECT_EQ(&ads, &AdPlugin::Get()) << "one shared object";
    ads.Initialize("banner", "interstitial");
    ads.LoadInterstitial();
    EXPECT_FALSE(ads.IsInterstitialReady());
    EXPECT_NO_THROW(ads.ShowInterstitial());
}

}  // namespace
}  // namespace tumblo::test
