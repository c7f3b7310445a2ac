#include "solver/SwipeBound.h"

#include <algorithm>
#include <bit>

namespace tumblo {

SwipeBound::SwipeBound(const SlideGraph& g)
    : words_(g.paintWords), left_(g.paintWords), todo_(static_cast<size_t>(g.paintBits) + 1) {
    ChooseMembers(g);
    LinkMembers(g);
}

// Raw pointers in here: this runs once per new state, and debug builds do not inline
// vector access.
uint32_t SwipeBound::operator()(const SlideWord* state) {
    const size_t words = words_;
    SlideWord* left = left_.data();
    const SlideWord* members = members_.data();
    const SlideWord* links = links_.data();
    for (size_t w = 0; w < words; ++w) left[w] = members[w] & ~state[w];
    uint32_t* todo = todo_.data();  // sized to hold every paint bit once
    uint32_t groups = 0;
    for (size_t w = 0; w < words; ++w) {
        while (left[w]) {
            ++groups;
            size_t count = 0;
            todo[count++] = static_cast<uint32_t>(w * 64 + static_cast<size_t>(std::countr_zero(left[w])));
            left[w] &= left[w] - 1;
            while (count > 0) {
                const SlideWord* link = links + static_cast<size_t>(todo[--count]) * words;
                for (size_t v = 0; v < words; ++v) {
                    SlideWord add = link[v] & left[v];
                    left[v] &= ~add;
                    while (add) {
                        todo[count++] = static_cast<uint32_t>(v * 64 + static_cast<size_t>(std::countr_zero(add)));
                        add &= add - 1;
                    }
                }
            }
        }
    }
    return groups;
}

uint32_t SwipeBound::After(const SlideWord* from, uint32_t fromBound, const SlideWord* mask, const SlideWord* to) {
    const SlideWord* members = members_.data();
    for (size_t w = 0; w < words_; ++w) {
        // Looks only for members this slide newly paints. `fromBound` must be this object's own
        // bound for `from`, since it is otherwise returned unchecked.
        if (mask[w] & members[w] & ~from[w]) return (*this)(to);
    }
    return fromBound;
}

void SwipeBound::ChooseMembers(const SlideGraph& g) {
    std::vector<uint8_t> used(g.Slides(), 0);
    members_.assign(words_, 0);
    std::vector<uint32_t> order;
    for (uint32_t bit = 0; bit < static_cast<uint32_t>(g.paintBits); ++bit) order.push_back(bit);
    // Stable, so cells painted by equally many slides stay in index order and the same graph gives
    // the same members.
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        return g.coverStart[a + 1] - g.coverStart[a] < g.coverStart[b + 1] - g.coverStart[b];
    });
    for (uint32_t bit : order) {
        bool sideways = false, upDown = false, clash = false;
        for (uint32_t k = g.coverStart[bit]; k < g.coverStart[bit + 1]; ++k) {
            const uint32_t e = g.coverEdges[k];
            if (g.slideSideways[e]) sideways = true;
            else upDown = true;
            if (used[e]) clash = true;
        }
        if (sideways && upDown && clash) continue;
        SetBit(members_.data(), static_cast<int32_t>(bit));
        for (uint32_t k = g.coverStart[bit]; k < g.coverStart[bit + 1]; ++k) used[g.coverEdges[k]] = 1;
    }
}

void SwipeBound::LinkMembers(const SlideGraph& g) {
    links_.assign(static_cast<size_t>(g.paintBits) * words_, 0);
    for (int32_t bit = 0; bit < g.paintBits; ++bit) {
        // Rows of other cells stay zero and are never read, since the flood pushes members only.
        if (!HasBit(members_.data(), bit)) continue;
        SlideWord* link = &links_[static_cast<size_t>(bit) * words_];
        for (uint32_t k = g.coverStart[static_cast<size_t>(bit)]; k < g.coverStart[static_cast<size_t>(bit) + 1]; ++k) {
            const SlideWord* mask = &g.masks[static_cast<size_t>(g.coverEdges[k]) * g.stride];
            for (size_t w = 0; w < words_; ++w) link[w] |= mask[w] & members_[w];
        }
    }
}

}  // namespace tumblo
