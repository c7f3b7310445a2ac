#pragma once
#include <cstdint>

#include "platform/Math.h"
#include "platform/Tween.h"

namespace tumblo {

class GameObject;

// One floor tile of the pool: its grid cell, its scene object, its paint state (0
// unpainted, 1 painted) and the fill its paint is running, if any.
class BottomItem {
public:
    BottomItem() = default;
    explicit BottomItem(GameObject* obj) : Obj(obj) {}
    BottomItem(Vector2Int pos, GameObject* obj) : Pos(pos), Obj(obj) {}

    Vector2Int Pos;
    GameObject* Obj = nullptr;
    int32_t State = 0;
    Tween Fill;
};

}  // namespace tumblo
