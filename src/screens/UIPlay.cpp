#include "screens/UIPlay.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "ads/AdmobManager.h"
#include "ads/AdsShowManager.h"
#include "ads/RewardAdBtnMgr.h"
#include "anim/ScaleAni.h"
#include "app/PlayerPrefsManager.h"
#include "core/GameLevelMgr.h"
#include "core/PlayLogic.h"
#include "core/PlayMgr.h"
#include "hint/StarRating.h"
#include "input/FingerEvent.h"
#include "input/Touches.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Transform.h"
#include "platform/Tween.h"
#include "platform/UI.h"
#include "screens/TipManager.h"
#include "services/MusicManager.h"
#include "ui/UIEventManager.h"
#include "ui/UIManager.h"
#include "ui/UITagType.h"

namespace tumblo {
namespace {

constexpr const char* kScreen = "UIPlay";

std::string LevelLabel(int32_t level) { return "LEVEL " + std::to_string(level); }

struct Arrow {
    Key key;
    FingerDir dir;
};
constexpr Arrow kArrows[] = {{Key::UpArrow, FingerDir::Up},
                             {Key::DownArrow, FingerDir::Down},
                             {Key::LeftArrow, FingerDir::Left},
                             {Key::RightArrow, FingerDir::Right}};

}  // namespace

UIPlay::UIPlay() = default;

// The play controller keeps its screen for the run; a screen taken away must not stay
// behind as a dangling receiver of progress.
UIPlay::~UIPlay() {
    if (PlayMgr::Instance().uiPlay() == this) PlayMgr::Instance().SetUiPlay(nullptr);
}

void UIPlay::OnCreate(const std::string& TargetUI) {
    UIObjects = CreatePanel(TargetUI);
    PlayMgr::Instance().SetUiPlay(this);
    AdsShowManager* ads = AdsShowManager::Instance();
    if (ads == nullptr) throw std::runtime_error("UIPlay: the scene has no AdsShowManager");
    ads->SetIsCanSetTime(true);
    BindUIObjects();
    for (const char* name : {"AddLevel", "StoreLevel", "NextLevel"}) {
        PanelChild(UIObjects, name, kScreen)->SetActive(ShowDesignButtons);
    }
    BindHint();
    ReceiveMessage();
}

void UIPlay::BindHint() {
    hintHand_.Create(ThisPanel()->transform());
    const auto it = UIObjects.find("Hint");
    if (it == UIObjects.end() || it->second == nullptr) return;  // a panel without hints
    Hint = it->second;
    HintReward = NeedComponent<RewardAdBtnMgr>(Hint, "RewardAdBtnMgr", kScreen);
    HintReward->SetRewardDelegate([this] { ShowHint(); });
    HintReward->SetHandOutWhen([this] { return HintAnswerReady(); });
    Hint->SetActive(false);
}

bool UIPlay::BoardSettled() const {
    const PlayMgr& play = PlayMgr::Instance();
    return play.playLogic && dirPools.empty() && play.MState() == MoveState::Stoped;
}

bool UIPlay::HintAnswerReady() {
    if (!BoardSettled()) return false;
    const std::optional<HintAnswer> answer = hintSearch_.AnswerFor(PlayMgr::Instance().BoardRevision);
    return answer && answer->kind != HintKind::Unknown;
}

void UIPlay::ShowHint() {
    const std::optional<HintAnswer> answer = hintSearch_.AnswerFor(PlayMgr::Instance().BoardRevision);
    if (!answer || answer->kind == HintKind::Unknown) return;
    hintBoard_ = PlayMgr::Instance().BoardRevision;
    // The tutorial's hands would only get in the way of the hint the player asked for.
    if (auto* tips = ThisPanel()->GetComponent<TipManager>(); tips && tips->HandTipObj && tips->HandTipObj->activeSelf()) {
        tips->HandTipObj->SetActive(false);
    }
    if (answer->kind == HintKind::Restart) {
        hintHand_.ShowRestart(Restart, Vector2(RestartOriPos.x, RestartOriPos.y));
    } else {
        hintHand_.ShowSwipe(answer->swipe);
    }
}

void UIPlay::UpdateHint() {
    if (!ThisPanel()->activeSelf()) return;  // this frame's swipe won the level
    PlayMgr& play = PlayMgr::Instance();
    // The hint shows until the player's next touch, and never over a board it was not
    // made for (an arrow key moves the block without a touch).
    if (!HintShown().empty() && (TouchBegan() || hintBoard_ != play.BoardRevision)) HideHint();
    if (Hint == nullptr) return;
    AdmobManager& ads = AdmobManager::Instance();
    const bool offer = ads.IsRewardVideoReady() || ads.IsRewardVideoShowing();
    if (Hint->activeSelf() != offer) Hint->SetActive(offer);
    // A waiting reward is handed out (and the hint shown) once the answer for the board as
    // it stands is known: UpdateDeadEnd asks for it after every move. The hint button's own
    // RewardAdBtnMgr does it, the one path a reward takes: its components were made after
    // the panel manager's, so it runs after this update, in the same frame.
}

std::optional<bool> UIPlay::DeadEnd() {
    const PlayMgr& play = PlayMgr::Instance();
    if (!play.playLogic) return std::nullopt;
    if (play.BoardWon()) return false;
    return hintSearch_.DeadEndFor(play.BoardRevision);
}

void UIPlay::UpdateDeadEnd() {
    PlayMgr& play = PlayMgr::Instance();
    // Asked as soon as the rules have the move, so that the answer is there by the time
    // the block rests.
    if (play.playLogic && !play.BoardWon() && !hintSearch_.Asked(play.BoardRevision)) {
        hintSearch_.Start(play.LevelPlayed, *play.playLogic, play.BoardRevision);
    }
    ShowDeadEnd(BoardSettled() && DeadEnd() == true);
}

void UIPlay::ShowDeadEnd(bool shown) {
    if (shown == deadEndShown_) return;
    deadEndShown_ = shown;
    DeadEndNotice->SetActive(shown);
    for (const auto& pulse : deadEndPulses_) {
        if (shown) {
            pulse->Play();
        } else {
            pulse->Kill();
            pulse->TarTrf->SetLocalScale(Vector3(1.0f));
        }
    }
}

std::string UIPlay::SwipesLabel(int32_t swipes, std::optional<int32_t> par, bool won) {
    std::string text = "SWIPES " + std::to_string(swipes);
    if (!par) return text;
    text += " / PAR " + std::to_string(*par) + "  ";
    // What a win could still earn: an unwon board needs one swipe more at least, and no
    // win takes fewer than the par.
    const int32_t stars = StarsFor(won ? swipes : std::max(swipes + 1, *par), par);
    for (int32_t i = 0; i < 3; ++i) text += i < stars ? "\u2605" : "\u2606";
    return text;
}

void UIPlay::UpdateSwipesText() {
    const PlayMgr& play = PlayMgr::Instance();
    const std::string text = SwipesLabel(play.Swipes, play.Par(), play.BoardWon());
    if (SwipesText->text != text) SwipesText->text = text;
}

void UIPlay::BindUIObjects() {
    LevelText = NeedComponent<Text>(PanelChild(UIObjects, "LevelText", kScreen), "Text", kScreen);
    RateText = NeedComponent<Text>(PanelChild(UIObjects, "RateText", kScreen), "Text", kScreen);
    SliderRate = NeedComponent<RectTransform>(PanelChild(UIObjects, "Rate", kScreen), "RectTransform", kScreen);
    Restart = PanelChild(UIObjects, "Restart", kScreen);
    Home = PanelChild(UIObjects, "Home", kScreen);
    Undo = PanelChild(UIObjects, "Undo", kScreen);
    SwipesText = NeedComponent<Text>(PanelChild(UIObjects, "SwipesText", kScreen), "Text", kScreen);
    DeadEndNotice = PanelChild(UIObjects, "DeadEnd", kScreen);
    DeadEndNotice->SetActive(false);
    // The labels pulse, not the buttons, which scale of their own while pressed.
    for (GameObject* button : {Undo, Restart}) {
        const std::vector<Text*> labels = button->GetComponentsInChildren<Text>();
        if (labels.empty()) throw std::runtime_error(std::string("UIPlay: \"") + button->name() + "\" has no label");
        deadEndPulses_.push_back(std::make_shared<ScaleAni>(labels.front()->gameObject()));
    }

    for (const char* name : {"Set", "Restart", "Home", "Undo", "AddLevel", "StoreLevel", "NextLevel"}) {
        UIEventManager::Get(PanelChild(UIObjects, name, kScreen))->OnClick = [this](GameObject* go) { OnClick(go); };
    }

    DragObj = PanelChild(UIObjects, "FingerEvent", kScreen);
    Fevent = NeedComponent<FingerEvent>(DragObj, "FingerEvent", kScreen);
    Fevent->OnTouchFinished.push_back([this](FingerDir d) { OnTouchFinished(d); });
    const RectTransform* restartRect = NeedComponent<RectTransform>(Restart, "RectTransform", kScreen);
    RestartOriPos = Vector3(restartRect->anchoredPosition, Restart->transform()->localPosition().z);
}

void UIPlay::OnShow() { ThisPanel()->SetActive(true); }

void UIPlay::OnFocused() {
    EnterAnimation();
    NeedComponent<Image>(SliderRate->gameObject(), "Image", kScreen)->color = PlayMgr::Instance().GameThemeColor();
    dirPools.clear();
    Fevent->IsLocked = false;
    PlayMgr::Instance().SetProgress();
    UpdateSwipesText();
    LevelText->text = PlayMgr::Instance().DailyInPlay ? std::string(kDailyLabel) : LevelLabel(PlayMgr::Instance().LevelOnBoard());
}

void UIPlay::OnHide() {
    HideHint();
    hintSearch_.Cancel();
    ShowDeadEnd(false);
    ThisPanel()->SetActive(false);
    Fevent->IsLocked = true;
    Fevent->IsCanMove = false;
}

void UIPlay::OnDestroy() { GameObject::Destroy(ThisPanel()); }

void UIPlay::DropSwipesOfOtherLevels() {
    const int64_t current = PlayMgr::Instance().LevelStarts;
    if (queuedFor_ != current) {
        dirPools.clear();
        queuedFor_ = current;
    }
}

void UIPlay::Update() {
    DropSwipesOfOtherLevels();
    // The won board is on show: nothing more is played on it.
    if (PlayMgr::Instance().WinHeld()) dirPools.clear();
    TakeKeys();
    if (!dirPools.empty() && PlayMgr::Instance().MState() == MoveState::Stoped) {
        const FingerDir next = dirPools.front();
        dirPools.erase(dirPools.begin());
        Move(next);
    }
    if (!ThisPanel()->activeSelf()) return;  // this frame's swipe won the level
    // After the swipe of this frame, so that a hint never outlives the board it was for.
    UpdateDeadEnd();
    UpdateHint();
    UpdateSwipesText();
}

void UIPlay::OnTouchFinished(FingerDir fDir) {
    // A drop is told back, so that the same drag may offer the direction again later.
    if (!Enqueue(fDir) && Fevent != nullptr) Fevent->DirectionDropped();
}

bool UIPlay::Enqueue(FingerDir fDir) {
    DropSwipesOfOtherLevels();
    if (dirPools.size() >= kMaxQueued || PlayMgr::Instance().WinHeld()) return false;
    dirPools.push_back(fDir);
    return true;
}

void UIPlay::TakeKeys() {
    for (const Arrow& arrow : kArrows) {
        if (Input::GetKeyDown(arrow.key) && SwipeAreaReachable()) Enqueue(arrow.dir);
    }
    // Z (Ctrl+Z is Z to the game) and Backspace undo, as the button does.
    if ((Input::GetKeyDown(Key::Z) || Input::GetKeyDown(Key::Backspace)) && SwipeAreaReachable()) UndoPressed();
}

void UIPlay::GoHome() {
    if (PlayMgr::Instance().WinHeld()) return;
    MusicManager::Instance().PlayShotMusic("Click_1", 1.0f);
    UIManager::HideUI(UITagType::UIPlay);
    UIManager::ShowUI(UITagType::UIStart);
}

bool UIPlay::UndoPressed() {
    PlayMgr& play = PlayMgr::Instance();
    if (play.MState() != MoveState::Stoped) return false;
    // The swipes still waiting were made on the board being taken back.
    dirPools.clear();
    return play.Undo();
}

bool UIPlay::SwipeAreaReachable() const {
    if (Fevent == nullptr || Fevent->IsLocked || !DragObj->activeInHierarchy()) return false;
    Vector2 centre;
    if (!EventSystem::CenterOnScreen(DragObj, centre)) return false;
    GameObject* hit = EventSystem::RaycastTop(centre);
    for (const Transform* t = hit != nullptr ? hit->transform() : nullptr; t != nullptr; t = t->parent()) {
        if (t->gameObject() == DragObj) return true;
    }
    return false;
}

void UIPlay::Move(FingerDir fDir) { PlayMgr::Instance().Move(fDir); }

void UIPlay::EnterAnimation() {
    // A slide still running from the last show would fight this one.
    enterTween_.Kill();
    RectTransform* rect = NeedComponent<RectTransform>(Restart, "RectTransform", kScreen);
    const Vector2 home(RestartOriPos.x, RestartOriPos.y);
    rect->anchoredPosition = Vector2(home.x - kEnterOffset, home.y);
    // The tween moves the local x, which stands for the anchored x as long as the panel
    // keeps its width; landing sets the anchored position itself, so that a window resized
    // during the slide still gets the button where the panel lays it out.
    Transform* button = Restart->transform();
    const float to = button->localPosition().x + kEnterOffset;
    enterTween_ = Tweens::LocalMoveX(button, to, kEnterTime).OnComplete([rect, home] { rect->anchoredPosition = home; });
}

void UIPlay::SetRate(int32_t curCount, int32_t tarCount) {
    if (RateText != nullptr) RateText->text = std::to_string(curCount) + "/" + std::to_string(tarCount);
    if (SliderRate == nullptr) return;

    const double width = SliderRate->rect().width;
    // A level without a target shows an empty bar rather than dividing by zero.
    const double filled = tarCount > 0 ? static_cast<double>(curCount) / static_cast<double>(tarCount) : 0.0;
    SliderRate->transform()->SetLocalPosition(Vector3(static_cast<float>((filled - 1.0) * width), 0.0f, 0.0f));
}

void UIPlay::OnClick(GameObject* Go) {
    if (Go == nullptr) return;
    PlayMgr& play = PlayMgr::Instance();
    const std::string& name = Go->name();
    MusicManager& music = MusicManager::Instance();
    if (name == "Set") {
        music.PlayShotMusic("Click_1", 1.0f);
        UIManager::ShowUI(UITagType::UISet);
    } else if (name == "Restart") {
        // Restart and Undo sound their own action; a press that changes nothing still clicks.
        if (play.MState() != MoveState::Stoped || !play.Restart()) music.PlayShotMusic("Click_1", 1.0f);
    } else if (name == "Home") {
        GoHome();
    } else if (name == "Undo") {
        if (!UndoPressed()) music.PlayShotMusic("Click_1", 1.0f);
    } else if (name == "AddLevel") {
        music.PlayShotMusic("Click_1", 1.0f);
        play.AddLevel();
    } else if (name == "StoreLevel") {
        music.PlayShotMusic("Click_1", 1.0f);
        play.StoreGameLevel();
    } else if (name == "NextLevel") {
        music.PlayShotMusic("Click", 1.0f);
        PlayerPrefsManager& prefs = PlayerPrefsManager::Instance();
        const int32_t next = PlayMgr::LevelAfter(prefs.CurrentLevel(), GameLevelMgr::Instance().levelCout());
        // Started before it is stored: a level that cannot be shown leaves the stored
        // level, the board and the label as they were.
        play.Play(next);
        prefs.SetCurrentLevel(next);
        LevelText->text = LevelLabel(next);
    }
}

}  // namespace tumblo
