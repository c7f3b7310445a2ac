#include "platform/AdPlugin.h"

namespace tumblo {
namespace {

// Stands in until a plugin is set (tests of game classes that never set one): it accepts
// every request and never has an advert ready.
class NoAdPlugin : public AdPlugin {
public:
    void Initialize(const std::string&, const std::string&) override {}
    void ShowBannerRelative(AdSize, AdPosition, int, const std::string&) override {}
    void RemoveBanner(const std::string&) override {}
    void LoadInterstitial() override {}
    bool IsInterstitialReady() override { return false; }
    void ShowInterstitial() override {}
    bool IsRewardedVideoReady() override { return false; }
    void SetRewardedVideoHandler(RewardedVideoHandler) override {}
};

std::unique_ptr<AdPlugin>& PluginSlot() {
    static std::unique_ptr<AdPlugin> plugin;
    return plugin;
}

}  // namespace

AdPlugin& AdPlugin::Get() {
    static NoAdPlugin none;
    AdPlugin* plugin = PluginSlot().get();
    return plugin ? *plugin : none;
}

void AdPlugin::Set(std::unique_ptr<AdPlugin> plugin) { PluginSlot() = std::move(plugin); }

}  // namespace tumblo
