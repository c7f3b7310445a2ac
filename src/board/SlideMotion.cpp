/*
 * Turns a distance along an eased slide into a time, by scaling the slide's whole duration.
 */
#include "board/SlideMotion.h"

#include <algorithm>

#include "anim/Ease.h"

namespace tumblo::SlideMotion {

float Duration(int64_t cells) { return static_cast<float>(std::max<int64_t>(cells, 0)) * kSecondsPerCell; }

float TimeToCover(int64_t cells, float distance) {
    // Also keeps the division below from a zero divisor.
    if (cells <= 0) return 0.0f;
    return Duration(cells) * Ease::InOutTime(distance / static_cast<float>(cells));
}

float PaintTime(int64_t cells, int64_t k) {
    if (k <= 0) return 0.0f;
    // Tile 4 of a 4-cell slide is painted at distance 3.5.
    return TimeToCover(cells, static_cast<float>(k) - 0.5f);
}

}  // namespace tumblo::SlideMotion
