#pragma once
// Pictures written as PNG files: the game's screenshots and the level tool's pictures.
#include <cstdint>
#include <string>
#include <vector>

namespace tumblo {

// `rgb`: width x height pixels of three bytes, top row first. Every write is checked, so a
// full disk is an error ("cannot write FILE: reason") and leaves no truncated file behind.
bool WritePng(const std::string& file, int32_t width, int32_t height, const std::vector<uint8_t>& rgb,
              std::string& error);

}  // namespace tumblo
