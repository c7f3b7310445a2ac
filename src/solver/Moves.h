#pragma once
// Swipes as text: the words the level tool prints and the letters of the solutions file.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/FingerDir.h"

namespace tumblo {

// "up", "down", "left", "right"; "none" for None and unknown values.
const char* DirName(FingerDir dir);

// "up down left" (empty for no moves).
std::string MovesText(const std::vector<FingerDir>& moves);

// One letter a swipe, U D L R: "RU" for right, then up.
std::string MoveLetters(const std::vector<FingerDir>& moves);
// The swipes of a letter text; nothing when a character is not one of U D L R.
std::optional<std::vector<FingerDir>> ParseMoveLetters(std::string_view letters);

}  // namespace tumblo
