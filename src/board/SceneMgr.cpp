/*
 * Shows and hides pre-built cubes and static blocks to display a path and the progress along it.
 * Awake indexes both sets by object name, and later cell lookups go through those maps, so it must
 * run before the other calls can find a cell. SetSceneByPoints fills PathPoints, which the
 * position queries read, and empties PassedPoints, which works as a stack: raising a cube pushes
 * it, UnDo pops one and Restart clears them all. The maps and lists hold plain pointers to scene
 * objects and do not own them.
 */
#include "board/SceneMgr.h"

#include <stdexcept>

#include "platform/Device.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Rendering.h"
#include "platform/Transform.h"

namespace tumblo {

// Cell coordinates start at 0 and names at 1, so cell (0, 2) is "Cube_1_3".
std::string SceneMgr::CellName(Vector2Int v) {
    // Widened: the name of cell INT32_MAX must not overflow.
    return "Cube_" + std::to_string(static_cast<int64_t>(v.x) + 1) + "_" + std::to_string(static_cast<int64_t>(v.y) + 1);
}

std::string SceneMgr::Where() const { return "SceneMgr on " + gameObject()->Path(); }

void SceneMgr::Awake() {
    if (sceneTrf == nullptr) throw std::runtime_error(Where() + ": scene reference sceneTrf is not set");
    if (StaticBG == nullptr) throw std::runtime_error(Where() + ": scene reference StaticBG is not set");
    // Cube i and static block i stand on the same cell. A scene with fewer static blocks
    // keeps the cubes it has; a second object of one name is left out of its set, so the
    // first one found keeps answering for that cell.
    const int cubes = sceneTrf->childCount();
    const int statics = StaticBG->childCount();
    if (statics < cubes) {
        Log::Warning(Where() + ": StaticBG has " + std::to_string(statics) + " children for " + std::to_string(cubes) +
                     " cubes; cells without one keep no static block");
    }
    // emplace leaves an existing entry untouched and reports false, which is how a repeated name
    // is detected without replacing the first object.
    auto add = [this](std::map<std::string, GameObject*>& set, const char* setName, Transform* child) {
        GameObject* object = child->gameObject();
        if (!set.emplace(object->name(), object).second) {
            Log::Warning(Where() + ": " + setName + " has two objects named \"" + object->name() +
                         "\"; the second is ignored");
        }
    };
    for (int i = 0; i < cubes; ++i) {
        add(CubeDic, "sceneTrf", sceneTrf->GetChild(i));
        // Static blocks past the number of cubes are not indexed, so showing and hiding a path
        // leaves them alone.
        if (i < statics) add(StaticDic, "StaticBG", StaticBG->GetChild(i));
    }
}

void SceneMgr::Fields(FieldVisitor& v) {
    v.Field("sceneTrf", sceneTrf);
    v.Field("StaticBG", StaticBG);
    v.Field("CubeMat", CubeMat);
    v.Field("HeadMat", HeadMat);
}

GameObject* SceneMgr::CubeOf(Vector2Int v) const {
    const auto found = CubeDic.find(CellName(v));
    return found == CubeDic.end() ? nullptr : found->second;
}

bool SceneMgr::SetSceneByPoints(const std::vector<Vector2Int>& points, int32_t themeId) {
    // Guards the indexing of the two colour arrays below; valid ids are 0 to 4.
    if (themeId < 0 || themeId >= kThemeCount) {
        Log::Warning(Where() + ": no colours for theme " + std::to_string(themeId) + "; the path is not set up");
        return false;
    }
    // A missing material is a scene setup error and throws, while a bad theme or path only returns
    // false. Both are settled before any state changes.
    if (CubeMat == nullptr || HeadMat == nullptr) {
        throw std::runtime_error(Where() + ": scene reference " + (CubeMat ? "HeadMat" : "CubeMat") + " is not set");
    }
    // Checked whole first, so that a bad path leaves the board as it was.
    for (const Vector2Int p : points) {
        if (CubeOf(p) == nullptr) {
            Log::Warning(Where() + ": the path's cell " + CellName(p) + " is not on the board; the path is not set up");
            return false;
        }
    }

    // The raises of the previous path are forgotten here; their cubes are lowered with all the
    // others below.
    PathPoints.clear();
    PassedPoints.clear();
    Color cube = Color::White();
    Color head = Color::White();
    ColorUtility::TryParseHtmlString(ColorStr[static_cast<size_t>(themeId)], cube);
    ColorUtility::TryParseHtmlString(HeadColor[static_cast<size_t>(themeId)], head);
    CubeMat->SetColor("_Diffuse", cube);
    HeadMat->SetColor("_Diffuse", head);

    for (const auto& [name, object] : CubeDic) object->SetActive(false);
    // All static blocks come back first, so that the gaps of the previous path close before this
    // path's cells are opened.
    for (const auto& [name, object] : StaticDic) object->SetActive(true);
    for (const Vector2Int p : points) {
        const auto block = StaticDic.find(CellName(p));
        // A cell may have a cube but no static block, since StaticBG can have fewer children; then
        // there is nothing to hide.
        if (block != StaticDic.end()) block->second->SetActive(false);
        PathPoints.push_back(CubeOf(p));
    }
    return true;
}

bool SceneMgr::SetCubeUpByVid(Vector2Int v) {
    GameObject* cube = CubeOf(v);
    if (cube == nullptr) {
        Log::Warning(Where() + ": no cube " + CellName(v) + " to raise");
        return false;
    }
    cube->SetActive(true);
    // Recorded even if the cube is already up, so the list can hold one cube more than once.
    PassedPoints.push_back(cube);
    return true;
}

bool SceneMgr::SetTip(const std::vector<Vector2Int>& tipPoints) {
    // All cells are checked before the first raise, so a bad cell in the middle cannot leave half
    // a tip showing.
    for (const Vector2Int p : tipPoints) {
        if (CubeOf(p) == nullptr) {
            Log::Warning(Where() + ": no cube " + CellName(p) + " for the tip; nothing is raised");
            return false;
        }
    }
    for (const Vector2Int p : tipPoints) SetCubeUpByVid(p);
    return true;
}

bool SceneMgr::UnDo() {
    if (PassedPoints.empty()) return false;
    // The last raise is taken back. A cube raised twice goes down with its first undo,
    // though the list still holds its earlier raise.
    GameObject* cube = PassedPoints.back();
    PassedPoints.pop_back();
    cube->SetActive(false);
    return true;
}

// PathPoints and the static blocks stay as they are, so the same path can be passed again without
// another setup.
void SceneMgr::Restart() {
    for (GameObject* cube : PassedPoints) cube->SetActive(false);
    PassedPoints.clear();
}

std::optional<Vector3> SceneMgr::Center() const {
    // Also keeps the division below from dividing by zero.
    if (PathPoints.empty()) return std::nullopt;
    Vector3 sum(0.0f);
    // A cell listed twice in the path counts twice in the mean. Cubes at x 0, 1 and 5 give x 2.
    for (const GameObject* cube : PathPoints) sum += cube->transform()->localPosition();
    return sum / static_cast<float>(PathPoints.size());
}

std::optional<Vector3> SceneMgr::StartPos() const {
    if (PathPoints.empty()) return std::nullopt;
    return PathPoints.front()->transform()->localPosition();
}

// Looks in the whole cube set, so the cell need not belong to the current path.
std::optional<Vector3> SceneMgr::Get3DPosByVid(Vector2Int v) const {
    const GameObject* cube = CubeOf(v);
    if (cube == nullptr) return std::nullopt;
    return cube->transform()->localPosition();
}

}  // namespace tumblo
