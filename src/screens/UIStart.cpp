#include "screens/UIStart.h"

#include <cstdio>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>

#include "ads/AdsShowManager.h"
#include "app/PlayerPrefsManager.h"
#include "core/GameLevelMgr.h"
#include "core/PlayMgr.h"
#include "platform/Device.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Rendering.h"
#include "platform/Transform.h"
#include "platform/Tween.h"
#include "platform/UI.h"
#include "screens/UILevels.h"
#include "services/MusicManager.h"
#include "solver/DailyLevel.h"
#include "ui/UIEventManager.h"
#include "ui/UIManager.h"
#include "ui/UITagType.h"

namespace tumblo {
namespace {

constexpr const char* kScreen = "UIStart";

}  // namespace

void UIStart::OnCreate(const std::string& UITag) {
    UIObjects = CreatePanel(UITag);
    BindUIObjects();
    BindUIComponent();
    ReceiveMessage();
    // A level that cannot be shown must not cost the game its start screen: the player can
    // still open the settings, and the log names the level.
    try {
        // Runs after the binding, so even when this throws, the buttons already have their
        // pointers and handlers.
        PlayStoredLevel();
    } catch (const std::exception& e) {
        Log::Error(std::string("UIStart: the stored level was not started: ") + e.what());
    }
}

void UIStart::BindUIObjects() {
    Play = PanelChild(UIObjects, "Play", kScreen);
    Set = PanelChild(UIObjects, "Set", kScreen);
    PlayText = NeedComponent<Text>(PanelChild(UIObjects, "PlayText", kScreen), "Text", kScreen);
    Effect = PanelChild(UIObjects, "Effect", kScreen);
    Levels = PanelChild(UIObjects, "Levels", kScreen);
    Daily = PanelChild(UIObjects, "Daily", kScreen);
    WinBanner = PanelChild(UIObjects, "WinBanner", kScreen);
    WinText = NeedComponent<Text>(PanelChild(UIObjects, "WinText", kScreen), "Text", kScreen);
    Subtitle = PanelChild(UIObjects, "Subtitle", kScreen);

    for (GameObject* button : {Play, Set, Levels, Daily}) {
        UIEventManager::Get(button)->OnClick = [this](GameObject* go) { OnClick(go); };
    }
}

void UIStart::PlayStoredLevel() {
    const int32_t stored = PlayerPrefsManager::Instance().CurrentLevel();
    // Outside the catalogue: level 1 (as PlayMgr::ClampStoredLevel), found without parsing
    // the levels after the stored one.
    PlayMgr::Instance().PlayShowable(GameLevelMgr::Instance().HasLevel(stored) ? stored : 1);
}

void UIStart::OnShow() { ThisPanel()->SetActive(true); }

void UIStart::OnHide() { ThisPanel()->SetActive(false); }

void UIStart::OnDestroy() { GameObject::Destroy(ThisPanel()); }

void UIStart::OnFocused() {
    const PlayMgr& play = PlayMgr::Instance();
    if (play.Wins != celebratedWins_) {
        // A win, seen on the board already: the result around it, and Play goes on.
        celebratedWins_ = play.Wins;
        PlayNextAnimation();
        ShowWin();
        // Confetti only decorates by moving: none for a player who asked for less motion.
        if (!Motion::reduced()) {
            Effect->SetActive(true);
            auto* particles = Effect->GetComponent<ParticleSystem>();
            if (particles == nullptr) throw std::runtime_error("UIStart: \"Effect\" has no ParticleSystem");
            particles->Play();
        }
    } else if (EnterTime >= 1 && !play.BoardWon()) {
        // Home from a level in play: Play goes on with it, and the last result is gone.
        PlayText->text = kPlayLabel;
        WinBanner->SetActive(false);
        Subtitle->SetActive(true);
        Effect->SetActive(false);
    }
    ++EnterTime;
}

void UIStart::PlayNextAnimation() {
    PlayText->text = "TAP TO NEXT";
    Transform* label = PlayText->transform();
    label->SetLocalScale(Vector3(0.0f));
    Tweens::Scale(label, kPopScale, Motion::Duration(kPopTime)).OnComplete([label] {
        Tweens::Scale(label, 1.0f, Motion::Duration(kSettleTime));
    });
}

// Level 12 won in 9 swipes with 2 stars gives "LEVEL 12 · 9 SWIPES" and, on a second line, two
// filled stars and an empty one. A daily win ignores the level number, and an unrated one has no
// second line. Star counts below 0 or above 3 still draw exactly three symbols.
std::string UIStart::WinLabel(bool daily, int32_t level, int32_t swipes, int32_t stars, bool rated) {
    std::string text = daily ? std::string("DAILY LEVEL") : "LEVEL " + std::to_string(level);
    text += " \u00B7 " + std::to_string(swipes) + (swipes == 1 ? " SWIPE" : " SWIPES");
    if (!rated) return text;
    text += "\n";
    for (int32_t i = 0; i < 3; ++i) text += i < stars ? "\u2605" : "\u2606";
    return text;
}

std::string UIStart::DayText(int32_t year, int32_t month, int32_t day) {
    char text[16];
    // Zero padding keeps the parts at a fixed width, so month 3 becomes "03" and the same day
    // always yields the same text. The usual ten characters and the terminator fit the buffer;
    // snprintf would cut anything longer.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", static_cast<int>(year), static_cast<int>(month),
                  static_cast<int>(day));
    return text;
}

void UIStart::ShowWin() {
    const std::optional<PlayMgr::WinRecord>& win = PlayMgr::Instance().LastWin;
    if (!win) {
        WinBanner->SetActive(false);
        Subtitle->SetActive(true);
        return;
    }
    WinText->text = WinLabel(win->daily, win->level, win->swipes, win->stars, win->rated);
    WinBanner->SetActive(true);
    Subtitle->SetActive(false);  // the result takes its place under the title
    Transform* banner = WinBanner->transform();
    banner->SetLocalScale(Vector3(0.0f));
    Tweens::Scale(banner, kPopScale, Motion::Duration(kPopTime)).OnComplete([banner] {
        Tweens::Scale(banner, 1.0f, Motion::Duration(kSettleTime));
    });
}

void UIStart::PlayDailyLevel() {
    // The clock is read once for both the level and its date text; two reads around midnight could
    // pair one day's level with another day's date.
    const LocalDateTime now = Clock::Now();
    const DailyLevel daily = MakeDailyLevel(now.year, now.month, now.day);
    PlayMgr::Instance().PlayDaily(daily.level, DayText(now.year, now.month, now.day));
}

void UIStart::OnClick(GameObject* Go) {
    if (Go == nullptr) return;
    const std::string& name = Go->name();
    if (name == "Play") {
        MusicManager::Instance().PlayShotMusic("Click", 1.0f);
        Effect->SetActive(false);
        // TAP TO NEXT after a win; otherwise the level on the board goes on (the one
        // started at creation, or the one left by Home).
        const bool next = PlayMgr::Instance().BoardWon();
        if (next) PlayStoredLevel();
        UIManager::ShowUI(UITagType::UIPlay);
        UIManager::HideUI(UITagType::UIStart);
        // The next level stands behind the advert: the player asked to go on.
        if (next) {
            AdsShowManager* ads = AdsShowManager::Instance();
            if (ads == nullptr) throw std::runtime_error("UIStart: the scene has no AdsShowManager");
            ads->ShowInterstitial();
        }
    } else if (name == "Set") {
        MusicManager::Instance().PlayShotMusic("Click_1", 1.0f);
        UIManager::ShowUI(UITagType::UISet);
    } else if (name == "Levels") {
        MusicManager::Instance().PlayShotMusic("Click_1", 1.0f);
        UIManager::ShowUI(UILevels::kTag);
    } else if (name == "Daily") {
        MusicManager::Instance().PlayShotMusic("Click", 1.0f);
        // Started first: a day whose level cannot be made leaves the start screen as it is.
        PlayDailyLevel();
        Effect->SetActive(false);
        UIManager::ShowUI(UITagType::UIPlay);
        UIManager::HideUI(UITagType::UIStart);
    }
}

}  // namespace tumblo
