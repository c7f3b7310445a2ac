#pragma once
#include <cstdint>

namespace tumblo {

// How a button reacts to a press: Small shrinks it; any other value grows it.
enum class BtnScaleType : int32_t {
    None = 0,
    Big = 1,
    Small = 2,
};

}  // namespace tumblo
