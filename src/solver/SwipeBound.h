#pragma once
// Inside the solver: a lower bound of the swipes still needed from a state.
//
// Take a fixed set of cells, the members, and group the unpainted members so that two are
// in one group when a slide paints both, and so on through the group: no slide paints
// members of two groups, so every group needs a swipe of its own. A swipe paints members
// of at most one group (it may empty or split it, never merge two), so the bound drops by
// at most one per swipe: the search may take the first solved state it meets at the
// lowest depth + bound.
//
// Few members give few groups, and so do many that slides link into one large group.
// The members are the cells that only sideways slides, or only up and down slides, paint
// (those of different row or column runs never share a slide), and the cells that share
// no slide with a member chosen before them, the least often painted first.
//
// The links between members are computed once (for each member, every member that a
// slide painting it also paints), so a state costs a few word operations per unpainted
// member.
#include <cstdint>
#include <vector>

#include "solver/SlideGraph.h"

namespace tumblo {

class SwipeBound {
public:
    explicit SwipeBound(const SlideGraph& g);

    uint32_t operator()(const SlideWord* state);
    // The bound after a slide that adds `mask` to `from` (whose bound is `fromBound`) and
    // gives `to`: a slide that paints no member left unpainted leaves every group as it
    // was, which costs a few word operations instead of the groups' flood.
    uint32_t After(const SlideWord* from, uint32_t fromBound, const SlideWord* mask, const SlideWord* to);

private:
    void ChooseMembers(const SlideGraph& g);
    void LinkMembers(const SlideGraph& g);

    size_t words_;
    std::vector<SlideWord> members_;
    std::vector<SlideWord> links_;  // per paint bit, `words_` words: the members it links to
    std::vector<SlideWord> left_;
    std::vector<uint32_t> todo_;
};

}  // namespace tumblo
