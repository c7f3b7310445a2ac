/*
 * Both questions scan the current touches and stop at the first match, so no touches gives false;
 * a resting finger counts only for FingerOnScreen.
 */
#include "input/Touches.h"

#include "platform/Input.h"

namespace tumblo {

bool TouchBegan() {
    for (int i = 0; i < Input::touchCount(); ++i) {
        if (Input::GetTouch(i).phase == TouchPhase::Began) return true;
    }
    return false;
}

bool FingerOnScreen() {
    for (int i = 0; i < Input::touchCount(); ++i) {
        const TouchPhase phase = Input::GetTouch(i).phase;
        if (phase != TouchPhase::Ended && phase != TouchPhase::Canceled) return true;
    }
    return false;
}

}  // namespace tumblo
