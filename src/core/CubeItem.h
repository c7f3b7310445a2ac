#pragma once
#include "core/CubeType.h"
#include "platform/Math.h"

namespace tumblo {

// One cell of a level.
class CubeItem {
public:
    CubeItem(Vector2Int pos, CubeType type) : cubePos(pos), cubeType(type) {}
    CubeItem(const CubeItem& other) = default;
    CubeItem& operator=(const CubeItem& other) = default;

    Vector2Int cubePos;
    CubeType cubeType;
};

}  // namespace tumblo
