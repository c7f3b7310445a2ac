#pragma once
// The board director: the one component through which the play controller drives the 3D
// board. It builds a level's floor, obstacles, block and camera, and forwards slides,
// sweeps and restarts.
#include <vector>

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
    // A swipe that could not move the block: it leans against the wall in direction fDir.
    void Bump(FingerDir fDir);
    // Undo: the floor's paint back to `tiles` (TileStates of an earlier board) and the block
    // sliding back to `cell`.
    void UndoTo(Vector2Int cell, const std::vector<int32_t>& tiles);
    std::vector<int32_t> TileStates() const;
    // The win on the board: the tiles pop in a wave from the block's cell, the block hops.
    void Celebrate(Vector2Int cell);
    // The board's screen rectangle as the camera shows it: the frame's projected bounds (the
    // tops of the obstacles and the block included, should they stand out of it), in
    // screen pixels from the bottom-left; false while no board stands.
    bool ScreenBounds(float& x0, float& y0, float& x1, float& y1) const;
    MoveState CubeState() const;
    Transform* moveTrf() const;

    void Awake() override;
    void OnDestroy() override;
    void Fields(FieldVisitor& v) override;

    // The share of the space between the margins below that every board fills, across or
    // down, whichever it meets first: a 2x1 board as much as a 16x16 one.
    static constexpr float kBoardShare = 0.94f;

    float ItemLength = 1.0f;
    float Space = 0.05f;
    // Canvas units (of the 1080-wide reference) along the screen's sides, top and bottom
    // that the board keeps clear of: the overlay's header and buttons. Scene settings, and
    // the one rule of the screens' layout: every panel keeps its buttons and labels in these
    // bands, never over the board (tests/e2e/PlayFeelTest.cpp holds them to it,
    // through the dump's layout).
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
    std::vector<Vector3> Outline() const;
    BGPanelMgr& Panel() const;
    MoveMgr& Block() const;
    ObstacleMgr& Obstacles() const;

    static inline _3DMgr* mgr = nullptr;
};

}  // namespace tumblo
