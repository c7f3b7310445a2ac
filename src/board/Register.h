#pragma once

namespace tumblo {

// Registers the board, animation and swipe components for the scene templates.
void RegisterBoardComponents();

}  // namespace tumblo
