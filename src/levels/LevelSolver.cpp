#include "levels/LevelSolver.h"

#include <algorithm>
#include <cstring>

#include "levels/SlideBoard.h"

namespace tumblo {
namespace {

constexpr FingerDir kDirs[4] = {FingerDir::Up, FingerDir::Down, FingerDir::Left, FingerDir::Right};

using Word = uint64_t;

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
};

int32_t BitsFor(size_t count) {
    int32_t bits = 1;
    while ((size_t{1} << bits) < count) ++bits;
    return bits;
}

SlideGraph BuildGraph(const SlideBoard& board) {
    SlideGraph g;
    const size_t area = static_cast<size_t>(board.Width()) * static_cast<size_t>(board.Height());
    std::vector<int32_t> stopOfCell(area, -1);

    // The stops reachable from the start, and their slides.
    struct RawEdge {
        int32_t from, to;
        FingerDir dir;
    };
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

// The visited states: a flat array in breadth-first order (so the array is also the
// queue) and an open-addressing index over it holding (hash high half, index + 1).
class StateStore {
public:
    explicit StateStore(size_t stride) : stride_(stride), slots_(1 << 12, 0) {}

    size_t Size() const { return parent_.size(); }
    const Word* At(size_t i) const { return &words_[i * stride_]; }
    uint32_t Parent(size_t i) const { return parent_[i]; }
    FingerDir DirOf(size_t i) const { return static_cast<FingerDir>(dir_[i]); }

    // Adds the state unless it is already known; returns whether it was added.
    bool Insert(const Word* state, uint32_t parent, FingerDir dir) {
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
                return true;
            }
            if ((entry >> 32) == tag &&
                std::memcmp(At((entry & 0xFFFFFFFFull) - 1), state, stride_ * sizeof(Word)) == 0) {
                return false;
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
    const size_t maxStates = std::min<size_t>(limits.maxStates, 0xFFFFFFF0u);
    StateStore store(stride);
    std::vector<Word> next(stride, 0);
    store.Insert(next.data(), 0, FingerDir::None);  // nothing painted, block on stop 0

    const size_t paintWords = (static_cast<size_t>(g.paintBits) + 63) / 64;
    for (size_t i = 0; i < store.Size(); ++i) {
        const uint32_t stop = GetStop(store.At(i), g);
        for (size_t d = 0; d < 4; ++d) {
            const SlideGraph::Edge& edge = g.edges[stop * 4 + d];
            if (edge.to < 0) continue;
            const Word* state = store.At(i);
            const Word* mask = &g.masks[edge.mask];
            const Word* reach = &g.reachable[static_cast<size_t>(edge.to) * stride];
            bool solved = true;
            bool dead = false;
            for (size_t w = 0; w < stride; ++w) {
                next[w] = state[w] | mask[w];
                if (w < paintWords) {
                    const Word missing = g.full[w] & ~next[w];
                    if (missing) solved = false;
                    if (missing & ~reach[w]) dead = true;
                }
            }
            if (dead) continue;
            if (solved) {
                result.status = SolveStatus::Solved;
                result.moves.push_back(kDirs[d]);
                for (size_t at = i; at != 0; at = store.Parent(at)) result.moves.push_back(store.DirOf(at));
                std::reverse(result.moves.begin(), result.moves.end());
                result.states = store.Size();
                return result;
            }
            SetStop(next.data(), g, static_cast<uint32_t>(edge.to));
            if (store.Size() >= maxStates) {
                result.status = SolveStatus::GaveUp;
                result.reason = "gave up after " + std::to_string(store.Size()) + " states";
                result.states = store.Size();
                return result;
            }
            store.Insert(next.data(), static_cast<uint32_t>(i), kDirs[d]);
        }
    }
    result.status = SolveStatus::Unsolvable;
    result.states = store.Size();
    return result;
}

SolveResult SolveLevel(const Level& level, const SolveLimits& limits) {
    return SolveBoard(SlideBoard(level), limits);
}

}  // namespace tumblo
