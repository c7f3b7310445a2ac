#include "screens/TipManager.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "anim/AnimationExtend.h"
#include "anim/HandTipAnimation.h"
#include "core/PlayLogic.h"
#include "core/PlayMgr.h"
#include "input/Touches.h"
#include "platform/GameObject.h"
#include "platform/Resources.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/UI.h"
#include "screens/UIPlay.h"

namespace tumblo {
namespace {

GameObject* HintChild(GameObject* panel, const char* name) {
    Transform* child = panel->transform()->Find(name);
    if (child == nullptr) {
        throw std::runtime_error(std::string("TipManager: the hint panel \"UIPrefab\\HandTip\" has no child \"") +
                                 name + "\"");
    }
    return child->gameObject();
}

}  // namespace

void TipManager::ResetIdle() {
    idleMicros_ = 0;
    NoOperateTime = 0.0f;
}

void TipManager::OnEnable() {
    ResetIdle();
    CurLevel = PlayMgr::Instance().LevelOnBoard();
    // A lesson left on show when the play screen hid belongs to no later level.
    if (HandTipObj != nullptr && lesson_ >= 0 && !Teaching()) {
        lesson_ = -1;
        HandTipObj->SetActive(false);
    }
}

bool TipManager::Teaching() { return !PlayMgr::Instance().DailyInPlay && PlayMgr::Instance().LevelOnBoard() == 1; }

void TipManager::Teach() {
    const PlayMgr& play = PlayMgr::Instance();
    const PlayLogic* rules = play.playLogic.get();
    const UIPlay* screen = play.uiPlay();
    const bool hintShown = screen != nullptr && !screen->HintShown().empty();
    int32_t lesson = -1;
    if (rules != nullptr && !rules->GameSuccess() && !hintShown) {
        lesson = rules->TrfVec == rules->OriCubePos ? kLessonRight : kLessonUp;
    }
    if (lesson == lesson_ && (lesson < 0 || HandTipObj->activeSelf())) return;
    lesson_ = lesson;
    // Hidden first: the hand under way ends, and the next lesson starts from its beginning.
    HandTipObj->SetActive(false);
    if (lesson < 0) return;
    HandAni->SetOnlyHand(lesson);
    SetHandTipLoop();
}

void TipManager::Start() {
    HandTipObj = Resources::Instantiate("UIPrefab\\HandTip", transform());
    HandTipObj->SetActive(false);
    GameObject* horizontal = HintChild(HandTipObj, "LeftToRight");
    GameObject* vertical = HintChild(HandTipObj, "DowToUp");
    HandAni = std::make_shared<HandTipAnimation>(HandTipObj, horizontal, vertical);
    AnimationExtend::AddAni(HandTipObj, {HandAni});
    if (Teaching()) Teach();
}

void TipManager::Update() {
    idleMicros_ += std::llround(static_cast<double>(Time::deltaTime()) * 1e6);
    NoOperateTime = static_cast<float>(static_cast<double>(idleMicros_) / 1e6);
    // The mouse's press is a finger on the screen too: touch 0.
    const bool touched = FingerOnScreen();
    if (touched) ResetIdle();
    if (HandTipObj == nullptr) return;
    if (Teaching()) {
        Teach();
        return;
    }
    if (touched && HandTipObj->activeSelf()) HandTipObj->SetActive(false);
    if (idleMicros_ > kIdleMicros) {
        ResetIdle();
        // An earned hint on show is the better help; the tutorial's hands would cover it.
        const UIPlay* play = PlayMgr::Instance().uiPlay();
        const bool hintShown = play != nullptr && !play->HintShown().empty();
        if (CurLevel > 1 && !hintShown) SetHandTipAutoKill();
    }
}

// The line under the hands stands in the screens' bottom band, where the dead end's notice
// goes: at a fixed distance below the middle it would lie on a board that fills its space
// on a tall phone.
void TipManager::PlaceTipLine() {
    Transform* line = HandTipObj->transform()->Find(kTipText);
    auto* lineRect = line != nullptr ? line->gameObject()->GetComponent<RectTransform>() : nullptr;
    const auto* screen = GetComponent<RectTransform>();
    if (lineRect == nullptr || screen == nullptr || line->parent() == nullptr) return;
    const Rect r = screen->rect();
    const Vector3 at = transform()->TransformPoint(Vector3(r.x + r.width * 0.5f, r.y + kTipLine, 0.0f));
    lineRect->anchoredPosition.y = line->parent()->InverseTransformPoint(at).y - lineRect->AnchorReference().y;
}

void TipManager::SetHandTipLoop() {
    if (HandTipObj == nullptr || !HandAni) return;
    PlaceTipLine();
    HandTipObj->SetActive(true);
    HandAni->SetLoopState(true);
    AnimationExtend::PlayAni(HandTipObj, {"HandTipAnimation"});
}

void TipManager::SetHandTipAutoKill() {
    if (HandTipObj == nullptr || !HandAni) return;
    PlaceTipLine();
    HandTipObj->SetActive(true);
    HandAni->SetLoopState(false);
    AnimationExtend::PlayAni(HandTipObj, {"HandTipAnimation"});
}

}  // namespace tumblo
