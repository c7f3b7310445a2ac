#pragma once
#include <cstdint>
#include <string>

#include "platform/Component.h"

namespace tumblo {

// Starts the banner and paces the interstitials: one attempt on every second request, or
// on the first request after 30 s of counted waiting.
class AdsShowManager : public Component {
public:
    TUMBLO_COMPONENT(AdsShowManager)

    static AdsShowManager* Instance() { return adsMgr; }

    bool IsCanSetTime() const { return IsCanSetTime_; }
    void SetIsCanSetTime(bool value) { IsCanSetTime_ = value; }

    void StartBanner();
    void ShowInterstitial();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void Fields(FieldVisitor& v) override;

    static AdsShowManager* adsMgr;
    float WaitedTime = 0.0f;
    int32_t SpacedTime = 0;
    static constexpr float BANNERSPACE = 30.0f;

    // The publisher's ad-unit identifiers: settings of the scene.
    std::string BannerUnitId;
    std::string InterstitialUnitId;

private:
    bool IsCanSetTime_ = false;
};

}  // namespace tumblo
