#pragma once
// The moments of the board that the player hears and feels: the one place to hang the
// sounds and the buzz of a slide on. Each is called on the main thread as it happens.
#include <cstdint>

#include "platform/Math.h"

namespace tumblo::BoardEvents {

// A slide of `cells` cells (at least one) sets off; it takes SlideMotion::Duration(cells).
void SlideStarted(int64_t cells);
// Tile k of a slide's path of `count` tiles (0: the one it started on) takes its paint;
// `fresh`: it was unpainted and counts towards the progress now.
void TilePainted(int64_t k, int64_t count, bool fresh);
// The block comes to rest against the wall or the edge that stopped it; `dir` is the way
// it was going (one component +1 or -1).
void Landed(Vector2Int dir);

}  // namespace tumblo::BoardEvents
