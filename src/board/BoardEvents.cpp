#include "board/BoardEvents.h"

namespace tumblo::BoardEvents {

// Silent for now: the slide's, the tick's and the landing's sounds come here.
void SlideStarted(int64_t) {}
void TilePainted(int64_t, int64_t, bool) {}
void Landed(Vector2Int) {}

}  // namespace tumblo::BoardEvents
