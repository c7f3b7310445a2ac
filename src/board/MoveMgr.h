#pragma once
// The player's cube: placed on its start cell, slid a number of cells at 0.04 s a cell,
// eased in and out (SlideMotion), and squashed against the side it hit when it lands.
#include <memory>

#include "anim/MoveAniDir.h"
#include "board/SlideMotion.h"
#include "core/MoveState.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Tween.h"

namespace tumblo {

class CollideAnimation;
class GameObject;
class Material;
class RushAnimation;
class Transform;

class MoveMgr : public Component {
public:
    TUMBLO_COMPONENT(MoveMgr)

    static constexpr float SPEED = SlideMotion::kSecondsPerCell;
    // The landing's squash against the side the block hit (CollideAnimation); false: the
    // block lands without one, as it does for a player who asked for less motion.
    static constexpr bool kLandSquash = true;
    static constexpr float kRootHeight = 0.2f;  // the block root's local height on the board
    static constexpr float kNudgeShare = 0.15f;  // of a tile's pitch
    static constexpr float kNudgeTime = 0.12f;   // out and back
    static constexpr float kSlideBackTime = 0.12f;
    static constexpr float kHopHeight = 0.6f;
    static constexpr float kHopTime = 0.36f;     // up and down

    MoveMgr();
    ~MoveMgr() override;

    // Puts the block on its start cell and tints it with the block theme colour.
    void SetOriPos(Vector2Int oriPos);
    void ResetPos();
    // Starts a slide of moveDir cells (one component non-zero); the block reports rest and
    // runs the success test when it arrives, or at once for (0, 0).
    void Move(Vector2Int moveDir);
    // Ends a running slide where it stands, without its arrival; the block is at rest. Ends
    // a nudge, a hop or a slide back too, putting the block back where it rests.
    void StopSlide();
    // A swipe against a wall: the block leans dir (one component +1 or -1) by a small part of
    // a tile and comes back, staying at rest meanwhile, so that a swipe right after it is
    // not held up.
    void Nudge(Vector2Int dir);
    // Undo: a short slide straight back to `cell`, with no success test and no bump at the end.
    void SlideBack(Vector2Int cell);
    // The win: a hop on the spot.
    void Hop();

    MoveState MState() const { return moveState; }
    Vector3 OriPos() const { return OriPos_; }
    CollideAnimation* Collide() const { return CollideAni.get(); }
    // The block's body as the scene built it: its top above the root and half its width.
    float BodyTop() const { return bodyTop_; }
    float BodyHalfWidth() const { return bodyHalfWidth_; }

    void Awake() override;
    void OnDestroy() override;
    void Fields(FieldVisitor& v) override;

    Material* ObjMaterial = nullptr;
    Transform* MoveTrf = nullptr;
    GameObject* Left = nullptr;
    GameObject* Right = nullptr;
    GameObject* Up = nullptr;
    GameObject* Down = nullptr;
    float ItemLength = 1.0f;
    float Space = 0.05f;

private:
    void Rush();
    void Collide(MoveAniDir mad, GameObject* contentParent);
    // The end of a slide that went `dir`: at rest, the squash, the success test.
    void Arrive(Vector2Int dir);
    // Ends a nudge or a hop, with the block back where it rests.
    void StopFlourish();
    Vector3 CellPosition(Vector2Int cell) const;

    Vector3 OriPos_{0.0f};
    std::shared_ptr<RushAnimation> RushAni;
    std::shared_ptr<CollideAnimation> CollideAni;
    MoveState moveState = MoveState::Stoped;
    Tween slide_;
    // The nudge and the hop move the root away from where it rests and back.
    Tween flourish_;
    Vector3 restPos_{0.0f};
    float bodyTop_ = 0.0f;
    float bodyHalfWidth_ = 0.0f;
};

}  // namespace tumblo
