#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/CubeItem.h"
#include "core/FingerDir.h"
#include "platform/Math.h"

namespace tumblo {

class Transform;

// The slide rules of one level in play: the map state (a private copy of the level's
// cells whose types change as the block paints them) and the block's logical position.
class PlayLogic {
public:
    PlayLogic() = default;

    // The block's scene transform; stored for the controller, never read by the rules.
    void SetMoveTrf(Transform* trf) { MoveTrf_ = trf; }

    void SetMapState(const std::vector<CubeItem>& cubeItems, int32_t x, int32_t y);

    // Slides the block, paints the passed cells, returns end cell minus start cell.
    Vector2Int Move(FingerDir fDir);
    void Reset();
    bool GameSuccess() const;
    // Free tiles not painted yet: the level is won when none is left.
    int32_t CellsToPaint() const;

    // The map state as one level line (LF included), converting the cell types as the
    // recorder does: unpainted free cells become obstacles, painted ones free cells.
    std::string LevelToString();

    Vector2Int MoveOriPos() const { return MoveOriPos_; }
    Vector2Int MoveTarPos() const { return MoveTarPos_; }

    Vector2Int TrfVec;
    std::vector<CubeItem> MapState;
    int32_t MapX = 0;
    int32_t MapY = 0;
    Vector2Int OriCubePos;

private:
    Vector2Int MoveUp() const;
    Vector2Int MoveDown() const;
    Vector2Int MoveLeft() const;
    Vector2Int MoveRight() const;
    // Where the block comes to rest sliding that way (Up, Down, Left or Right).
    Vector2Int Slide(FingerDir dir) const;
    void UpdateMapState(Vector2Int ori, Vector2Int tar);

    Transform* MoveTrf_ = nullptr;
    Vector2Int MoveOriPos_;
    Vector2Int MoveTarPos_;
};

}  // namespace tumblo
