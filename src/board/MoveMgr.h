#pragma once
// The player's cube: placed on its start cell, slid a number of cells at 0.04 s a cell,
// and bumped against the side it hit when it comes to rest.
#include <memory>

#include "anim/MoveAniDir.h"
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

    static constexpr float SPEED = 0.04f;      // seconds per cell
    static constexpr float kRootHeight = 0.2f;  // the block root's local height on the board

    MoveMgr();
    ~MoveMgr() override;

    // Puts the block on its start cell and tints it with the block theme colour.
    void SetOriPos(Vector2Int oriPos);
    void ResetPos();
    // Starts a slide of moveDir cells (one component non-zero); the block reports rest and
    // runs the success test when it arrives, or at once for (0, 0).
    void Move(Vector2Int moveDir);
    // Ends a running slide where it stands, without its arrival; the block is at rest.
    void StopSlide();

    MoveState MState() const { return moveState; }
    Vector3 OriPos() const { return OriPos_; }
    CollideAnimation* Collide() const { return CollideAni.get(); }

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

    Vector3 OriPos_{0.0f};
    std::shared_ptr<RushAnimation> RushAni;
    std::shared_ptr<CollideAnimation> CollideAni;
    MoveState moveState = MoveState::Stoped;
    Tween slide_;
};

}  // namespace tumblo
