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

// Each direction scans the whole list once, keeping the nearest obstacle ahead; a later
// one replaces it only when strictly nearer, so with duplicates the first listed wins.
Vector2Int PlayLogic::MoveUp() const {
    const Vector2Int c = TrfVec;
    const CubeItem* nearest = nullptr;
    for (const CubeItem& cell : MapState) {
        if (!IsObstacle(cell) || cell.cubePos.x != c.x || cell.cubePos.y <= c.y) continue;
        if (!nearest || cell.cubePos.y < nearest->cubePos.y) nearest = &cell;
    }
    if (nearest) return {c.x, nearest->cubePos.y - 1};
    return {c.x, Wrap(int64_t{MapY} - 1)};
}

Vector2Int PlayLogic::MoveDown() const {
    const Vector2Int c = TrfVec;
    const CubeItem* nearest = nullptr;
    for (const CubeItem& cell : MapState) {
        if (!IsObstacle(cell) || cell.cubePos.x != c.x || cell.cubePos.y >= c.y) continue;
        if (!nearest || cell.cubePos.y > nearest->cubePos.y) nearest = &cell;
    }
    if (nearest) return {c.x, nearest->cubePos.y + 1};
    return {c.x, 0};
}

Vector2Int PlayLogic::MoveLeft() const {
    const Vector2Int c = TrfVec;
    const CubeItem* nearest = nullptr;
    for (const CubeItem& cell : MapState) {
        if (!IsObstacle(cell) || cell.cubePos.y != c.y || cell.cubePos.x >= c.x) continue;
        if (!nearest || cell.cubePos.x > nearest->cubePos.x) nearest = &cell;
    }
    if (nearest) return {nearest->cubePos.x + 1, c.y};
    return {0, c.y};
}

Vector2Int PlayLogic::MoveRight() const {
    const Vector2Int c = TrfVec;
    const CubeItem* nearest = nullptr;
    for (const CubeItem& cell : MapState) {
        if (!IsObstacle(cell) || cell.cubePos.y != c.y || cell.cubePos.x <= c.x) continue;
        if (!nearest || cell.cubePos.x < nearest->cubePos.x) nearest = &cell;
    }
    if (nearest) return {nearest->cubePos.x - 1, c.y};
    return {Wrap(int64_t{MapX} - 1), c.y};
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
