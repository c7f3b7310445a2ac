#pragma once
// The path-point board: a fixed field of pre-built cube columns, one raised cube and one
// flat static block per grid cell, found by name. A level is a path of cells: its static
// blocks are taken away, and its cubes are raised (shown) as the path is passed, taken
// back one by one (undo) or all at once (restart).
//
// Cells are named "Cube_<x + 1>_<y + 1>" in both sets. Calls that name a cell the scene
// does not have, an undo with nothing raised, or a theme without colours change nothing,
// log a warning and report failure; the positions of an empty path or of a missing cell
// are empty.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

namespace tumblo {

class GameObject;
class Material;
class Transform;

class SceneMgr : public Component {
public:
    TUMBLO_COMPONENT(SceneMgr)

    static constexpr int32_t kThemeCount = 5;

    // The object name of the cell in both sets.
    static std::string CellName(Vector2Int v);

    // Raises the cube of cell v and records it as passed. False (nothing changes) for a
    // cell the scene has no cube for.
    bool SetCubeUpByVid(Vector2Int v);
    // Raises the cubes of all the cells, in list order; false (nothing changes) when one
    // of them has no cube.
    bool SetTip(const std::vector<Vector2Int>& tipPoints);
    // Lowers the cube raised last; false when nothing is raised.
    bool UnDo();
    // Lowers every raised cube.
    void Restart();

    // The mean local position of the path's cubes; empty for an empty path.
    std::optional<Vector3> Center() const;
    // The local position of the path's first cube; empty for an empty path.
    std::optional<Vector3> StartPos() const;
    // The local position of the cube of cell v; empty when there is none.
    std::optional<Vector3> Get3DPosByVid(Vector2Int v) const;

    void Awake() override;
    void Fields(FieldVisitor& v) override;

private:
    const std::array<std::string, kThemeCount> ColorStr{"#6EAADC", "#DC00FF", "#E1E100", "#00FFA0", "#00BEFF"};
    const std::array<std::string, kThemeCount> HeadColor{"#6E7EDC", "#FF00AC", "#FF7600", "#00FF6F", "#0088FF"};

public:
    Transform* sceneTrf = nullptr;
    Transform* StaticBG = nullptr;
    Material* CubeMat = nullptr;
    Material* HeadMat = nullptr;

private:
    friend class SceneMgrTestAccess;

    // Sets up a path: every static block shown but those of the path's cells, every cube
    // lowered, the theme's colours on the two materials. False (nothing changes) for a
    // theme outside 0..4 or a cell the scene has no cube for.
    bool SetSceneByPoints(const std::vector<Vector2Int>& points, int32_t themeId);

    GameObject* CubeOf(Vector2Int v) const;
    std::string Where() const;

    std::map<std::string, GameObject*> CubeDic;
    std::map<std::string, GameObject*> StaticDic;
    std::vector<GameObject*> PathPoints;
    std::vector<GameObject*> PassedPoints;
};

}  // namespace tumblo
