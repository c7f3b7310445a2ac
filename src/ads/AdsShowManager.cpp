#include "ads/AdsShowManager.h"

#include "ads/AdmobManager.h"
#include "platform/Time.h"
#include "platform/Tween.h"

namespace tumblo {

AdsShowManager* AdsShowManager::adsMgr = nullptr;

void AdsShowManager::Awake() {
    adsMgr = this;
    WaitedTime = 0.0f;
    SpacedTime = 0;
    AdmobManager::SetUnitIds(BannerUnitId, InterstitialUnitId);
}

void AdsShowManager::Start() { StartBanner(); }

// The scene managers' rule (platform/Singleton.h): a World without one must find none, not
// the one of a World that has ended.
void AdsShowManager::OnDestroy() {
    if (adsMgr == this) adsMgr = nullptr;
}

void AdsShowManager::Update() {
    if (IsCanSetTime_) WaitedTime += Time::deltaTime();
}

void AdsShowManager::StartBanner() { AdmobManager::Instance().ShowBanner(); }

void AdsShowManager::ShowInterstitial() {
    SpacedTime += 1;
    // With 12 s waited, the first request makes SpacedTime 1 and returns; the second makes it 2
    // and passes.
    if (SpacedTime <= 1 && WaitedTime < BANNERSPACE) return;
    WaitedTime = 0.0f;
    SpacedTime = 0;
    AdmobManager::Instance().ShowInterstitial();
    Tweens::DelayedCall(0.5f, [] { AdmobManager::Instance().LoadInterstitial(); });
}

void AdsShowManager::Fields(FieldVisitor& v) {
    v.Field("BannerUnitId", BannerUnitId);
    v.Field("InterstitialUnitId", InterstitialUnitId);
}

}  // namespace tumblo
