/*
 * Slides the block over the board with a tween and bumps it at the end. Move hands the body to the
 * block's root, starts the tween and returns at once; the tween's completion sets the state to
 * Stoped, calls GameSuccess on PlayMgr and hangs the body under the pivot of the side it moved
 * towards, where the collide animation plays. Awake creates the animations, and SetOriPos stores
 * the position that ResetPos returns to.
 */
#include "board/MoveMgr.h"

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
    RushAni = std::make_shared<RushAnimation>(gameObject());
    AnimationExtend::AddAni(gameObject(), {RushAni});
    // One collide animation serves all four pivots; Collide points it at the pivot in use before
    // each play.
    CollideAni = std::make_shared<CollideAnimation>(Required(Left, "Left"));
    for (GameObject* pivot : {Left, Required(Right, "Right"), Required(Up, "Up"), Required(Down, "Down")}) {
        AnimationExtend::AddAni(pivot, {CollideAni});
    }
}

// The completion callbacks capture this, so the tween must not outlive the component.
void MoveMgr::OnDestroy() { slide_.Kill(); }

// Grid y becomes local z. With ItemLength 1 and Space 0.05 the pitch is 1.05, so cell (3, 2) lands
// at x 3.15, z 2.1.
void MoveMgr::SetOriPos(Vector2Int oriPos) {
    const float pitch = ItemLength + Space;
    transform()->SetLocalPosition(
        Vector3(static_cast<float>(oriPos.x) * pitch, kRootHeight, static_cast<float>(oriPos.y) * pitch));
    OriPos_ = transform()->localPosition();
    Required(ObjMaterial, "ObjMaterial")->SetColor("_Diffuse", PlayMgr::Instance().MobjThemeColor());
}

void MoveMgr::ResetPos() { transform()->SetLocalPosition(OriPos_); }

void MoveMgr::Move(Vector2Int moveDir) {
    moveState = MoveState::Moving;
    const float pitch = ItemLength + Space;
    // A non-zero x wins and y is then ignored: (-3, 0) shifts x by -3.15 in 0.12 s and bumps Left.
    if (moveDir.x != 0) {
        const float target = transform()->localPosition().x + static_cast<float>(moveDir.x) * pitch;
        // Widened before abs, because the magnitude of INT32_MIN does not fit in 32 bits.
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
    // A slide normally leaves Moving in its completion callback, which a killed slide does not
    // reach.
    moveState = MoveState::Stoped;
}

// Takes the body back from the pivot the last Collide left it under, so that it travels with the
// root.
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
