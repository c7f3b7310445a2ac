/*
 * Reduces a board to a graph: the stops where the block can rest, the slides between them, and for
 * each slide a bit mask of the cells it paints. BuildSlideGraph runs the steps in a fixed order,
 * since each fills fields of the shared SlideGraph that later ones read. A state is `stride` words
 * long, with the paint bits first and the stop number right after them; GetStop and SetStop access
 * that number.
 */
#include "solver/SlideGraph.h"

#include <algorithm>
#include <bit>

#include "solver/SlideBoard.h"

namespace tumblo {
namespace {

// The smallest width, at least 1, that can number `count` things: 2 stops need 1 bit, 5 need 3.
int32_t BitsFor(size_t count) {
    int32_t bits = 1;
    while ((size_t{1} << bits) < count) ++bits;
    return bits;
}

struct RawSlide {
    int32_t from, to;
    FingerDir dir;
};

// The stops reachable from where the block stands, and the slides between them.
std::vector<RawSlide> FindStops(const SlideBoard& board, SlideGraph& g) {
    std::vector<int32_t> stopOfCell(static_cast<size_t>(board.Area()), -1);
    std::vector<RawSlide> raw;
    stopOfCell[static_cast<size_t>(board.Index(board.Start()))] = 0;
    g.stopCell.push_back(board.Index(board.Start()));
    // stopCell doubles as the queue and grows while the loop runs, so it is walked by index. Stop
    // 0 is where the block stands.
    for (size_t s = 0; s < g.stopCell.size(); ++s) {
        const Vector2Int from = board.PosOf(g.stopCell[s]);
        for (FingerDir dir : kSlideDirs) {
            const Vector2Int to = board.SlideEnd(from, dir);
            if (to == from) continue;
            int32_t& stop = stopOfCell[static_cast<size_t>(board.Index(to))];
            if (stop < 0) {
                stop = static_cast<int32_t>(g.stopCell.size());
                g.stopCell.push_back(board.Index(to));
            }
            raw.push_back({static_cast<int32_t>(s), stop, dir});
        }
    }
    return raw;
}

// Needs the stops found first, as their count sets stopBits. With 62 paint bits and 10 stops,
// stopBits is 4, paintWords 1 and stride 2. A cell that no slide passes still gets its bit in
// `full`, so on such a board no group's reach covers `full`.
void NumberPaintBits(const SlideBoard& board, SlideGraph& g) {
    g.bitOfCell.assign(static_cast<size_t>(board.Area()), -1);
    for (int32_t i = 0; i < board.Area(); ++i) {
        if (board.NeedsPaint(board.PosOf(i))) g.bitOfCell[static_cast<size_t>(i)] = g.paintBits++;
    }
    g.stopBits = BitsFor(g.stopCell.size());
    g.paintWords = (static_cast<size_t>(g.paintBits) + 63) / 64;
    g.stride = (static_cast<size_t>(g.paintBits) + static_cast<size_t>(g.stopBits) + 63) / 64;
    g.full.assign(g.stride, 0);
    for (int32_t bit = 0; bit < g.paintBits; ++bit) SetBit(g.full.data(), bit);
}

void BuildMasks(const SlideBoard& board, const std::vector<RawSlide>& raw, SlideGraph& g) {
    g.edges.assign(g.stopCell.size() * 4, {});
    g.masks.assign(raw.size() * g.stride, 0);
    for (size_t e = 0; e < raw.size(); ++e) {
        SlideWord* mask = &g.masks[e * g.stride];
        const Vector2Int from = board.PosOf(g.stopCell[static_cast<size_t>(raw[e].from)]);
        const Vector2Int to = board.PosOf(g.stopCell[static_cast<size_t>(raw[e].to)]);
        const Vector2Int step = StepOf(raw[e].dir);
        for (Vector2Int p = from;; p = p + step) {
            const int32_t bit = g.bitOfCell[static_cast<size_t>(board.Index(p))];
            if (bit >= 0) SetBit(mask, bit);
            if (p == to) break;
        }
        // The index relies on direction values 0 to 3. The second field is the word offset of the
        // mask, not the slide's number. A direction without a slide keeps the default edge,
        // recognised by its negative `to`.
        g.edges[static_cast<size_t>(raw[e].from) * 4 + static_cast<size_t>(raw[e].dir)] = {raw[e].to, e * g.stride};
        g.slideSideways.push_back(raw[e].dir == FingerDir::Left || raw[e].dir == FingerDir::Right);
    }
}

// Groups the stops that reach each other (Tarjan's algorithm, without recursion so that a
// board of thousands of stops cannot overflow the stack). Groups are numbered so that a
// slide out of a group always leads to a group of a lower number.
void GroupStops(SlideGraph& g) {
    const size_t stops = g.stopCell.size();
    std::vector<int32_t> index(stops, -1), low(stops, 0);
    std::vector<uint8_t> onStack(stops, 0);
    std::vector<int32_t> stack;
    struct Frame {
        int32_t stop;
        int32_t dir;
    };
    std::vector<Frame> calls;
    g.groupOfStop.assign(stops, -1);
    int32_t counter = 0;
    int32_t groups = 0;
    const auto enter = [&](int32_t v) {
        index[static_cast<size_t>(v)] = low[static_cast<size_t>(v)] = counter++;
        stack.push_back(v);
        onStack[static_cast<size_t>(v)] = 1;
        calls.push_back({v, 0});
    };
    for (size_t root = 0; root < stops; ++root) {
        if (index[root] >= 0) continue;
        enter(static_cast<int32_t>(root));
        while (!calls.empty()) {
            Frame& top = calls.back();
            const auto v = static_cast<size_t>(top.stop);
            if (top.dir < 4) {
                const int32_t w = g.edges[v * 4 + static_cast<size_t>(top.dir++)].to;
                if (w < 0) continue;
                if (index[static_cast<size_t>(w)] < 0) {
                    // May grow `calls` and move its frames, so `top` must not be used after this.
                    enter(w);
                } else if (onStack[static_cast<size_t>(w)]) {
                    // A stop already off the stack belongs to a finished group and must not lower
                    // `low`.
                    low[v] = std::min(low[v], index[static_cast<size_t>(w)]);
                }
                continue;
            }
            calls.pop_back();
            if (!calls.empty()) {
                const auto parent = static_cast<size_t>(calls.back().stop);
                // Stands in for the return from a recursive call: the parent takes over the lowest
                // index its child found.
                low[parent] = std::min(low[parent], low[v]);
            }
            // Equal only at the first visited stop of a group. With slides from 0 to 1 and back,
            // both `low` values end at 0 and stop 0 takes both off as one group. With no way back,
            // stop 1 becomes group 0 and stop 0 group 1.
            if (low[v] != index[v]) continue;
            for (;;) {
                const int32_t member = stack.back();
                stack.pop_back();
                onStack[static_cast<size_t>(member)] = 0;
                g.groupOfStop[static_cast<size_t>(member)] = groups;
                if (member == static_cast<int32_t>(v)) break;
            }
            ++groups;
        }
    }

    // A group reaches the paint of its own slides and whatever the groups below it reach.
    std::vector<std::vector<int32_t>> members(static_cast<size_t>(groups));
    for (size_t s = 0; s < stops; ++s) members[static_cast<size_t>(g.groupOfStop[s])].push_back(static_cast<int32_t>(s));
    g.groupReach.assign(static_cast<size_t>(groups) * g.stride, 0);
    // Rising order, so the groups that a slide leads down to are already complete.
    for (size_t group = 0; group < members.size(); ++group) {
        SlideWord* reach = &g.groupReach[group * g.stride];
        for (int32_t s : members[group]) {
            for (size_t d = 0; d < 4; ++d) {
                const SlideGraph::Edge& edge = g.edges[static_cast<size_t>(s) * 4 + d];
                if (edge.to < 0) continue;
                const SlideWord* mask = &g.masks[edge.mask];
                const SlideWord* below = g.Reach(static_cast<size_t>(edge.to));
                for (size_t w = 0; w < g.paintWords; ++w) reach[w] |= mask[w] | below[w];
            }
        }
    }
}

void BuildCover(SlideGraph& g) {
    std::vector<std::vector<uint32_t>> cover(static_cast<size_t>(g.paintBits));
    for (size_t e = 0; e < g.Slides(); ++e) {
        const SlideWord* mask = &g.masks[e * g.stride];
        for (size_t w = 0; w < g.paintWords; ++w) {
            // Each round clears the lowest set bit: binary 1010 yields bit 1, then bit 3.
            for (SlideWord bits = mask[w]; bits; bits &= bits - 1) {
                cover[w * 64 + static_cast<size_t>(std::countr_zero(bits))].push_back(static_cast<uint32_t>(e));
            }
        }
    }
    // The slides that paint bit b lie in coverEdges from coverStart[b] up to, but not including,
    // coverStart[b + 1]. Lists {0, 2}, {} and {1} give the starts 0, 2, 2, 3.
    g.coverStart.assign(1, 0);
    for (const std::vector<uint32_t>& slides : cover) {
        g.coverEdges.insert(g.coverEdges.end(), slides.begin(), slides.end());
        g.coverStart.push_back(static_cast<uint32_t>(g.coverEdges.size()));
    }
}

}  // namespace

SlideGraph BuildSlideGraph(const SlideBoard& board) {
    SlideGraph g;
    const std::vector<RawSlide> raw = FindStops(board, g);
    NumberPaintBits(board, g);
    BuildMasks(board, raw, g);
    GroupStops(g);
    BuildCover(g);
    return g;
}

uint32_t GetStop(const SlideWord* state, const SlideGraph& g) {
    const auto at = static_cast<size_t>(g.paintBits);
    const size_t word = at / 64;
    const size_t shift = at % 64;
    SlideWord v = state[word] >> shift;
    // The number may straddle two words: with 62 paint bits and 4 stop bits, its low two bits end
    // word 0 and its high two begin word 1. The test also keeps a shift of 0 from leading to a
    // shift by 64.
    if (shift + static_cast<size_t>(g.stopBits) > 64) v |= state[word + 1] << (64 - shift);
    return static_cast<uint32_t>(v & ((SlideWord{1} << g.stopBits) - 1));
}

// `stop` must fit in stopBits, since it is not masked. In a layout of 62 paint bits and 4 stop
// bits, 13 (binary 1101) puts 01 in word 0 and 11 in word 1. The paint bits stay as they were.
void SetStop(SlideWord* state, const SlideGraph& g, uint32_t stop) {
    const auto at = static_cast<size_t>(g.paintBits);
    const size_t word = at / 64;
    const size_t shift = at % 64;
    const SlideWord field = (SlideWord{1} << g.stopBits) - 1;
    state[word] = (state[word] & ~(field << shift)) | (SlideWord{stop} << shift);
    if (shift + static_cast<size_t>(g.stopBits) > 64) {
        const size_t high = 64 - shift;
        state[word + 1] = (state[word + 1] & ~(field >> high)) | (SlideWord{stop} >> high);
    }
}

}  // namespace tumblo
