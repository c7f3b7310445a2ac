#include "board/_3DMgr.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "board/BGPanelMgr.h"
#include "board/MoveMgr.h"
#include "board/ObstacleMgr.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/Transform.h"

namespace tumblo {
namespace {

[[noreturn]] void MissingReference(const char* field) {
    throw std::runtime_error(std::string("_3DMgr: scene reference ") + field + " is not set");
}

}  // namespace

BGPanelMgr& _3DMgr::Panel() const {
    if (!bgPanelMgr) MissingReference("bgPanelMgr");
    return *bgPanelMgr;
}

MoveMgr& _3DMgr::Block() const {
    if (!moveMgr) MissingReference("moveMgr");
    return *moveMgr;
}

ObstacleMgr& _3DMgr::Obstacles() const {
    if (!obstacleMgr) MissingReference("obstacleMgr");
    return *obstacleMgr;
}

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
    if (!CameraTrf) MissingReference("CameraTrf");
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
}

void _3DMgr::Move(Vector2Int mDir) { Block().Move(mDir); }

void _3DMgr::SetBGColor(FingerDir fDir, Vector2Int oriPos, Vector2Int tarPos) {
    Panel().SetColor(fDir, oriPos, tarPos);
}

void _3DMgr::Reset() {
    Panel().ResetColor();
    Block().ResetPos();
}

MoveState _3DMgr::CubeState() const { return Block().MState(); }

Transform* _3DMgr::moveTrf() const { return Block().transform(); }

void _3DMgr::Fields(FieldVisitor& v) {
    v.Field("ItemLength", ItemLength);
    v.Field("Space", Space);
    v.Ref("obstacleMgr", obstacleMgr);
    v.Ref("bgPanelMgr", bgPanelMgr);
    v.Ref("moveMgr", moveMgr);
    v.Field("CameraTrf", CameraTrf);
}

}  // namespace tumblo
