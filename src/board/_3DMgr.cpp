#include "board/_3DMgr.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "board/BGPanelMgr.h"
#include "board/MoveMgr.h"
#include "board/ObstacleMgr.h"
#include "platform/Camera.h"
#include "platform/Device.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/Transform.h"

namespace tumblo {

BGPanelMgr& _3DMgr::Panel() const { return *Required(bgPanelMgr, "bgPanelMgr"); }

MoveMgr& _3DMgr::Block() const { return *Required(moveMgr, "moveMgr"); }

ObstacleMgr& _3DMgr::Obstacles() const { return *Required(obstacleMgr, "obstacleMgr"); }

void _3DMgr::Awake() {
    mgr = this;
    Obstacles().ItemLength = ItemLength;
    Obstacles().Space = Space;
    Block().ItemLength = ItemLength;
    Block().Space = Space;
    Panel().ItemLength = ItemLength;
    Panel().Space = Space;
}

void _3DMgr::OnDestroy() {
    if (mgr == this) mgr = nullptr;
}

const Level& _3DMgr::LoadScene(const Level& level) {
    const auto origin = std::find_if(level.cubeItems.begin(), level.cubeItems.end(),
                                     [](const CubeItem& c) { return c.cubeType == CubeType::Origin; });
    if (origin == level.cubeItems.end()) throw std::runtime_error("_3DMgr: the level has no Origin cell");
    if (level.x < 1 || level.y < 1) {
        throw std::runtime_error("_3DMgr: a board of " + std::to_string(level.x) + " by " + std::to_string(level.y) +
                                 " cells cannot be built");
    }
    BGPanelMgr& panel = Panel();
    MoveMgr& block = Block();
    ObstacleMgr& obstacles = Obstacles();

    // A slide or sweep of the previous level still in flight would otherwise move the new
    // block and paint the new floor.
    block.StopSlide();
    panel.KillSweeps();
    panel.StopWave();

    panel.XItems = level.x;
    panel.YItems = level.y;
    panel.SetPanelBG();
    panel.SetItems();
    panel.SetBoundPos();
    SetCameraPos();

    std::vector<CubeItem> blocks;
    for (const CubeItem& c : level.cubeItems) {
        if (c.cubeType == CubeType::Obstacle) blocks.push_back(c);
    }
    obstacles.SetObstacle(blocks);
    block.SetOriPos(origin->cubePos);
    return level;
}

void _3DMgr::SetCameraPos() {
    Required(CameraTrf, "CameraTrf");
    const BGPanelMgr& panel = Panel();
    const float m = static_cast<float>(panel.MaxLenght());
    const Vector3 c = panel.CenterPos();
    const float aspect = static_cast<float>(Screen::height()) / static_cast<float>(Screen::width());
    const float ratio = aspect / 1.6666666f;
    CameraTrf->SetPosition(c + Vector3(0.0f, 1.3f * m + 6.0f, 0.0f) - Vector3(0.0f, 0.0f, 0.41f * m + 1.0f));
    if (ratio > 1.0f) {
        const Vector3 p = CameraTrf->localPosition();
        CameraTrf->SetLocalPosition(Vector3(p.x, std::max(ratio * p.y, 10.0f), p.z));
    }
    FitCamera();
}

namespace {

// The corners of the board's cells grown by `half` on every side, at height `top` of `frame`
// (the frame the cells' blocks stand in).
void AddRaisedCorners(std::vector<Vector3>& points, const Transform* frame, const BGPanelMgr& panel, float half,
                      float top) {
    const float pitch = panel.ItemLength + panel.Space;
    const float x1 = static_cast<float>(panel.XItems - 1) * pitch + half;
    const float z1 = static_cast<float>(panel.YItems - 1) * pitch + half;
    for (float x : {-half, x1}) {
        for (float z : {-half, z1}) points.push_back(frame->TransformPoint({x, top, z}));
    }
}

struct ScreenBox {
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    bool behind = false;  // a point at or behind the near plane: the camera is too close
};

ScreenBox Project(const Camera& camera, const std::vector<Vector3>& points) {
    ScreenBox b;
    for (const Vector3& p : points) {
        const Vector3 s = camera.WorldToScreenPoint(p);
        if (s.z <= camera.nearClipPlane) b.behind = true;
        b.x0 = std::min(b.x0, s.x);
        b.x1 = std::max(b.x1, s.x);
        b.y0 = std::min(b.y0, s.y);
        b.y1 = std::max(b.y1, s.y);
    }
    return b;
}

}  // namespace

// What must show of a board: every border piece whole, and the tops of the obstacles and
// of the block on any cell. The camera's angle keeps those tops inside the frame as it is
// seen, so they widen nothing; if a scene made them stand out, the board's bounds would
// take them in and the overlay would still keep clear of them.
std::vector<Vector3> _3DMgr::Outline() const {
    const BGPanelMgr& panel = Panel();
    std::vector<Vector3> points;
    for (const Transform* bound : {panel.BoundUp, panel.BoundDown, panel.BoundRight, panel.BoundLeft}) {
        for (float x : {-0.5f, 0.5f}) {
            for (float y : {-0.5f, 0.5f}) {
                for (float z : {-0.5f, 0.5f}) points.push_back(bound->TransformPoint({x, y, z}));
            }
        }
    }
    if (obstacleMgr && obstacleMgr->Content && obstacleMgr->ObstacleObj) {
        const Vector3 s = obstacleMgr->ObstacleObj->transform()->localScale();
        AddRaisedCorners(points, obstacleMgr->Content, panel, 0.5f * std::max(s.x, s.z), 0.5f * s.y);
    }
    if (moveMgr && moveMgr->transform()->parent()) {
        AddRaisedCorners(points, moveMgr->transform()->parent(), panel, moveMgr->BodyHalfWidth(),
                         MoveMgr::kRootHeight + moveMgr->BodyTop());
    }
    return points;
}

// The placement above sets the camera's distance by the board's longer side alone, so a
// 3x4 board spanned half the width and a 16x16 one touched the screen's sides. So the
// camera is then moved along its view until the board fills kBoardShare of the screen
// less the overlay's margins, across or down, whichever it meets first, and along its own
// up until the board stands in the middle of them. Sideways the board is centred already:
// the camera stands over its centre line.
void _3DMgr::FitCamera() {
    Camera* camera = CameraTrf->gameObject()->GetComponent<Camera>();
    if (!camera || camera->orthographic || !Panel().BG || !Panel().BoundUp || !Panel().BoundDown ||
        !Panel().BoundRight || !Panel().BoundLeft) {
        return;
    }
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    const float pixelsPerUnit = w / 1080.0f;
    const float left = MarginSide * pixelsPerUnit, right = w - MarginSide * pixelsPerUnit;
    const float bottom = MarginBottom * pixelsPerUnit, top = h - MarginTop * pixelsPerUnit;
    if (right - left < 1.0f || top - bottom < 1.0f) return;  // margins that leave no room: keep the placement

    const std::vector<Vector3> outline = Outline();
    const Vector3 centre = Panel().CenterPos();
    const float tanHalf = std::tan(glm::radians(camera->fieldOfView) * 0.5f);
    // Each round scales the view by the board's size against its share and shifts it by
    // the offset, both as seen at the board's distance; perspective makes it a little off,
    // so a few rounds settle it.
    for (int round = 0; round < 16; ++round) {
        const ScreenBox b = Project(*camera, outline);
        const Vector3 forward = CameraTrf->forward();
        const float distance = std::max(glm::dot(centre - CameraTrf->position(), forward), camera->nearClipPlane);
        const float size = std::max((b.x1 - b.x0) / (right - left), (b.y1 - b.y0) / (top - bottom)) / kBoardShare;
        const float scale = b.behind ? 2.0f : size;
        const float offset = (b.y0 + b.y1 - bottom - top) * 0.5f;  // pixels the board stands above the middle
        if (std::abs(scale - 1.0f) <= 1e-4f && std::abs(offset) < 0.5f) break;
        const float worldPerPixel = 2.0f * distance * tanHalf / h;
        Vector3 p = CameraTrf->position() + CameraTrf->up() * (offset * worldPerPixel);
        p -= forward * (distance * (scale - 1.0f));
        CameraTrf->SetPosition(p);
    }
    // The narrow view stands far back from a large board: the far plane goes with it.
    float farthest = 0.0f;
    for (const Vector3& point : outline) farthest = std::max(farthest, glm::dot(point - CameraTrf->position(), CameraTrf->forward()));
    camera->farClipPlane = std::max(camera->farClipPlane, farthest * 1.25f);
}

void _3DMgr::Move(Vector2Int mDir) { Block().Move(mDir); }

void _3DMgr::SetBGColor(FingerDir fDir, Vector2Int oriPos, Vector2Int tarPos) {
    Panel().SetColor(fDir, oriPos, tarPos);
}

void _3DMgr::Reset() {
    Panel().StopWave();
    Panel().ResetColor();
    Block().ResetPos();
}

void _3DMgr::Bump(FingerDir fDir) {
    const Vector2Int dir = FingerDirStep(fDir);
    if (dir.x != 0 || dir.y != 0) Block().Nudge(dir);
}

void _3DMgr::UndoTo(Vector2Int cell, const std::vector<int32_t>& tiles) {
    Panel().KillSweeps();
    Panel().RestoreTiles(tiles);
    Block().SlideBack(cell);
}

std::vector<int32_t> _3DMgr::TileStates() const { return Panel().TileStates(); }

void _3DMgr::Celebrate(Vector2Int cell) {
    // The wave and the hop only decorate by moving: the held win is still seen without them.
    if (Motion::reduced()) return;
    Panel().PopWave(cell);
    Block().Hop();
}

bool _3DMgr::ScreenBounds(float& x0, float& y0, float& x1, float& y1) const {
    const Camera* camera = CameraTrf ? CameraTrf->gameObject()->GetComponent<Camera>() : nullptr;
    const BGPanelMgr* panel = bgPanelMgr;
    if (!camera || !panel || !panel->BoundUp || !panel->BoundDown || !panel->BoundRight || !panel->BoundLeft) {
        return false;
    }
    const ScreenBox b = Project(*camera, Outline());
    x0 = b.x0;
    y0 = b.y0;
    x1 = b.x1;
    y1 = b.y1;
    return true;
}

MoveState _3DMgr::CubeState() const { return Block().MState(); }

Transform* _3DMgr::moveTrf() const { return Block().transform(); }

void _3DMgr::Fields(FieldVisitor& v) {
    v.Field("ItemLength", ItemLength);
    v.Field("Space", Space);
    v.Field("MarginSide", MarginSide);
    v.Field("MarginTop", MarginTop);
    v.Field("MarginBottom", MarginBottom);
    v.Ref("obstacleMgr", obstacleMgr);
    v.Ref("bgPanelMgr", bgPanelMgr);
    v.Ref("moveMgr", moveMgr);
    v.Field("CameraTrf", CameraTrf);
}

}  // namespace tumblo
