#pragma once
// What the screens ask of the fingers, asked one way. The mouse needs no question of its
// own: its held button arrives as touch 0 (platform/Input.h).

namespace tumblo {

// A finger went down in this frame.
bool TouchBegan();
// A finger is on the screen (it went down, moves or rests). A touch reported Ended or
// Canceled has already left it: the tap that opens a screen ends in the frame the screen
// starts, and is no touch of it.
bool FingerOnScreen();

}  // namespace tumblo
