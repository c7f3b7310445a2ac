#pragma once
// The dump's `layout`: where the board and every shown button and text label lie in the
// window, as `touch` takes points (pixels, origin top left), so that a test can check that
// nothing is drawn over the board.
#include <nlohmann/json.hpp>

namespace tumblo {

class Engine;

// {"board": [x, y, w, h], NAME: [x, y, w, h], ...}: the board frame's projected bounds, then
// the shown objects that take a click (buttons) or show a text (labels), by name, in drawing
// order; a name drawn twice keeps the topmost. No panel roots, backdrops or swipe area:
// those neither take a click nor show a text.
nlohmann::ordered_json LayoutOfScreen(const Engine& engine);

}  // namespace tumblo
