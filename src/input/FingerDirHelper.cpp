/*
 * Maps a swipe direction to a turn and to a step. The two agree: +z turned 90 degrees about the y
 * axis is Right's +x.
 */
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

Vector3 FingerDirHelper::FingerDirToMoveDir(FingerDir fingerDir) {
    switch (fingerDir) {
        case FingerDir::None:
        case FingerDir::Up: return {0.0f, 0.0f, 1.0f};
        case FingerDir::Down: return {0.0f, 0.0f, -1.0f};
        case FingerDir::Left: return {-1.0f, 0.0f, 0.0f};
        case FingerDir::Right: return {1.0f, 0.0f, 0.0f};
    }
    // Reached only by a value no case names; it gives no movement, unlike None, which steps as Up.
    return {0.0f, 0.0f, 0.0f};
}

}  // namespace tumblo
