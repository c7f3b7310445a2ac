#include "core/PlayLogic.h"

#include <algorithm>

#include "core/LevelText.h"

namespace tumblo {
namespace {

// Level data is taken as read, so a width of -2147483648 or a start far outside the grid
// is possible. Grid arithmetic wraps like 32-bit machine arithmetic instead of
// overflowing: nonsense data gives a nonsense move, never undefined behaviour.
int32_t Wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

Vector2Int Difference(Vector2Int a, Vector2Int b) {
    return {Wrap(int64_t{a.x} - b.x), Wrap(int64_t{a.y} - b.y)};
}

bool IsObstacle(const CubeItem& cell) { return cell.cubeType == CubeType::Obstacle; }

// What the recorder writes for a cell: the painted path becomes the new level's free
// tiles, everything the block never reached becomes an obstacle.
CubeType RecordedType(CubeType type) {
    switch (type) {
        case CubeType::None: return CubeType::Obstacle;
        case CubeType::Moved: return CubeType::None;
        default: return type;
    }
}

}  // namespace

void PlayLogic::SetMapState(const std::vector<CubeItem>& cubeItems, int32_t x, int32_t y) {
    MapState.reserve(MapState.size() + cubeItems.size());
    for (const CubeItem& cell : cubeItems) {
        if (cell.cubeType == CubeType::Origin) {
            TrfVec = cell.cubePos;
            OriCubePos = cell.cubePos;
        }
        MapState.push_back(CubeItem(cell));
    }
    MapX = x;
    MapY = y;
}

Vector2Int PlayLogic::Move(FingerDir fDir) {
    Vector2Int target = TrfVec;
    switch (fDir) {
        case FingerDir::Up: target = MoveUp(); break;
        case FingerDir::Down: target = MoveDown(); break;
        case FingerDir::Left: target = MoveLeft(); break;
        case FingerDir::Right: target = MoveRight(); break;
        default: break;  // None and values outside the enumeration: no move
    }
    MoveOriPos_ = TrfVec;
    MoveTarPos_ = target;
    TrfVec = target;
    UpdateMapState(MoveOriPos_, MoveTarPos_);
    return Difference(MoveTarPos_, MoveOriPos_);
}

Vector2Int PlayLogic::MoveUp() const { return Slide(FingerDir::Up); }
Vector2Int PlayLogic::MoveDown() const { return Slide(FingerDir::Down); }
Vector2Int PlayLogic::MoveLeft() const { return Slide(FingerDir::Left); }
Vector2Int PlayLogic::MoveRight() const { return Slide(FingerDir::Right); }

// One scan of the whole list, keeping the nearest obstacle ahead in the block's line; a later
// one replaces it only when strictly nearer, so with duplicates the first listed wins.
Vector2Int PlayLogic::Slide(FingerDir dir) const {
    const Vector2Int c = TrfVec;
    const Vector2Int step = FingerDirStep(dir);
    const bool vertical = step.x == 0;
    const int32_t from = vertical ? c.y : c.x;
    const int32_t ahead = vertical ? step.y : step.x;
    const CubeItem* nearest = nullptr;
    int32_t nearestAt = 0;
    for (const CubeItem& cell : MapState) {
        if (!IsObstacle(cell) || (vertical ? cell.cubePos.x != c.x : cell.cubePos.y != c.y)) continue;
        const int32_t at = vertical ? cell.cubePos.y : cell.cubePos.x;
        if (ahead > 0 ? at <= from : at >= from) continue;
        if (!nearest || (ahead > 0 ? at < nearestAt : at > nearestAt)) {
            nearest = &cell;
            nearestAt = at;
        }
    }
    // The cell before the obstacle, or the grid's edge on that side.
    const int32_t to = nearest ? nearestAt - ahead : ahead > 0 ? Wrap(int64_t{vertical ? MapY : MapX} - 1) : 0;
    return vertical ? Vector2Int(c.x, to) : Vector2Int(to, c.y);
}

void PlayLogic::UpdateMapState(Vector2Int ori, Vector2Int tar) {
    if (ori == tar) return;
    if (ori.x == tar.x) {
        const int32_t lo = std::min(ori.y, tar.y);
        const int32_t hi = std::max(ori.y, tar.y);
        for (CubeItem& cell : MapState) {
            if (cell.cubePos.x == ori.x && cell.cubePos.y >= lo && cell.cubePos.y <= hi &&
                cell.cubeType == CubeType::None) {
                cell.cubeType = CubeType::Moved;
            }
        }
        return;
    }
    const int32_t lo = std::min(ori.x, tar.x);
    const int32_t hi = std::max(ori.x, tar.x);
    for (CubeItem& cell : MapState) {
        if (cell.cubePos.y == ori.y && cell.cubePos.x >= lo && cell.cubePos.x <= hi &&
            cell.cubeType == CubeType::None) {
            cell.cubeType = CubeType::Moved;
        }
    }
}

void PlayLogic::Reset() {
    for (CubeItem& cell : MapState) {
        if (cell.cubeType == CubeType::Moved) {
            cell.cubeType = CubeType::None;
        } else if (cell.cubeType == CubeType::Origin) {
            TrfVec = cell.cubePos;
        }
    }
}

bool PlayLogic::GameSuccess() const {
    return std::none_of(MapState.begin(), MapState.end(),
                        [](const CubeItem& cell) { return cell.cubeType == CubeType::None; });
}

int32_t PlayLogic::CellsToPaint() const {
    return static_cast<int32_t>(std::count_if(MapState.begin(), MapState.end(),
                                              [](const CubeItem& cell) { return cell.cubeType == CubeType::None; }));
}

std::string PlayLogic::LevelToString() {
    for (CubeItem& cell : MapState) {
        if (cell.cubePos == OriCubePos) {
            cell.cubeType = CubeType::Origin;
            break;
        }
    }

    for (CubeItem& cell : MapState) cell.cubeType = RecordedType(cell.cubeType);
    std::string line = LevelLine(MapX, MapY, MapState);
    line += '\n';
    return line;
}

}  // namespace tumblo
