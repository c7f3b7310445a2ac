#pragma once
// Inside the solver: the slides of one board between the cells where the block can come
// to rest, built once per search. Only the cells where a slide can end matter as block
// positions, so a search state is (stop, painted cells) and a swipe is an edge of this
// graph with the paint it adds as a bit mask.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/FingerDir.h"

namespace tumblo {

class SlideBoard;

using SlideWord = uint64_t;

// The directions in the order of the graph's edges (and of FingerDir's values).
inline constexpr FingerDir kSlideDirs[4] = {FingerDir::Up, FingerDir::Down, FingerDir::Left, FingerDir::Right};

struct SlideGraph {
    struct Edge {
        int32_t to = -1;  // -1: a zero move (obstacle or edge right ahead)
        size_t mask = 0;  // offset of its paint mask in `masks`
    };
    std::vector<int32_t> stopCell;   // cell index of each stop; stop 0 is where the block stands
    std::vector<Edge> edges;         // 4 per stop, in the order of kSlideDirs
    std::vector<int32_t> bitOfCell;  // paint bit of a cell that needs paint, else -1
    int32_t paintBits = 0;
    int32_t stopBits = 0;
    size_t paintWords = 0;           // words that hold paint bits
    size_t stride = 0;               // words per state: paint bits, then the stop number
    std::vector<SlideWord> masks;    // paint masks, `stride` words each, one per slide
    std::vector<SlideWord> full;     // every paint bit set, stop field clear

    // What can still be painted from a stop: every bit that some slide reachable from it
    // paints, kept once per strongly connected group of stops (they reach the same).
    std::vector<int32_t> groupOfStop;
    std::vector<SlideWord> groupReach;  // `stride` words per group
    const SlideWord* Reach(size_t stop) const { return groupReach.data() + static_cast<size_t>(groupOfStop[stop]) * stride; }

    // For each paint bit, the slides that paint it: coverStart[bit] .. coverStart[bit + 1]
    // in coverEdges (slide numbers, whose masks lie at slide * stride).
    std::vector<uint32_t> coverStart;
    std::vector<uint32_t> coverEdges;
    std::vector<uint8_t> slideSideways;  // per slide: Left or Right

    size_t Slides() const { return slideSideways.size(); }
};

SlideGraph BuildSlideGraph(const SlideBoard& board);

// The stop number lives in the bits just above the paint bits, possibly across a word.
uint32_t GetStop(const SlideWord* state, const SlideGraph& g);
void SetStop(SlideWord* state, const SlideGraph& g, uint32_t stop);

inline bool HasBit(const SlideWord* words, int32_t bit) { return (words[bit / 64] >> (bit % 64)) & 1; }
inline void SetBit(SlideWord* words, int32_t bit) { words[bit / 64] |= SlideWord{1} << (bit % 64); }

}  // namespace tumblo
