#include "anim/Ease.h"

#include <algorithm>

namespace tumblo::Ease {

float InOut(float s) {
    s = std::clamp(s, 0.0f, 1.0f);
    const float smooth = s * s * (3.0f - 2.0f * s);
    return kEndSpeed * s + (1.0f - kEndSpeed) * smooth;
}

float InOutTime(float u) {
    if (!(u > 0.0f)) return 0.0f;
    if (u >= 1.0f) return 1.0f;
    // InOut rises strictly, so halving the bracket finds it to a float's precision.
    float lo = 0.0f, hi = 1.0f;
    for (int i = 0; i < 30; ++i) {
        const float mid = 0.5f * (lo + hi);
        (InOut(mid) < u ? lo : hi) = mid;
    }
    return 0.5f * (lo + hi);
}

float Out(float s) {
    s = std::clamp(s, 0.0f, 1.0f);
    return s * (2.0f - s);
}

float In(float s) {
    s = std::clamp(s, 0.0f, 1.0f);
    return s * s;
}

}  // namespace tumblo::Ease
