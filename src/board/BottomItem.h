#pragma once
#include <cstdint>

#include "platform/Math.h"

namespace tumblo {

class GameObject;

// One floor tile of the pool: its grid cell, its scene object and its paint state
// (0 unpainted, 1 painted).
class BottomItem {
public:
    BottomItem() = default;
    explicit BottomItem(GameObject* obj) : Obj(obj) {}
    BottomItem(Vector2Int pos, GameObject* obj) : Pos(pos), Obj(obj) {}

    Vector2Int Pos;
    GameObject* Obj = nullptr;
    int32_t State = 0;
};

}  // namespace tumblo
