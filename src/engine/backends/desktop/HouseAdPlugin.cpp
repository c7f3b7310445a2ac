/*
 * Plays the part of an advert plugin with a banner, an interstitial and a rewarded video drawn by
 * the engine itself. The three views are built together on first need, hidden, and showing or
 * closing one only switches it on or off. An interstitial must be loaded and have waited before it
 * shows, while a rewarded video needs only initialization. Both close by themselves after a delay,
 * and a counter per kind keeps an old timer from closing a later advert. Closing a rewarded video
 * reports to the game's handler, with the reward first if it was watched.
 */
#include "engine/backends/desktop/HouseAdPlugin.h"

#include <string>

#include "engine/EngineModules.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/Tween.h"
#include "platform/UI.h"

namespace tumblo {

// The seconds left until the reward, counted down on the video's label.
class HouseAdCountdown : public Component {
public:
    TUMBLO_COMPONENT(HouseAdCountdown)
    Text* label = nullptr;
    // A moment on the clock of engine::NowMicros, not a duration.
    int64_t endMicros = 0;
    void Update() override {
        if (!label) return;
        const int64_t left = endMicros - engine::NowMicros();
        // Rounds up, so 4,000,001 microseconds left show as 5 and exactly 4,000,000 as 4. The
        // label reaches 0 only when the time is really over.
        const int64_t seconds = left > 0 ? (left + 999'999) / 1'000'000 : 0;
        label->text = "REWARD IN " + std::to_string(seconds);
    }
};

namespace {

constexpr int64_t kLoadMicros = 1'000'000;
// Shared by the interstitial and the rewarded video: changing it also changes how long the player
// waits for the reward.
constexpr float kAutoCloseSeconds = 5.0f;
constexpr float kBannerHeight = 160.0f;  // canvas units: a phone banner at the reference size

class HouseAdCloseButton : public Component, public IPointerClickHandler {
public:
    TUMBLO_COMPONENT(HouseAdCloseButton)
    HouseAdPlugin* plugin = nullptr;
    bool rewarded = false;  // the rewarded video's button: closing early forfeits the reward
    void OnPointerClick(PointerEventData&) override {
        if (plugin) plugin->CloseTapped(rewarded);
    }
};


RectTransform* AddRect(GameObject* go, Vector2 anchorMin, Vector2 anchorMax, Vector2 sizeDelta, Vector2 pos,
                       Vector2 pivot = {0.5f, 0.5f}) {
    auto* rect = go->AddComponent<RectTransform>();
    rect->anchorMin = anchorMin;
    rect->anchorMax = anchorMax;
    rect->sizeDelta = sizeDelta;
    rect->anchoredPosition = pos;
    rect->pivot = pivot;
    return rect;
}

GameObject* AddLabel(GameObject* parent, const std::string& name, const std::string& text, int size, Color color,
                     Vector2 anchorMin, Vector2 anchorMax, Vector2 sizeDelta, Vector2 pos) {
    GameObject* go = GameObject::Create(name, parent->transform());
    AddRect(go, anchorMin, anchorMax, sizeDelta, pos);
    auto* label = go->AddComponent<Text>();
    label->text = text;
    label->fontSize = size;
    label->color = color;
    label->bold = true;
    return go;
}

}  // namespace

void HouseAdPlugin::Initialize(const std::string&, const std::string&) { initialized_ = true; }

// Returns the overlay, building it when there is none or the old one was destroyed. The pointers
// to the views and the countdown are all set again in one go, so the show methods call this before
// they use them.
GameObject* HouseAdPlugin::Overlay() {
    if (overlay_ && !overlay_->destroyed()) return overlay_;
    // An overlay of its own, above every panel of the game, like a plugin's native view.
    overlay_ = GameObject::Create("HouseAds");
    // Keeps the overlay across scene changes, so an advert or banner on show is not lost with the
    // scene.
    GameObject::DontDestroyOnLoad(overlay_);
    GameObject* cameraObject = GameObject::Create("HouseAdsCamera", overlay_->transform());
    cameraObject->transform()->SetLocalPosition({0.0f, -5000.0f, 0.0f});
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->orthographic = true;
    camera->depth = 100;
    // The game's picture has to stay visible around the banner and through the slightly
    // transparent full-screen views, so this camera must not clear it.
    camera->clearColorBuffer = false;
    GameObject* canvasObject = GameObject::Create("HouseAdsCanvas", overlay_->transform());
    canvasObject->AddComponent<RectTransform>();
    auto* canvas = canvasObject->AddComponent<Canvas>();
    canvas->worldCamera = camera;
    canvas->sortingOrder = 30000;
    canvasObject->AddComponent<GraphicRaycaster>();

    banner_ = GameObject::Create("Banner", canvasObject->transform());
    AddRect(banner_, {0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, kBannerHeight}, {0.0f, 0.0f}, {0.5f, 0.0f});
    // A picture that takes no touch: the stand-in has nothing to open, and a swipe that
    // starts on the banner is the player's swipe.
    auto* bannerImage = banner_->AddComponent<Image>();
    bannerImage->color = Color(0.12f, 0.13f, 0.16f, 1.0f);
    bannerImage->raycastTarget = false;
    AddLabel(banner_, "BannerText", "Tumblo 3D  -  more puzzles every day", 44, Color(0.95f, 0.83f, 0.22f, 1.0f),
             {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {0.0f, 0.0f});
    // Each view starts hidden, so building the overlay for one kind of advert does not show the
    // other two.
    banner_->SetActive(false);

    interstitial_ = GameObject::Create("Interstitial", canvasObject->transform());
    AddRect(interstitial_, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {0.0f, 0.0f});
    interstitial_->AddComponent<Image>()->color = Color(0.07f, 0.09f, 0.15f, 0.96f);
    AddLabel(interstitial_, "AdTitle", "TUMBLO 3D", 120, Color(1.0f, 0.83f, 0.22f, 1.0f), {0.5f, 0.5f},
             {0.5f, 0.5f}, {1000.0f, 200.0f}, {0.0f, 200.0f});
    AddLabel(interstitial_, "AdBody", "Paint every tile. One swipe at a time.", 52, Color::White(), {0.5f, 0.5f},
             {0.5f, 0.5f}, {1000.0f, 120.0f}, {0.0f, 20.0f});
    GameObject* close = GameObject::Create("AdClose", interstitial_->transform());
    AddRect(close, {1.0f, 1.0f}, {1.0f, 1.0f}, {140.0f, 140.0f}, {-100.0f, -160.0f});
    close->AddComponent<Image>()->color = Color(0.85f, 0.85f, 0.85f, 1.0f);
    // `rewarded` keeps its default of false here, which sends the tap to the interstitial's close.
    close->AddComponent<HouseAdCloseButton>()->plugin = this;
    AddLabel(close, "AdCloseText", "X", 72, Color(0.1f, 0.1f, 0.1f, 1.0f), {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f},
             {0.0f, 0.0f});
    interstitial_->SetActive(false);

    rewarded_ = GameObject::Create("RewardedVideo", canvasObject->transform());
    AddRect(rewarded_, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {0.0f, 0.0f});
    rewarded_->AddComponent<Image>()->color = Color(0.08f, 0.13f, 0.12f, 0.97f);
    AddLabel(rewarded_, "VideoTitle", "TUMBLO 3D", 120, Color(0.0f, 1.0f, 0.63f, 1.0f), {0.5f, 0.5f}, {0.5f, 0.5f},
             {1000.0f, 200.0f}, {0.0f, 260.0f});
    AddLabel(rewarded_, "VideoBody", "Watch to the end for a hint.", 52, Color::White(), {0.5f, 0.5f}, {0.5f, 0.5f},
             {1000.0f, 120.0f}, {0.0f, 80.0f});
    GameObject* countdown = AddLabel(rewarded_, "VideoCountdown", "", 60, Color(1.0f, 0.83f, 0.22f, 1.0f),
                                     {0.5f, 0.5f}, {0.5f, 0.5f}, {1000.0f, 120.0f}, {0.0f, -80.0f});
    countdown_ = countdown->AddComponent<HouseAdCountdown>();
    // The countdown sits on the same object as the text it writes to, so the two live and die
    // together.
    countdown_->label = countdown->GetComponent<Text>();
    GameObject* skip = GameObject::Create("AdClose", rewarded_->transform());
    AddRect(skip, {1.0f, 1.0f}, {1.0f, 1.0f}, {140.0f, 140.0f}, {-100.0f, -160.0f});
    skip->AddComponent<Image>()->color = Color(0.85f, 0.85f, 0.85f, 1.0f);
    auto* skipButton = skip->AddComponent<HouseAdCloseButton>();
    skipButton->plugin = this;
    // Both close buttons are named AdClose; this flag is what tells CloseTapped which advert to
    // end.
    skipButton->rewarded = true;
    AddLabel(skip, "AdCloseText", "X", 72, Color(0.1f, 0.1f, 0.1f, 1.0f), {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f},
             {0.0f, 0.0f});
    rewarded_->SetActive(false);
    return overlay_;
}

// The arguments are not used: whatever size or position is asked for, the one built banner
// appears.
void HouseAdPlugin::ShowBannerRelative(AdSize, AdPosition, int, const std::string&) {
    Overlay();
    banner_->SetActive(true);
}

void HouseAdPlugin::RemoveBanner(const std::string&) {
    // Hides the banner for the next show. Overlay() is not called, so removing a banner that was
    // never shown builds nothing.
    if (banner_ && !banner_->destroyed()) banner_->SetActive(false);
}

void HouseAdPlugin::LoadInterstitial() {
    // Counts requests, including those the next line turns away.
    ++loads_;
    if (loading_) return;  // one load in flight, as a plugin keeps one advert ready
    loading_ = true;
    // A repeated request does not get here, so it cannot push back the moment the advert becomes
    // ready.
    loadStartedMicros_ = engine::NowMicros();
}

bool HouseAdPlugin::IsInterstitialReady() {
    // `loading_` stays true after the wait, until the advert is shown. A load begun at 3,000,000
    // is ready from 4,000,000 on.
    return loading_ && engine::NowMicros() - loadStartedMicros_ >= kLoadMicros;
}

void HouseAdPlugin::ShowInterstitial() {
    if (!IsInterstitialReady()) return;
    // Showing uses up the loaded advert: the next one needs a new LoadInterstitial and its wait.
    loading_ = false;
    ++shown_;
    Overlay();
    interstitial_->SetActive(true);
    // The timer remembers the number of its own show. If this show is 1 and the player closes it,
    // the counter goes to 2 and the next show makes it 3, so the first timer finds 1 outdated and
    // does nothing.
    const uint64_t token = ++showToken_;
    Tweens::DelayedCall(kAutoCloseSeconds, [this, token] {
        if (token == showToken_) CloseInterstitial();
    });
}

void HouseAdPlugin::CloseInterstitial() {
    ++showToken_;
    if (interstitial_ && !interstitial_->destroyed()) interstitial_->SetActive(false);
}

// No load is needed, but a video already on screen blocks a second one.
bool HouseAdPlugin::IsRewardedVideoReady() { return initialized_ && !rewardedShown(); }

void HouseAdPlugin::ShowRewardedVideo() {
    if (!IsRewardedVideoReady()) return;
    ++rewardedCount_;
    Overlay();
    rewarded_->SetActive(true);
    countdown_->endMicros = engine::NowMicros() + static_cast<int64_t>(kAutoCloseSeconds * 1e6f);
    // Fills in the label at once; otherwise it would keep its empty or previous text until the
    // component's next update.
    countdown_->Update();
    const uint64_t token = ++rewardToken_;
    Tweens::DelayedCall(kAutoCloseSeconds, [this, token] {
        if (token == rewardToken_) CloseRewardedVideo(true);
    });
}

// Ends the video, with `watched` true only from the timer. The counter moves first, so that timer
// can no longer fire for this show, and the check behind it means a second close reports nothing.
void HouseAdPlugin::CloseRewardedVideo(bool watched) {
    ++rewardToken_;
    if (!rewardedShown()) return;
    // Hidden before the handler runs, so a handler that asks already finds the next video ready.
    rewarded_->SetActive(false);
    if (!rewardHandler_) return;
    // Copied: the handler may replace itself.
    const RewardedVideoHandler handler = rewardHandler_;
    // The reward comes before the closing event, and closing early sends only the latter. Both go
    // to the same copy, even if the first call installs another handler.
    if (watched) handler(kRewardGranted, "house reward");
    handler(kRewardedVideoClosed, watched ? "watched" : "closed early");
}

void HouseAdPlugin::CloseTapped(bool rewardedVideo) {
    // Copied: the handler may replace itself.
    if (const CloseTappedHandler handler = closeTapped_) handler();
    if (rewardedVideo) {
        CloseRewardedVideo(false);
    } else {
        CloseInterstitial();
    }
}

// Closes at most one advert per press, the rewarded video first and without its reward. False
// means no full-screen advert was open and the press is left to the caller; a banner does not use
// it up.
bool HouseAdPlugin::BackPressed() {
    if (rewardedShown()) {
        CloseRewardedVideo(false);
        return true;
    }
    if (interstitialShown()) {
        CloseInterstitial();
        return true;
    }
    return false;
}

bool HouseAdPlugin::rewardedShown() const { return rewarded_ && !rewarded_->destroyed() && rewarded_->activeSelf(); }

void HouseAdPlugin::SetRewardedVideoHandler(RewardedVideoHandler handler) { rewardHandler_ = std::move(handler); }

bool HouseAdPlugin::bannerShown() const { return banner_ && !banner_->destroyed() && banner_->activeSelf(); }

bool HouseAdPlugin::interstitialShown() const {
    return interstitial_ && !interstitial_->destroyed() && interstitial_->activeSelf();
}

}  // namespace tumblo
