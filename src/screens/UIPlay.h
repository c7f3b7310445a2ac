#pragma once
// The heads-up screen shown over the board while a level is played.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/FingerDir.h"
#include "hint/HintSearch.h"
#include "platform/Math.h"
#include "platform/Tween.h"
#include "screens/HintHand.h"
#include "ui/UIBase.h"

namespace tumblo {

class GameObject;
class RectTransform;
class Text;
class FingerEvent;
class RewardAdBtnMgr;
class ScaleAni;

class UIPlay : public UIBase {
public:
    UIPlay();
    ~UIPlay() override;

    // The three level-design buttons ("AddLevel", "StoreLevel", "NextLevel") are shown only
    // in designer mode (tumblo3d --designer); players never see them.
    static inline bool ShowDesignButtons = false;

    void Update() override;
    void OnCreate(const std::string& TargetUI) override;
    void OnShow() override;
    void OnFocused() override;
    void OnHide() override;
    void OnDestroy() override;

    // Shows the progress as the count text and the bar.
    void SetRate(int32_t curCount, int32_t tarCount);
    // Escape and Back go Home, as the Home button does.
    bool OnBack() override {
        GoHome();
        return true;
    }
    bool TakesBack() const override { return true; }
    // Back to the start screen with the level as it stands (not while a win is on show).
    void GoHome();
    // Undo, from the button or a key: at rest only, as Restart.
    void UndoPressed();
    void OnClick(GameObject* Go);
    void OnTouchFinished(FingerDir fDir);
    void Move(FingerDir fDir);
    void EnterAnimation();
    void BindUIObjects();
    void BindUIComponent() {}

    // What the hint shows now: "up", "down", "left", "right", "restart", or "" for none.
    const std::string& HintShown() const { return hintHand_.Move(); }
    // The hint's reward handed out: shows the answer found for the board as it stands.
    void ShowHint();
    void HideHint() { hintHand_.Hide(); }

    // Whether the board in play can no longer be won without Undo or Restart; nothing while
    // that is not known (the search runs, or gave up).
    std::optional<bool> DeadEnd();
    // The swipe count's text: "SWIPES 4 / PAR 6" and the stars a win can still earn, filled
    // (the par unknown: the count alone). `won`: the board is won, the count is final.
    static std::string SwipesLabel(int32_t swipes, std::optional<int32_t> par, bool won);

    std::map<std::string, GameObject*> UIObjects;
    GameObject* DragObj = nullptr;
    FingerEvent* Fevent = nullptr;
    std::vector<FingerDir> dirPools;
    RectTransform* SliderRate = nullptr;
    Text* RateText = nullptr;
    Text* LevelText = nullptr;
    GameObject* Restart = nullptr;
    GameObject* Home = nullptr;
    GameObject* Undo = nullptr;
    Text* SwipesText = nullptr;
    // The dead end's notice (child "DeadEnd"), shown while the board cannot be won.
    GameObject* DeadEndNotice = nullptr;
    // The hint button (child "Hint", optional in a panel): shows the rewarded video while
    // one is ready or playing; its reward shows the hint.
    GameObject* Hint = nullptr;
    RewardAdBtnMgr* HintReward = nullptr;
    // The restart button's place as laid out in the panel: its anchored position (x, y) and
    // its local depth. Not its local position, which moves with the window's height.
    Vector3 RestartOriPos{0.0f};

    static constexpr size_t kMaxQueued = 2;
    static constexpr const char* kDailyLabel = "DAILY LEVEL";
    static constexpr float kEnterOffset = 100.0f;
    static constexpr float kEnterTime = 0.35f;

private:
    // The level the queued swipes were made on. Swipes are meant for the board they were
    // made on: once another level has started (the designer's "NextLevel" during a slide),
    // those still waiting are dropped instead of being played on the new board.
    int64_t queuedFor_ = -1;
    Tween enterTween_;
    void DropSwipesOfOtherLevels();
    // Queues a swipe; false when two already wait and it is dropped.
    bool Enqueue(FingerDir fDir);
    // The arrow keys swipe as a finger on the swipe area would: not while the area is
    // locked or something drawn over it (the settings popup, an advert) takes touches.
    void TakeKeys();
    bool SwipeAreaReachable() const;

    void BindHint();
    void UpdateHint();
    // The block rests, no swipe waits: the board the player sees is the one to answer for.
    bool BoardSettled() const;
    // A reward can be handed out now: the board is settled and its answer is known (a
    // search that gave up keeps the reward waiting in the store for another board).
    bool HintAnswerReady();

    // Shows the dead end's notice and pulses Undo and Restart while the resting board is one.
    void UpdateDeadEnd();
    void ShowDeadEnd(bool shown);
    void UpdateSwipesText();

    // Answers for the board as it stands, asked after every move: the dead end's notice
    // reads them, and so does the hint.
    HintSearch hintSearch_;
    std::vector<std::shared_ptr<ScaleAni>> deadEndPulses_;
    bool deadEndShown_ = false;
    HintHand hintHand_;
    int64_t hintBoard_ = -1;  // the board the shown hint was made for
};

}  // namespace tumblo
