#include "board/MoveMgr.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "anim/AnimationExtend.h"
#include "anim/CollideAnimation.h"
#include "anim/RushAnimation.h"
#include "core/PlayMgr.h"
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
        bodyHalfWidth_ = 0.5f * std::max(MoveTrf->localScale().x, MoveTrf->localScale().z);
    }
    RushAni = std::make_shared<RushAnimation>(gameObject());
    AnimationExtend::AddAni(gameObject(), {RushAni});
    CollideAni = std::make_shared<CollideAnimation>(Required(Left, "Left"));
    for (GameObject* pivot : {Left, Required(Right, "Right"), Required(Up, "Up"), Required(Down, "Down")}) {
        AnimationExtend::AddAni(pivot, {CollideAni});
    }
}

void MoveMgr::OnDestroy() {
    slide_.Kill();
    flourish_.Kill();
}

Vector3 MoveMgr::CellPosition(Vector2Int cell) const {
    const float pitch = ItemLength + Space;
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
    const float pitch = ItemLength + Space;
    if (moveDir.x != 0) {
        const float target = transform()->localPosition().x + static_cast<float>(moveDir.x) * pitch;
        const float duration = static_cast<float>(std::abs(int64_t{moveDir.x})) * SPEED;
        Rush();
        GameObject* side = moveDir.x < 0 ? Left : Right;
        slide_ = Tweens::LocalMoveX(transform(), target, duration);
        slide_.OnComplete([this, side] {
            moveState = MoveState::Stoped;
            PlayMgr::Instance().GameSuccess();
            Collide(MoveAniDir::LeftOrRight, side);
        });
    } else if (moveDir.y != 0) {
        const float target = transform()->localPosition().z + static_cast<float>(moveDir.y) * pitch;
        const float duration = static_cast<float>(std::abs(int64_t{moveDir.y})) * SPEED;
        Rush();
        GameObject* side = moveDir.y < 0 ? Down : Up;
        slide_ = Tweens::LocalMoveZ(transform(), target, duration);
        slide_.OnComplete([this, side] {
            Collide(MoveAniDir::UpOrDown, side);
            moveState = MoveState::Stoped;
            PlayMgr::Instance().GameSuccess();
        });
    } else {
        moveState = MoveState::Stoped;
        PlayMgr::Instance().GameSuccess();
    }
}

void MoveMgr::StopSlide() {
    slide_.Kill();
    slide_ = Tween();
    StopFlourish();
    moveState = MoveState::Stoped;
}

void MoveMgr::StopFlourish() {
    if (!flourish_.IsActive()) return;
    flourish_.Kill();
    transform()->SetLocalPosition(restPos_);
}

void MoveMgr::Nudge(Vector2Int dir) {
    StopFlourish();
    restPos_ = transform()->localPosition();
    const float lean = kNudgeShare * (ItemLength + Space);
    const Vector3 out = restPos_ + Vector3(static_cast<float>(dir.x) * lean, 0.0f, static_cast<float>(dir.y) * lean);
    flourish_ = Tweens::LocalMove(transform(), out, kNudgeTime * 0.5f);
    flourish_.OnComplete([this] { flourish_ = Tweens::LocalMove(transform(), restPos_, kNudgeTime * 0.5f); });
}

void MoveMgr::Hop() {
    StopFlourish();
    restPos_ = transform()->localPosition();
    flourish_ = Tweens::LocalMoveY(transform(), restPos_.y + kHopHeight, kHopTime * 0.5f);
    flourish_.OnComplete([this] { flourish_ = Tweens::LocalMoveY(transform(), restPos_.y, kHopTime * 0.5f); });
}

void MoveMgr::SlideBack(Vector2Int cell) {
    StopFlourish();
    slide_.Kill();
    moveState = MoveState::Moving;
    Rush();
    const Vector3 target = CellPosition(cell);
    slide_ = Tweens::LocalMove(transform(), target, kSlideBackTime);
    slide_.OnComplete([this, target] {
        transform()->SetLocalPosition(target);
        moveState = MoveState::Stoped;
    });
}

void MoveMgr::Rush() {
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
    AnimationExtend::PlayAni(contentParent, {"CollideAnimation"});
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
