/*
 * Moves the block's root between cells with tweens and hangs its body where each motion needs it.
 * Move and SlideBack run in slide_ and hold moveState at Moving until they end; Nudge and Hop run
 * in flourish_ and leave the state alone. The body goes under the root for a slide and under the
 * pivot of the side it hit on landing, so the squash acts from that side. Since a flourish shifts
 * the root off restPos_, methods that place the root or start a motion call StopFlourish first.
 */
#include "board/MoveMgr.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "anim/AnimationExtend.h"
#include "anim/CollideAnimation.h"
#include "anim/Ease.h"
#include "anim/RushAnimation.h"
#include "board/BoardEvents.h"
#include "board/SlideMotion.h"
#include "core/PlayMgr.h"
#include "platform/Device.h"
#include "platform/GameObject.h"
#include "platform/Rendering.h"
#include "platform/Transform.h"

namespace tumblo {

MoveMgr::MoveMgr() = default;
MoveMgr::~MoveMgr() = default;

void MoveMgr::Awake() {
    // Read before any bump hangs the body under a pivot (a unit cube, centred).
    if (MoveTrf) {
        bodyTop_ = MoveTrf->localPosition().y + 0.5f * MoveTrf->localScale().y;
        // The wider side counts, so the board outline built from it covers the body both across
        // and down.
        bodyHalfWidth_ = 0.5f * std::max(MoveTrf->localScale().x, MoveTrf->localScale().z);
    }
    RushAni = std::make_shared<RushAnimation>(gameObject());
    AnimationExtend::AddAni(gameObject(), {RushAni});
    // The four pivots share this one animation; Left is just its first target, as Collide() sets
    // the target again before each play.
    CollideAni = std::make_shared<CollideAnimation>(Required(Left, "Left"));
    for (GameObject* pivot : {Left, Required(Right, "Right"), Required(Up, "Up"), Required(Down, "Down")}) {
        AnimationExtend::AddAni(pivot, {CollideAni});
    }
}

void MoveMgr::OnDestroy() {
    // The tweens' callbacks hold this, so they must not outlive the component.
    slide_.Kill();
    flourish_.Kill();
}

Vector3 MoveMgr::CellPosition(Vector2Int cell) const {
    const float pitch = ItemLength + Space;
    // Grid y runs along world z. With a pitch of 1.05, cell (2, 3) lies at (2.1, 0.2, 3.15).
    return Vector3(static_cast<float>(cell.x) * pitch, kRootHeight, static_cast<float>(cell.y) * pitch);
}

void MoveMgr::SetOriPos(Vector2Int oriPos) {
    StopFlourish();
    transform()->SetLocalPosition(CellPosition(oriPos));
    OriPos_ = transform()->localPosition();
    Required(ObjMaterial, "ObjMaterial")->SetColor("_Diffuse", PlayMgr::Instance().MobjThemeColor());
}

void MoveMgr::ResetPos() {
    StopFlourish();
    transform()->SetLocalPosition(OriPos_);
}

void MoveMgr::Move(Vector2Int moveDir) {
    StopFlourish();
    moveState = MoveState::Moving;
    if (moveDir.x == 0 && moveDir.y == 0) {
        moveState = MoveState::Stoped;
        PlayMgr::Instance().GameSuccess();
        return;
    }
    const bool across = moveDir.x != 0;
    // Widened before abs, since negating the smallest 32-bit value would overflow.
    const int64_t cells = std::abs(int64_t{across ? moveDir.x : moveDir.y});
    const float pitch = ItemLength + Space;
    const Vector3 from = transform()->localPosition();
    Rush();
    BoardEvents::SlideStarted(cells);
    if (across) {
        // The target counts from where the root stands: moveDir.x of -3 moves it by -3.15 in 0.12
        // s.
        slide_ = Tweens::LocalMoveX(transform(), from.x + static_cast<float>(moveDir.x) * pitch, SlideMotion::Duration(cells));
    } else {
        slide_ = Tweens::LocalMoveZ(transform(), from.z + static_cast<float>(moveDir.y) * pitch, SlideMotion::Duration(cells));
    }
    // Cuts the move to a unit step, (-3, 0) to (-1, 0), which names the side that hits.
    const Vector2Int dir(moveDir.x > 0 ? 1 : moveDir.x < 0 ? -1 : 0, moveDir.y > 0 ? 1 : moveDir.y < 0 ? -1 : 0);
    slide_.SetEase(Ease::InOut).OnComplete([this, dir] { Arrive(dir); });
}

void MoveMgr::Arrive(Vector2Int dir) {
    // Set before the event and the success test, so both find the block at rest.
    moveState = MoveState::Stoped;
    if (dir.x != 0) {
        Collide(MoveAniDir::LeftOrRight, dir.x < 0 ? Left : Right);
    } else {
        Collide(MoveAniDir::UpOrDown, dir.y < 0 ? Down : Up);
    }
    BoardEvents::Landed(dir);
    PlayMgr::Instance().GameSuccess();
}

void MoveMgr::StopSlide() {
    // Asked before Kill, while the tween can still tell whether it was running.
    if (slide_.IsActive()) BoardEvents::SlideStopped();
    slide_.Kill();
    slide_ = Tween();
    StopFlourish();
    moveState = MoveState::Stoped;
}

void MoveMgr::StopFlourish() {
    // Without a running flourish restPos_ may be from an earlier cell, and restoring it would make
    // the block jump.
    if (!flourish_.IsActive()) return;
    flourish_.Kill();
    transform()->SetLocalPosition(restPos_);
}

void MoveMgr::Nudge(Vector2Int dir) {
    StopFlourish();
    // Read after StopFlourish; a position taken mid-lean would make repeated nudges drift.
    restPos_ = transform()->localPosition();
    const float lean = kNudgeShare * (ItemLength + Space);
    const Vector3 out = restPos_ + Vector3(static_cast<float>(dir.x) * lean, 0.0f, static_cast<float>(dir.y) * lean);
    flourish_ = Tweens::LocalMove(transform(), out, kNudgeTime * 0.5f).SetEase(Ease::InOut);
    flourish_.OnComplete([this] {
        // The way back takes over flourish_, so StopFlourish can end either half.
        flourish_ = Tweens::LocalMove(transform(), restPos_, kNudgeTime * 0.5f).SetEase(Ease::InOut);
    });
}

void MoveMgr::Hop() {
    StopFlourish();
    restPos_ = transform()->localPosition();
    // Slows towards the top and speeds up on the way down, like a thrown body.
    flourish_ = Tweens::LocalMoveY(transform(), restPos_.y + kHopHeight, kHopTime * 0.5f).SetEase(Ease::Out);
    flourish_.OnComplete([this] {
        flourish_ = Tweens::LocalMoveY(transform(), restPos_.y, kHopTime * 0.5f).SetEase(Ease::In);
    });
}

void MoveMgr::SlideBack(Vector2Int cell) {
    StopFlourish();
    slide_.Kill();
    moveState = MoveState::Moving;
    Rush();
    const Vector3 target = CellPosition(cell);
    slide_ = Tweens::LocalMove(transform(), target, kSlideBackTime).SetEase(Ease::InOut);
    slide_.OnComplete([this, target] {
        // Lands exactly on the cell, because the next Move measures from this position.
        transform()->SetLocalPosition(target);
        moveState = MoveState::Stoped;
    });
}

void MoveMgr::Rush() {
    // A squash still running must end before its body leaves the pivot.
    if (CollideAni) CollideAni->Kill();
    Required(MoveTrf, "MoveTrf")->SetParent(transform(), true);
}

void MoveMgr::Collide(MoveAniDir mad, GameObject* contentParent) {
    Transform* body = Required(MoveTrf, "MoveTrf");
    Required(contentParent, "pivot");
    if (CollideAni) CollideAni->Kill();
    body->SetParent(contentParent->transform(), true);
    if (CollideAni) {
        CollideAni->ResetTarget(contentParent);
        CollideAni->SetAniDir(mad);
    }
    // The body hangs under the pivot even when no squash plays; the next Rush() takes it back.
    if (kLandSquash && !Motion::reduced()) AnimationExtend::PlayAni(contentParent, {"CollideAnimation"});
}

void MoveMgr::Fields(FieldVisitor& v) {
    v.Field("ObjMaterial", ObjMaterial);
    v.Field("MoveTrf", MoveTrf);
    v.Field("Left", Left);
    v.Field("Right", Right);
    v.Field("Up", Up);
    v.Field("Down", Down);
}

}  // namespace tumblo
