#pragma once

namespace tumblo {

// The game's three screens under their tags (UIStart, UIPlay, UISet), and the screens'
// scene components (the hand tip's TipManager).
void RegisterScreens();

// Everything a template of the game may name and every screen tag: the engine's
// components, then each game folder's, then the screens.
void RegisterGame();

}  // namespace tumblo
