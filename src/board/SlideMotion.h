#pragma once
// The course of a slide, shared by the block that makes it and the paint that follows it:
// 0.04 s a cell as ever, so a slide ends, and the next queued swipe is taken, when it
// always was; eased in and out along the way (Ease::InOut).
#include <cstdint>

namespace tumblo::SlideMotion {

inline constexpr float kSecondsPerCell = 0.04f;

// The time a slide of `cells` cells takes.
float Duration(int64_t cells);
// The time after the start at which a slide of `cells` cells has covered `distance` cells.
float TimeToCover(int64_t cells, float distance);
// When tile k of a slide's path (0: the cell it starts on, `cells`: where it stops) takes
// its paint: as the block stands half over it, so the paint follows the block and never
// runs ahead of it. The last tile is painted before the block arrives.
float PaintTime(int64_t cells, int64_t k);

}  // namespace tumblo::SlideMotion
