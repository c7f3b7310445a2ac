/*
 * Rates swipes against the par: with par 5, 7 swipes give 2 stars and 8 give 1.
 */
#include "hint/StarRating.h"

namespace tumblo {

int32_t StarsFor(int32_t swipes, std::optional<int32_t> par) {
    if (!par || *par < 0) return 0;
    if (swipes <= *par) return 3;
    if (swipes <= *par + *par / 2) return 2;
    return 1;
}

}  // namespace tumblo
