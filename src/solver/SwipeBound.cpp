#include "solver/SwipeBound.h"

#include <algorithm>
#include <bit>

namespace tumblo {

SwipeBound::SwipeBound(const SlideGraph& g)
    : g_(g), left_(g.stride), slideMark_(g.Slides(), 0), todo_(static_cast<size_t>(g.paintBits) + 1) {
    ChooseMembers();
}

// Raw pointers in here: this runs once per new state, and debug builds do not inline
// vector access.
uint32_t SwipeBound::operator()(const SlideWord* state) {
    const size_t words = g_.paintWords;
    SlideWord* left = left_.data();
    const SlideWord* members = members_.data();
    for (size_t w = 0; w < words; ++w) left[w] = members[w] & ~state[w];
    if (++mark_ == 0) {
        std::fill(slideMark_.begin(), slideMark_.end(), 0);
        mark_ = 1;
    }
    uint32_t* slideMark = slideMark_.data();
    const uint32_t* coverStart = g_.coverStart.data();
    const uint32_t* coverEdges = g_.coverEdges.data();
    const SlideWord* masks = g_.masks.data();
    uint32_t* todo = todo_.data();  // sized to hold every paint bit once
    uint32_t groups = 0;
    for (size_t w = 0; w < words; ++w) {
        while (left[w]) {
            ++groups;
            size_t count = 0;
            todo[count++] = static_cast<uint32_t>(w * 64 + static_cast<size_t>(std::countr_zero(left[w])));
            left[w] &= left[w] - 1;
            while (count > 0) {
                const uint32_t bit = todo[--count];
                for (uint32_t k = coverStart[bit]; k < coverStart[bit + 1]; ++k) {
                    const uint32_t e = coverEdges[k];
                    if (slideMark[e] == mark_) continue;
                    slideMark[e] = mark_;
                    const SlideWord* mask = masks + static_cast<size_t>(e) * g_.stride;
                    for (size_t v = 0; v < words; ++v) {
                        SlideWord add = mask[v] & left[v];
                        left[v] &= ~add;
                        while (add) {
                            todo[count++] = static_cast<uint32_t>(v * 64 + static_cast<size_t>(std::countr_zero(add)));
                            add &= add - 1;
                        }
                    }
                }
            }
        }
    }
    return groups;
}

void SwipeBound::ChooseMembers() {
    std::vector<uint8_t> used(g_.Slides(), 0);
    members_.assign(g_.stride, 0);
    std::vector<uint32_t> order;
    for (uint32_t bit = 0; bit < static_cast<uint32_t>(g_.paintBits); ++bit) order.push_back(bit);
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        return g_.coverStart[a + 1] - g_.coverStart[a] < g_.coverStart[b + 1] - g_.coverStart[b];
    });
    for (uint32_t bit : order) {
        bool sideways = false, upDown = false, clash = false;
        for (uint32_t k = g_.coverStart[bit]; k < g_.coverStart[bit + 1]; ++k) {
            const uint32_t e = g_.coverEdges[k];
            if (g_.slideSideways[e]) sideways = true;
            else upDown = true;
            if (used[e]) clash = true;
        }
        if (sideways && upDown && clash) continue;
        SetBit(members_.data(), static_cast<int32_t>(bit));
        for (uint32_t k = g_.coverStart[bit]; k < g_.coverStart[bit + 1]; ++k) used[g_.coverEdges[k]] = 1;
    }
}

}  // namespace tumblo
