#pragma once

namespace tumblo {

// The game's three screens under their tags (UIStart, UIPlay, UISet), and the screens'
// scene components (the hand tip's TipManager).
void RegisterScreens();

}  // namespace tumblo
