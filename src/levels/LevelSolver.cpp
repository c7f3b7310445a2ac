#include "levels/LevelSolver.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "levels/SlideBoard.h"

namespace tumblo {
namespace {

constexpr FingerDir kDirs[4] = {FingerDir::Up, FingerDir::Down, FingerDir::Left, FingerDir::Right};

using Word = uint64_t;

constexpr size_t kMaxStoreBytes = size_t{2} << 30;

std::string CellText(Vector2Int p) { return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")"; }

// The slides of one level between the cells where the block can come to rest.
struct SlideGraph {
    struct Edge {
        int32_t to = -1;  // -1: a zero move (obstacle or edge right ahead)
        size_t mask = 0;  // offset of its paint mask in `masks`
    };
    std::vector<int32_t> stopCell;  // cell index of each stop; stop 0 is the start
    std::vector<Edge> edges;        // 4 per stop, in the order of kDirs
    std::vector<int32_t> bitOfCell;  // paint bit of a cell that needs paint, else -1
    int32_t paintBits = 0;
    int32_t stopBits = 0;
    size_t stride = 0;               // words per state
    std::vector<Word> masks;         // paint masks, `stride` words each
    std::vector<Word> reachable;     // per stop: every bit some slide reachable from it paints
    std::vector<Word> full;          // every paint bit set, stop field clear

    // For each paint bit, the slides that paint it: coverStart[bit] .. coverStart[bit + 1]
    // in coverEdges (indices into the masks).
    std::vector<uint32_t> coverStart;
    std::vector<uint32_t> coverEdges;
    std::vector<uint8_t> edgeSideways;
};

int32_t BitsFor(size_t count) {
    int32_t bits = 1;
    while ((size_t{1} << bits) < count) ++bits;
    return bits;
}

struct RawEdge {
    int32_t from, to;
    FingerDir dir;
};

void BuildCover(const std::vector<RawEdge>& raw, SlideGraph& g) {
    const size_t edgeCount = raw.size();
    for (const RawEdge& e : raw) g.edgeSideways.push_back(e.dir == FingerDir::Left || e.dir == FingerDir::Right);
    std::vector<std::vector<uint32_t>> cover(static_cast<size_t>(g.paintBits));
    for (size_t e = 0; e < edgeCount; ++e) {
        const Word* mask = &g.masks[e * g.stride];
        for (int32_t bit = 0; bit < g.paintBits; ++bit) {
            if (mask[bit / 64] & (Word{1} << (bit % 64))) cover[static_cast<size_t>(bit)].push_back(static_cast<uint32_t>(e));
        }
    }
    g.coverStart.assign(1, 0);
    for (const std::vector<uint32_t>& edges : cover) {
        g.coverEdges.insert(g.coverEdges.end(), edges.begin(), edges.end());
        g.coverStart.push_back(static_cast<uint32_t>(g.coverEdges.size()));
    }
}

// The lower bound of the search. Take a fixed set of cells, the members, and group the
// unpainted members so that two are in one group when a slide paints both, and so on
// through the group: no slide paints members of two groups, so every group needs a swipe
// of its own. A swipe paints members of at most one group (it may empty or split it,
// never merge two), so the bound drops by at most one per swipe: the search may take
// the first solved state it meets at the lowest depth + bound.
//
// Few members give few groups, and so do many that slides link into one large group.
// The members are the cells that only sideways slides, or only up and down slides,
// paint (those of different row or column runs never share a slide), and the cells that
// share no slide with a member chosen before them, the least often painted first.
class SwipeBound {
public:
    explicit SwipeBound(const SlideGraph& g)
        : g_(g), left_(g.stride), edgeMark_(g.masks.size() / g.stride, 0), todo_(static_cast<size_t>(g.paintBits) + 1) {
        ChooseMembers();
    }

    // Raw pointers in here: this runs once per new state, and debug builds do not inline
    // vector access.
    uint32_t operator()(const Word* state) {
        const size_t words = (static_cast<size_t>(g_.paintBits) + 63) / 64;
        Word* left = left_.data();
        const Word* members = members_.data();
        for (size_t w = 0; w < words; ++w) left[w] = members[w] & ~state[w];
        if (++mark_ == 0) {
            std::fill(edgeMark_.begin(), edgeMark_.end(), 0);
            mark_ = 1;
        }
        uint32_t* edgeMark = edgeMark_.data();
        const uint32_t* coverStart = g_.coverStart.data();
        const uint32_t* coverEdges = g_.coverEdges.data();
        const Word* masks = g_.masks.data();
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
                        if (edgeMark[e] == mark_) continue;
                        edgeMark[e] = mark_;
                        const Word* mask = masks + static_cast<size_t>(e) * g_.stride;
                        for (size_t v = 0; v < words; ++v) {
                            Word add = mask[v] & left[v];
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

private:
    void ChooseMembers() {
        std::vector<uint8_t> used(edgeMark_.size(), 0);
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
                if (g_.edgeSideways[e]) sideways = true;
                else upDown = true;
                if (used[e]) clash = true;
            }
            if (sideways && upDown && clash) continue;
            members_[bit / 64] |= Word{1} << (bit % 64);
            for (uint32_t k = g_.coverStart[bit]; k < g_.coverStart[bit + 1]; ++k) used[g_.coverEdges[k]] = 1;
        }
    }

    const SlideGraph& g_;
    std::vector<Word> members_;
    std::vector<Word> left_;
    std::vector<uint32_t> edgeMark_;
    uint32_t mark_ = 0;
    std::vector<uint32_t> todo_;
};

SlideGraph BuildGraph(const SlideBoard& board) {
    SlideGraph g;
    const size_t area = static_cast<size_t>(board.Width()) * static_cast<size_t>(board.Height());
    std::vector<int32_t> stopOfCell(area, -1);

    // The stops reachable from the start, and their slides.
    std::vector<RawEdge> raw;
    stopOfCell[static_cast<size_t>(board.Index(board.Start()))] = 0;
    g.stopCell.push_back(board.Index(board.Start()));
    for (size_t s = 0; s < g.stopCell.size(); ++s) {
        const Vector2Int from = board.PosOf(g.stopCell[s]);
        for (FingerDir dir : kDirs) {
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

    g.bitOfCell.assign(area, -1);
    for (size_t i = 0; i < area; ++i) {
        if (board.NeedsPaint(board.PosOf(static_cast<int32_t>(i)))) g.bitOfCell[i] = g.paintBits++;
    }
    g.stopBits = BitsFor(g.stopCell.size());
    g.stride = (static_cast<size_t>(g.paintBits) + static_cast<size_t>(g.stopBits) + 63) / 64;

    g.edges.assign(g.stopCell.size() * 4, {});
    g.masks.assign(raw.size() * g.stride, 0);
    for (size_t e = 0; e < raw.size(); ++e) {
        Word* mask = &g.masks[e * g.stride];
        const Vector2Int from = board.PosOf(g.stopCell[static_cast<size_t>(raw[e].from)]);
        const Vector2Int to = board.PosOf(g.stopCell[static_cast<size_t>(raw[e].to)]);
        const Vector2Int step = StepOf(raw[e].dir);
        for (Vector2Int p = from;; p = p + step) {
            const int32_t bit = g.bitOfCell[static_cast<size_t>(board.Index(p))];
            if (bit >= 0) mask[bit / 64] |= Word{1} << (bit % 64);
            if (p == to) break;
        }
        g.edges[static_cast<size_t>(raw[e].from) * 4 + static_cast<size_t>(raw[e].dir)] = {raw[e].to, e * g.stride};
    }

    g.full.assign(g.stride, 0);
    for (int32_t bit = 0; bit < g.paintBits; ++bit) g.full[static_cast<size_t>(bit / 64)] |= Word{1} << (bit % 64);

    // What can still be painted from each stop: the union over every slide reachable from
    // it. A state whose missing paint lies outside that union is dead.
    const size_t stops = g.stopCell.size();
    g.reachable.assign(stops * g.stride, 0);
    std::vector<int32_t> seen(stops, -1);
    std::vector<int32_t> todo;
    for (size_t s = 0; s < stops; ++s) {
        Word* reach = &g.reachable[s * g.stride];
        todo.assign(1, static_cast<int32_t>(s));
        seen[s] = static_cast<int32_t>(s);
        while (!todo.empty()) {
            const auto at = static_cast<size_t>(todo.back());
            todo.pop_back();
            for (size_t d = 0; d < 4; ++d) {
                const SlideGraph::Edge& edge = g.edges[at * 4 + d];
                if (edge.to < 0) continue;
                for (size_t w = 0; w < g.stride; ++w) reach[w] |= g.masks[edge.mask + w];
                if (seen[static_cast<size_t>(edge.to)] != static_cast<int32_t>(s)) {
                    seen[static_cast<size_t>(edge.to)] = static_cast<int32_t>(s);
                    todo.push_back(edge.to);
                }
            }
        }
    }
    BuildCover(raw, g);
    return g;
}

// The stop number lives in the bits just above the paint bits, possibly across a word.
uint32_t GetStop(const Word* state, const SlideGraph& g) {
    const auto at = static_cast<size_t>(g.paintBits);
    const size_t word = at / 64;
    const size_t shift = at % 64;
    Word v = state[word] >> shift;
    if (shift + static_cast<size_t>(g.stopBits) > 64) v |= state[word + 1] << (64 - shift);
    return static_cast<uint32_t>(v & ((Word{1} << g.stopBits) - 1));
}

void SetStop(Word* state, const SlideGraph& g, uint32_t stop) {
    const auto at = static_cast<size_t>(g.paintBits);
    const size_t word = at / 64;
    const size_t shift = at % 64;
    const Word field = (Word{1} << g.stopBits) - 1;
    state[word] = (state[word] & ~(field << shift)) | (Word{stop} << shift);
    if (shift + static_cast<size_t>(g.stopBits) > 64) {
        const size_t high = 64 - shift;
        state[word + 1] = (state[word + 1] & ~(field >> high)) | (Word{stop} >> high);
    }
}

Word HashState(const Word* state, size_t stride) {
    Word h = 0x243F6A8885A308D3ull;
    for (size_t i = 0; i < stride; ++i) {
        h ^= state[i];
        h *= 0x9E3779B97F4A7C15ull;
        h ^= h >> 29;
    }
    h ^= h >> 32;
    h *= 0xD6E8FEB86659FD93ull;
    h ^= h >> 32;
    return h;
}

// The known states: a flat array of packed states with their depth and the swipe that
// reached them, and an open-addressing index over it holding (hash high half, index + 1).
class StateStore {
public:
    explicit StateStore(size_t stride) : stride_(stride), slots_(1 << 12, 0) {}

    size_t Size() const { return parent_.size(); }
    const Word* At(size_t i) const { return words_.data() + i * stride_; }
    uint32_t Parent(size_t i) const { return parent_[i]; }
    FingerDir DirOf(size_t i) const { return static_cast<FingerDir>(dir_[i]); }
    uint32_t Depth(size_t i) const { return depth_[i]; }
    uint32_t Bound(size_t i) const { return bound_[i]; }
    void SetBound(size_t i, uint32_t bound) { bound_[i] = static_cast<uint16_t>(std::min<uint32_t>(bound, 0xFFFF)); }

    // Reached by a swipe `dir` from `parent` at `depth`: a new state, or a known one
    // reached by a shorter way. Returns its index, or -1 when nothing changed.
    int64_t Reach(const Word* state, uint32_t parent, FingerDir dir, uint32_t depth) {
        if ((Size() + 1) * 2 > slots_.size()) Grow();
        const Word h = HashState(state, stride_);
        const Word tag = h >> 32;
        const size_t mask = slots_.size() - 1;
        for (size_t slot = static_cast<size_t>(h) & mask;; slot = (slot + 1) & mask) {
            const Word entry = slots_[slot];
            if (entry == 0) {
                slots_[slot] = (tag << 32) | (Size() + 1);
                words_.insert(words_.end(), state, state + stride_);
                parent_.push_back(parent);
                dir_.push_back(static_cast<uint8_t>(dir));
                depth_.push_back(depth);
                bound_.push_back(0);
                return static_cast<int64_t>(Size() - 1);
            }
            const size_t index = (entry & 0xFFFFFFFFull) - 1;
            if ((entry >> 32) == tag && std::memcmp(At(index), state, stride_ * sizeof(Word)) == 0) {
                if (depth >= depth_[index]) return -1;
                parent_[index] = parent;
                dir_[index] = static_cast<uint8_t>(dir);
                depth_[index] = depth;
                return static_cast<int64_t>(index);
            }
        }
    }

private:
    void Grow() {
        std::vector<Word> bigger(slots_.size() * 2, 0);
        const size_t mask = bigger.size() - 1;
        for (Word entry : slots_) {
            if (entry == 0) continue;
            const Word h = HashState(At((entry & 0xFFFFFFFFull) - 1), stride_);
            size_t slot = static_cast<size_t>(h) & mask;
            while (bigger[slot] != 0) slot = (slot + 1) & mask;
            bigger[slot] = entry;
        }
        slots_.swap(bigger);
    }

    size_t stride_;
    std::vector<Word> words_;
    std::vector<uint32_t> parent_;
    std::vector<uint8_t> dir_;
    std::vector<uint32_t> depth_;
    std::vector<uint16_t> bound_;  // the lower bound of the swipes left, set once
    std::vector<Word> slots_;
};

}  // namespace

std::string MovesText(const std::vector<FingerDir>& moves) {
    std::string text;
    for (FingerDir dir : moves) {
        if (!text.empty()) text += ' ';
        text += DirName(dir);
    }
    return text;
}

// A* with the group bound: states leave the queue by increasing depth + bound. The
// bound drops by at most one per swipe, so a state leaves the queue at its least depth,
// and no shorter solution hides behind the buckets still to come.
SolveResult SolveBoard(const SlideBoard& board, const SolveLimits& limits) {
    SolveResult result;
    const SlideGraph g = BuildGraph(board);
    if (g.paintBits == 0) {
        result.status = SolveStatus::Solved;
        return result;
    }
    // A cell that no reachable slide paints makes the level unsolvable before any search.
    const Word* all = &g.reachable[0];
    for (size_t i = 0; i < g.bitOfCell.size(); ++i) {
        const int32_t bit = g.bitOfCell[i];
        if (bit >= 0 && !(all[bit / 64] & (Word{1} << (bit % 64)))) {
            result.status = SolveStatus::Unsolvable;
            result.reason = "no slide paints cell " + CellText(board.PosOf(static_cast<int32_t>(i)));
            return result;
        }
    }

    const size_t stride = g.stride;
    const size_t paintWords = (static_cast<size_t>(g.paintBits) + 63) / 64;
    // Whatever the limit, the store stays within memory: a board of a million free cells
    // makes every state 125 KB.
    const size_t bytesPerState = stride * sizeof(Word) + 48;
    const size_t maxStates = std::min({limits.maxStates, size_t{0xFFFFFFF0u}, kMaxStoreBytes / bytesPerState});
    StateStore store(stride);
    std::vector<Word> next(stride, 0);  // nothing painted, block on stop 0
    store.Reach(next.data(), 0, FingerDir::None, 0);

    // Bucket f holds the states whose depth + bound was f when they were queued.
    std::vector<std::vector<uint32_t>> buckets(1);
    const auto queue = [&](uint32_t index, uint32_t f) {
        if (buckets.size() <= f) buckets.resize(f + 1);
        buckets[f].push_back(index);
    };
    SwipeBound bound(g);
    store.SetBound(0, bound(store.At(0)));
    queue(0, store.Bound(0));

    const auto finish = [&](SolveStatus status) {
        result.status = status;
        result.states = store.Size();
        return result;
    };
    // A state with bound 0 can still be unsolved, so a solved state reached from bucket f
    // may lie at depth f + 1; it is known shortest once every bucket below its depth is
    // done.
    int64_t best = -1;
    const auto solvedAt = [&](size_t goal) {
        for (size_t at = goal; at != 0; at = store.Parent(at)) result.moves.push_back(store.DirOf(at));
        std::reverse(result.moves.begin(), result.moves.end());
        return finish(SolveStatus::Solved);
    };
    for (uint32_t f = 0; f < buckets.size(); ++f) {
        if (best >= 0 && store.Depth(static_cast<size_t>(best)) <= f) return solvedAt(static_cast<size_t>(best));
        while (!buckets[f].empty()) {
            const uint32_t i = buckets[f].back();
            buckets[f].pop_back();
            const uint32_t depth = store.Depth(i);
            // Queued again since at a lesser depth: that entry came out first.
            if (depth + store.Bound(i) != f) continue;
            const uint32_t stop = GetStop(store.At(i), g);
            for (size_t d = 0; d < 4; ++d) {
                const SlideGraph::Edge& edge = g.edges[stop * 4 + d];
                if (edge.to < 0) continue;
                const Word* state = store.At(i);
                const Word* mask = g.masks.data() + edge.mask;
                const Word* reach = g.reachable.data() + static_cast<size_t>(edge.to) * stride;
                const Word* full = g.full.data();
                Word* out = next.data();
                bool solved = true;
                bool dead = false;
                for (size_t w = 0; w < stride; ++w) {
                    out[w] = state[w] | mask[w];
                    if (w < paintWords) {
                        const Word missing = full[w] & ~out[w];
                        if (missing) solved = false;
                        if (missing & ~reach[w]) dead = true;
                    }
                }
                if (dead) continue;
                SetStop(next.data(), g, static_cast<uint32_t>(edge.to));
                if (store.Size() >= maxStates) {
                    result.reason = "gave up after " + std::to_string(store.Size()) + " states";
                    return finish(SolveStatus::GaveUp);
                }
                const int64_t reached = store.Reach(next.data(), i, kDirs[d], depth + 1);
                if (reached < 0) continue;
                const auto index = static_cast<uint32_t>(reached);
                if (solved) {
                    if (depth + 1 <= f) return solvedAt(index);
                    if (best < 0 || depth + 1 < store.Depth(static_cast<size_t>(best))) best = index;
                    continue;
                }
                if (reached == static_cast<int64_t>(store.Size()) - 1) store.SetBound(index, bound(store.At(index)));
                queue(index, depth + 1 + store.Bound(index));
            }
        }
    }
    if (best >= 0) return solvedAt(static_cast<size_t>(best));
    return finish(SolveStatus::Unsolvable);
}

SolveResult SolveLevel(const Level& level, const SolveLimits& limits) {
    return SolveBoard(SlideBoard(level), limits);
}

}  // namespace tumblo
