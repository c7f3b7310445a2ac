#pragma once
// The board director: the one component through which the play controller drives the 3D
// board. It builds a level's floor, obstacles, block and camera, and forwards slides,
// sweeps and restarts.
#include "core/FingerDir.h"
#include "core/Level.h"
#include "core/MoveState.h"
#include "platform/Component.h"
#include "platform/Math.h"

namespace tumblo {

class BGPanelMgr;
class MoveMgr;
class ObstacleMgr;
class Transform;

class _3DMgr : public Component {
public:
    TUMBLO_COMPONENT(_3DMgr)

    // The registered director; nullptr before one is created (and after it is destroyed).
    static _3DMgr* Instacne() { return mgr; }

    // Builds the board for the level and returns it. Ends the previous level's slide and
    // sweep first. Throws, before anything changes, for a level without an Origin cell.
    const Level& LoadScene(const Level& level);
    void Move(Vector2Int mDir);
    void SetBGColor(FingerDir fDir, Vector2Int oriPos, Vector2Int tarPos);
    void Reset();
    MoveState CubeState() const;
    Transform* moveTrf() const;

    void Awake() override;
    void OnDestroy() override;
    void Fields(FieldVisitor& v) override;

    float ItemLength = 1.0f;
    float Space = 0.05f;
    // Canvas units (of the 1080-wide reference) along the screen's sides, top and bottom
    // that the board keeps clear of: the overlay's header and buttons. Scene settings.
    float MarginSide = 0.0f;
    float MarginTop = 0.0f;
    float MarginBottom = 0.0f;
    ObstacleMgr* obstacleMgr = nullptr;
    BGPanelMgr* bgPanelMgr = nullptr;
    MoveMgr* moveMgr = nullptr;
    Transform* CameraTrf = nullptr;

private:
    void SetCameraPos();
    void FitCamera();
    BGPanelMgr& Panel() const;
    MoveMgr& Block() const;
    ObstacleMgr& Obstacles() const;

    static inline _3DMgr* mgr = nullptr;
};

}  // namespace tumblo
