/*
 * Maps swipe directions to grid steps and to names, and reads the names back.
 */
#include "core/FingerDir.h"

namespace tumblo {

Vector2Int FingerDirStep(FingerDir dir) {
    switch (dir) {
        case FingerDir::Up: return {0, 1};
        case FingerDir::Down: return {0, -1};
        case FingerDir::Left: return {-1, 0};
        case FingerDir::Right: return {1, 0};
        // A zero step means no direction; _3DMgr::Bump then skips the nudge.
        default: return {0, 0};
    }
}

const char* FingerDirName(FingerDir dir) {
    switch (dir) {
        case FingerDir::Up: return "up";
        case FingerDir::Down: return "down";
        case FingerDir::Left: return "left";
        case FingerDir::Right: return "right";
        default: return "none";
    }
}

std::optional<FingerDir> ParseFingerDir(std::string_view word) {
    for (FingerDir dir : kFingerDirs) {
        // Matches against FingerDirName's own words, so both ways stay in step; case and spaces
        // count.
        if (word == FingerDirName(dir)) return dir;
    }
    return std::nullopt;
}

}  // namespace tumblo
