#pragma once
// Touch and key input, polled by the game each frame. The held primary mouse button is
// reported as touch 0, so every touch rule works with the mouse. Positions are screen pixels
// with the origin at the bottom-left corner.
#include <cstdint>

#include "platform/Math.h"

namespace tumblo {

enum class TouchPhase : int32_t { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
    int32_t fingerId = 0;
    Vector2 position{0.0f};
    Vector2 deltaPosition{0.0f};
    TouchPhase phase = TouchPhase::Began;
};

// The keys the game answers. Back is a phone's back button (and the browser's); the hosts
// map the desktop's and the browser's keys onto these. Z comes with or without Ctrl: the
// game hears Ctrl+Z as Z.
enum class Key : int32_t {
    Escape = 0,
    Back = 1,
    UpArrow = 2,
    DownArrow = 3,
    LeftArrow = 4,
    RightArrow = 5,
    Z = 6,
    Backspace = 7,
};

class Input {
public:
    static int touchCount();
    static Touch GetTouch(int index);  // throws std::out_of_range
    static bool GetMouseButtonDown(int button);  // went down in this frame
    static bool GetMouseButton(int button);      // held
    static bool GetMouseButtonUp(int button);    // went up in this frame
    static Vector2 mousePosition();
    // The key went down in this frame. Keys go down one a frame, in the order pressed.
    static bool GetKeyDown(Key key);
    // Mouse-wheel lines turned in this frame, positive down (towards the end of a list), and
    // where the pointer stood.
    static float wheelLines();
    static Vector2 wheelPosition();
    // The key is held (it went down and has not come up).
    static bool GetKey(Key key);
    // Whether the Back key would do something now (close what is open, leave play). The
    // game says so every frame; the browser keeps a history entry while it would, so that
    // its Back button reaches the game instead of leaving the page.
    static void SetBackWanted(bool wanted);
    static bool backWanted();
    // With multi-touch off only the first finger is reported.
    static bool multiTouchEnabled();
    static void SetMultiTouchEnabled(bool enabled);
};

}  // namespace tumblo
