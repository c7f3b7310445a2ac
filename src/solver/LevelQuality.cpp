#include "solver/LevelQuality.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "solver/SlideBoard.h"
#include "solver/SlideGraph.h"
#include "solver/StateStore.h"

namespace tumblo {
namespace {

constexpr uint32_t kNoEdge = 0xFFFFFFFFu;
constexpr uint32_t kPaints = 0x80000000u;  // on an edge: the swipe paints a new tile
constexpr uint32_t kFar = std::numeric_limits<uint32_t>::max();
// What judging the walked graph takes on top of it, a state: the distances to a win, the
// count of shortest solutions, and the random player's chances (a double, a flag, and at
// most one list entry); finding the distances holds less, for a while.
constexpr size_t kJudgeBytes = 4 + 4 + 8 + 1 + 16;

// The random player's walk ends once this little of its chance is still on the way.
constexpr double kUnsettled = 1e-9;
// A path this unlikely is dropped (it counts as never winning), so that the states on the
// way stay few however long the walk.
constexpr double kNegligible = 1e-15;

// The whole graph: states in breadth-first order (so a state's index never falls below
// that of a state nearer the start), four edges each.
struct StateGraph {
    std::vector<uint32_t> edges;  // per state and direction: the state reached | kPaints, or kNoEdge
    std::vector<uint8_t> solved;
    size_t Size() const { return solved.size(); }
    uint32_t To(size_t s, size_t d) const { return edges[s * 4 + d] & ~kPaints; }
    bool Moves(size_t s, size_t d) const { return edges[s * 4 + d] != kNoEdge; }
    bool Paints(size_t s, size_t d) const { return Moves(s, d) && (edges[s * 4 + d] & kPaints) != 0; }
};

int32_t NewPaint(const SlideGraph& g, const SlideWord* state, size_t slideMask) {
    int32_t n = 0;
    const SlideWord* mask = g.masks.data() + slideMask;
    for (size_t w = 0; w < g.paintWords; ++w) n += std::popcount(mask[w] & ~state[w]);
    return n;
}

// Some tile still to paint lies on no slide reachable from the stop.
bool Hopeless(const SlideGraph& g, const SlideWord* state, uint32_t stop) {
    const SlideWord* reach = g.Reach(stop);
    for (size_t w = 0; w < g.paintWords; ++w) {
        if (g.full[w] & ~state[w] & ~reach[w]) return true;
    }
    return false;
}

bool Walk(const SlideGraph& g, StateStore& store, StateGraph& out, const QualityLimits& limits, size_t& bytes) {
    std::vector<SlideWord> next(g.stride, 0);
    bool added = false;
    store.Intern(next.data(), 0, FingerDir::None, 0, added);
    const size_t maxStates = std::min<size_t>(limits.maxStates, kPaints - 1);
    for (size_t s = 0; s < store.Size(); ++s) {
        const SlideWord* state = store.At(s);
        bool solved = true;
        for (size_t w = 0; w < g.paintWords; ++w) solved = solved && (state[w] & g.full[w]) == g.full[w];
        out.solved.push_back(solved);
        const uint32_t stop = GetStop(state, g);
        const bool hopeless = limits.skipHopeless && !solved && Hopeless(g, state, stop);
        for (size_t d = 0; d < 4; ++d) {
            const SlideGraph::Edge& edge = g.edges[stop * 4 + d];
            if (solved || hopeless || edge.to < 0) {
                out.edges.push_back(kNoEdge);
                continue;
            }
            const SlideWord* mask = g.masks.data() + edge.mask;
            for (size_t w = 0; w < g.stride; ++w) next[w] = state[w] | mask[w];
            SetStop(next.data(), g, static_cast<uint32_t>(edge.to));
            const size_t to = store.Intern(next.data(), static_cast<uint32_t>(s), kSlideDirs[d], store.Depth(s) + 1, added);
            const bool paints = NewPaint(g, state, edge.mask) > 0;
            out.edges.push_back(static_cast<uint32_t>(to) | (paints ? kPaints : 0));
        }
        bytes = std::max(bytes, store.Bytes() + out.edges.capacity() * sizeof(uint32_t) + out.solved.capacity() +
                                    store.Size() * kJudgeBytes);
        if (store.Size() > maxStates || bytes > limits.maxBytes) return false;
    }
    return true;
}

// The fewest swipes to a win from every state (kFar: none): breadth first from the wins
// over the edges turned round, held for the while as lists of predecessors (at most 20
// bytes a state, less than judging holds later).
std::vector<uint32_t> DistanceToWin(const StateGraph& graph) {
    const size_t n = graph.Size();
    // into[v] .. into[v + 1]: where v's predecessors lie in `from`, once filled.
    std::vector<uint32_t> into(n + 1, 0);
    for (size_t s = 0; s < n; ++s) {
        for (size_t d = 0; d < 4; ++d) {
            if (graph.Moves(s, d)) ++into[graph.To(s, d) + 1];
        }
    }
    for (size_t v = 0; v < n; ++v) into[v + 1] += into[v];
    std::vector<uint32_t> from(into[n]);
    std::vector<uint32_t> fill(into.begin(), into.end() - 1);
    for (size_t s = 0; s < n; ++s) {
        for (size_t d = 0; d < 4; ++d) {
            if (graph.Moves(s, d)) from[fill[graph.To(s, d)]++] = static_cast<uint32_t>(s);
        }
    }
    std::vector<uint32_t>().swap(fill);
    std::vector<uint32_t> dist(n, kFar);
    std::vector<uint32_t> order;
    for (size_t s = 0; s < n; ++s) {
        if (graph.solved[s]) {
            dist[s] = 0;
            order.push_back(static_cast<uint32_t>(s));
        }
    }
    for (size_t k = 0; k < order.size(); ++k) {
        const uint32_t v = order[k];
        for (uint32_t e = into[v]; e < into[v + 1]; ++e) {
            const uint32_t u = from[e];
            if (dist[u] != kFar) continue;
            dist[u] = dist[v] + 1;
            order.push_back(u);
        }
    }
    return dist;
}

// The painting-first random player, its chance spread over the states step by step.
void RandomPlayer(const StateGraph& graph, const std::vector<uint32_t>& dist, int32_t par, bool toTwoStars, LevelQuality& q) {
    const int64_t twoStarSwipes = par + par / 2;
    std::vector<double> next(graph.Size(), 0.0);
    std::vector<std::pair<uint32_t, double>> now{{0, 1.0}};
    std::vector<uint32_t> reached;
    std::vector<uint8_t> listed(graph.Size(), 0);
    double won = 0.0;
    // Wandering without paint can go on for long on a board of many stops; the chance
    // still on the way shrinks geometrically, and past the bound it counts as stuck.
    const int64_t maxSteps = toTwoStars ? twoStarSwipes : 100'000;
    for (int64_t step = 1; !now.empty() && step <= maxSteps; ++step) {
        double moving = 0.0;
        reached.clear();
        for (const auto& [s, p] : now) {
            int32_t painting = 0, moves = 0;
            for (size_t d = 0; d < 4; ++d) {
                painting += graph.Paints(s, d);
                moves += graph.Moves(s, d);
            }
            const int32_t choices = painting > 0 ? painting : moves;
            if (choices == 0) continue;  // boxed in: stuck
            const double share = p / choices;
            for (size_t d = 0; d < 4; ++d) {
                if (painting > 0 ? !graph.Paints(s, d) : !graph.Moves(s, d)) continue;
                const uint32_t to = graph.To(s, d);
                if (graph.solved[to]) {
                    won += share;
                    if (step <= twoStarSwipes) q.twoStars += share;
                } else if (dist[to] != kFar && share > kNegligible) {
                    if (!listed[to]) reached.push_back(to), listed[to] = 1;
                    next[to] += share;
                    moving += share;
                }
            }
        }
        now.clear();
        for (uint32_t s : reached) {
            now.emplace_back(s, next[s]);
            next[s] = 0.0;
            listed[s] = 0;
        }
        if (moving < kUnsettled) break;
    }
    q.stuck = std::clamp(1.0 - won, 0.0, 1.0);
}

// Everything but the random player, from the distances to a win.
void Judge(const SlideGraph& g, const StateStore& store, const StateGraph& graph, const std::vector<uint32_t>& dist,
           LevelQuality& q) {
    q.deadStates = static_cast<size_t>(std::count(dist.begin(), dist.end(), kFar));
    q.solvable = dist[0] != kFar;
    if (!q.solvable) return;
    q.par = static_cast<int32_t>(dist[0]);
    const auto onShortest = [&](size_t s) { return dist[s] != kFar && store.Depth(s) + dist[s] == dist[0]; };
    const auto staysShortest = [&](size_t s, size_t d) {
        const uint32_t to = graph.To(s, d);
        return dist[to] != kFar && dist[to] + 1 == dist[s] && store.Depth(to) == store.Depth(s) + 1;
    };
    // Counted from the win back: every state after s on a shortest solution comes later in
    // breadth-first order.
    std::vector<uint32_t> ways(graph.Size(), 0);
    for (size_t s = graph.Size(); s-- > 0;) {
        if (!onShortest(s)) continue;
        if (graph.solved[s]) {
            ways[s] = 1;
            continue;
        }
        const SlideWord* state = store.At(s);
        const uint32_t stop = GetStop(state, g);
        uint32_t n = 0;
        int32_t best = -1, trap = -1, live = 0;
        for (size_t d = 0; d < 4; ++d) {
            if (!graph.Moves(s, d)) continue;
            const uint32_t to = graph.To(s, d);
            const int32_t paint = NewPaint(g, state, g.edges[stop * 4 + d].mask);
            if (dist[to] == kFar) {
                trap = std::max(trap, paint);
                continue;
            }
            ++live;
            if (staysShortest(s, d)) {
                best = std::max(best, paint);
                n = std::min<uint32_t>(kSolutionCap, n + ways[to]);
            }
        }
        ways[s] = n;
        if (live >= 2) ++q.decisions;
        if (trap >= 0 && trap >= best) ++q.traps;
    }
    q.solutions = static_cast<int32_t>(ways[0]);
}

}  // namespace

LevelQuality AnalyseBoard(const SlideBoard& board, const QualityLimits& limits) {
    LevelQuality q;
    const SlideGraph g = BuildSlideGraph(board);
    StateStore store(g.stride);
    StateGraph graph;
    q.complete = Walk(g, store, graph, limits, q.bytes);
    q.states = store.Size();
    if (!q.complete) return q;
    const std::vector<uint32_t> dist = DistanceToWin(graph);
    Judge(g, store, graph, dist, q);
    if (!q.solvable) q.stuck = 1.0;
    else if (q.traps >= limits.playerTraps) RandomPlayer(graph, dist, q.par, limits.playerToTwoStars, q);
    return q;
}

LevelQuality AnalyseLevel(const Level& level, const QualityLimits& limits) { return AnalyseBoard(SlideBoard(level), limits); }

namespace {

// Per cell: an obstacle with no free neighbour among the eight.
std::vector<uint8_t> WastedCells(int32_t w, int32_t h, const std::vector<uint8_t>& closed) {
    std::vector<uint8_t> wasted(closed.size(), 0);
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            if (!closed[static_cast<size_t>(y * w + x)]) continue;
            bool touches = false;
            for (int32_t dy = -1; dy <= 1 && !touches; ++dy) {
                for (int32_t dx = -1; dx <= 1 && !touches; ++dx) {
                    const int32_t nx = x + dx, ny = y + dy;
                    if (nx >= 0 && ny >= 0 && nx < w && ny < h && !closed[static_cast<size_t>(ny * w + nx)]) touches = true;
                }
            }
            wasted[static_cast<size_t>(y * w + x)] = !touches;
        }
    }
    return wasted;
}

std::vector<uint8_t> ClosedCells(const Level& level) {
    std::vector<uint8_t> closed(static_cast<size_t>(std::max(level.x, 0)) * static_cast<size_t>(std::max(level.y, 0)), 0);
    for (const CubeItem& cell : level.cubeItems) {
        const Vector2Int p = cell.cubePos;
        if (p.x < 0 || p.y < 0 || p.x >= level.x || p.y >= level.y) continue;
        closed[static_cast<size_t>(p.y) * static_cast<size_t>(level.x) + static_cast<size_t>(p.x)] = cell.cubeType == CubeType::Obstacle;
    }
    return closed;
}

}  // namespace

double WastedArea(int32_t w, int32_t h, const std::vector<uint8_t>& closed) {
    if (w <= 0 || h <= 0) return 0.0;
    const std::vector<uint8_t> wasted = WastedCells(w, h, closed);
    return static_cast<double>(std::count(wasted.begin(), wasted.end(), 1)) / (static_cast<double>(w) * h);
}

double WastedArea(const Level& level) { return WastedArea(level.x, level.y, ClosedCells(level)); }

int32_t LargestSolidMass(int32_t w, int32_t h, const std::vector<uint8_t>& closed) {
    if (w <= 0 || h <= 0) return 0;
    std::vector<uint8_t> left = WastedCells(w, h, closed);
    int32_t largest = 0;
    std::vector<int32_t> todo;
    for (int32_t first = 0; first < w * h; ++first) {
        if (!left[static_cast<size_t>(first)]) continue;
        int32_t mass = 0;
        left[static_cast<size_t>(first)] = 0;
        todo.assign(1, first);
        while (!todo.empty()) {
            const int32_t at = todo.back();
            todo.pop_back();
            ++mass;
            const int32_t x = at % w, y = at / w;
            const int32_t next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
            for (const auto& [nx, ny] : next) {
                if (nx < 0 || ny < 0 || nx >= w || ny >= h || !left[static_cast<size_t>(ny * w + nx)]) continue;
                left[static_cast<size_t>(ny * w + nx)] = 0;
                todo.push_back(ny * w + nx);
            }
        }
        largest = std::max(largest, mass);
    }
    return largest;
}

int32_t LargestSolidMass(const Level& level) { return LargestSolidMass(level.x, level.y, ClosedCells(level)); }

}  // namespace tumblo
