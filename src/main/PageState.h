#pragma once
// What the page around the game needs to know after a frame: the screen in front, the
// level, the paint, the last win and the hint shown. The browser's page says it to a
// screen reader and keeps the screen awake while a level is in play; it hears only of a
// change (one short line of JSON).
#include <cstdint>
#include <string>

namespace tumblo {

struct PageState {
    std::string screen;  // the top of the screen stack ("UIStart", "UIPlay", ...), "" before any
    bool playing = false;  // a level is on the play screen, with or without a popup over it
    int32_t level = 0;     // the level in play, or the next one on the start screen
    bool daily = false;
    int32_t painted = 0;   // the play controller's progress and target
    int32_t target = 0;
    bool won = false;      // the start screen shows the last win
    int32_t winLevel = 0;  // its level (daily: 0)
    int32_t winSwipes = 0;
    int32_t winStars = 0;  // -1: the win had no par to be rated against
    std::string hint;      // "up", ..., "restart", or "" when none is shown

    bool operator==(const PageState&) const = default;
    std::string ToJson() const;
};

PageState ReadPageState();

}  // namespace tumblo
