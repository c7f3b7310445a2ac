#pragma once
#include "core/FingerDir.h"
#include "platform/Math.h"

namespace tumblo {

// Conversions of a swipe direction into 3D vectors (None counts as Up).
class FingerDirHelper {
public:
    FingerDirHelper() = delete;

    // Euler angles of a turn about the vertical axis: Up 0, Right 90, Down 180, Left 270.
    static Vector3 FingerDirToAngle(FingerDir fingerDir);
    // Unit step on the board: Up +z, Down -z, Left -x, Right +x.
    static Vector3 FingerDirToMoveDir(FingerDir fingerDir);
};

}  // namespace tumblo
