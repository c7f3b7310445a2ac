#include "input/FingerDirHelper.h"

namespace tumblo {

Vector3 FingerDirHelper::FingerDirToAngle(FingerDir fingerDir) {
    switch (fingerDir) {
        case FingerDir::None:
        case FingerDir::Up: return {0.0f, 0.0f, 0.0f};
        case FingerDir::Right: return {0.0f, 90.0f, 0.0f};
        case FingerDir::Down: return {0.0f, 180.0f, 0.0f};
        case FingerDir::Left: return {0.0f, 270.0f, 0.0f};
    }
    return {0.0f, 0.0f, 0.0f};
}

// The grid's step on the board's floor: grid x is local x, grid y local z.
Vector3 FingerDirHelper::FingerDirToMoveDir(FingerDir fingerDir) {
    const Vector2Int step = FingerDirStep(fingerDir == FingerDir::None ? FingerDir::Up : fingerDir);
    return {static_cast<float>(step.x), 0.0f, static_cast<float>(step.y)};
}

}  // namespace tumblo
