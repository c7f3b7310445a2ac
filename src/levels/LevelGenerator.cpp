#include "levels/LevelGenerator.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>
#include <set>
#include <thread>

#include "levels/LevelSolver.h"
#include "levels/LevelValidator.h"
#include "levels/SlideBoard.h"

namespace tumblo {
namespace {

constexpr FingerDir kDirs[4] = {FingerDir::Up, FingerDir::Down, FingerDir::Left, FingerDir::Right};

// Our own generator and ranges, so that a seed gives the same levels with every
// standard library.
class Rng {
public:
    explicit Rng(uint64_t seed) {
        for (uint64_t& s : s_) s = SplitMix(seed);
    }
    static uint64_t SplitMix(uint64_t& x) {
        uint64_t z = (x += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    uint64_t Next() {
        const uint64_t result = Rotl(s_[1] * 5, 7) * 9;
        const uint64_t t = s_[1] << 17;
        s_[2] ^= s_[0];
        s_[3] ^= s_[1];
        s_[1] ^= s_[2];
        s_[0] ^= s_[3];
        s_[2] ^= t;
        s_[3] = Rotl(s_[3], 45);
        return result;
    }
    // Uniform in lo..hi, both included.
    int32_t Range(int32_t lo, int32_t hi) {
        const uint64_t span = static_cast<uint64_t>(int64_t{hi} - lo) + 1;
        const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
        uint64_t v;
        do v = Next();
        while (v >= limit);
        return static_cast<int32_t>(lo + static_cast<int64_t>(v % span));
    }
    double Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }

private:
    static uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    uint64_t s_[4];
};

// A grid being built: obstacle flags and the start.
struct Draft {
    int32_t w = 0;
    int32_t h = 0;
    std::vector<uint8_t> closed;  // 1: obstacle
    Vector2Int start;

    bool Inside(Vector2Int p) const { return p.x >= 0 && p.x < w && p.y >= 0 && p.y < h; }
    size_t At(Vector2Int p) const { return static_cast<size_t>(p.y) * static_cast<size_t>(w) + static_cast<size_t>(p.x); }
};

Level ToLevel(const Draft& d) {
    Level level;
    level.x = d.w;
    level.y = d.h;
    level.cubeItems.reserve(d.closed.size());
    for (int32_t y = 0; y < d.h; ++y) {
        for (int32_t x = 0; x < d.w; ++x) {
            const Vector2Int p{x, y};
            const CubeType type = p == d.start ? CubeType::Origin : d.closed[d.At(p)] ? CubeType::Obstacle : CubeType::None;
            level.cubeItems.emplace_back(p, type);
        }
    }
    return level;
}

// Rows and columns of obstacles along the border only waste board: the grid edge stops
// the block just as they do.
Draft Crop(const Draft& d) {
    int32_t x0 = d.w, x1 = -1, y0 = d.h, y1 = -1;
    for (int32_t y = 0; y < d.h; ++y) {
        for (int32_t x = 0; x < d.w; ++x) {
            if (d.closed[d.At({x, y})]) continue;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    }
    Draft out;
    out.w = x1 - x0 + 1;
    out.h = y1 - y0 + 1;
    out.closed.resize(static_cast<size_t>(out.w) * static_cast<size_t>(out.h));
    for (int32_t y = 0; y < out.h; ++y) {
        for (int32_t x = 0; x < out.w; ++x) out.closed[out.At({x, y})] = d.closed[d.At({x + x0, y + y0})];
    }
    out.start = {d.start.x - x0, d.start.y - y0};
    return out;
}

Draft Carve(Rng& rng, int32_t w, int32_t h) {
    enum : uint8_t { Closed = 0, Open = 1, Kept = 2 };  // Kept: stops an earlier slide
    Draft d;
    d.w = w;
    d.h = h;
    std::vector<uint8_t> cell(static_cast<size_t>(w) * static_cast<size_t>(h), Closed);
    d.start = {rng.Range(0, w - 1), rng.Range(0, h - 1)};
    cell[d.At(d.start)] = Open;
    int32_t open = 1;
    const auto area = static_cast<int32_t>(cell.size());
    const int32_t target = std::max(2, static_cast<int32_t>(area * (0.45 + 0.3 * rng.Unit())));
    Vector2Int pos = d.start;
    FingerDir last = FingerDir::None;
    std::vector<int32_t> lengths;
    for (int32_t step = 0; step < area * 8 && open < target; ++step) {
        const FingerDir dir = kDirs[rng.Range(0, 3)];
        if (dir == last) continue;  // a slide never continues in its own direction
        const Vector2Int s = StepOf(dir);
        lengths.clear();
        for (int32_t j = 1;; ++j) {
            const Vector2Int c{pos.x + s.x * j, pos.y + s.y * j};
            if (!d.Inside(c) || cell[d.At(c)] == Kept) break;
            const Vector2Int beyond = c + s;
            if (!d.Inside(beyond) || cell[d.At(beyond)] != Open) lengths.push_back(j);
        }
        if (lengths.empty()) continue;
        const int32_t len = lengths[static_cast<size_t>(rng.Range(0, static_cast<int32_t>(lengths.size()) - 1))];
        for (int32_t j = 1; j <= len; ++j) {
            uint8_t& c = cell[d.At({pos.x + s.x * j, pos.y + s.y * j})];
            if (c == Closed) ++open;
            c = Open;
        }
        pos = {pos.x + s.x * len, pos.y + s.y * len};
        const Vector2Int beyond = pos + s;
        if (d.Inside(beyond)) cell[d.At(beyond)] = Kept;
        last = dir;
    }
    d.closed.resize(cell.size());
    for (size_t i = 0; i < cell.size(); ++i) d.closed[i] = cell[i] != Open;
    return d;
}

// The cells that some slide reachable from the start passes, and the number of cells
// where the block can come to rest.
struct Reach {
    std::vector<uint8_t> painted;
    int32_t stops = 0;
};

Reach Explore(const Draft& d) {
    Reach reach;
    reach.painted.assign(d.closed.size(), 0);
    std::vector<uint8_t> stop(d.closed.size(), 0);
    std::vector<Vector2Int> todo{d.start};
    stop[d.At(d.start)] = 1;
    reach.painted[d.At(d.start)] = 1;
    while (!todo.empty()) {
        const Vector2Int from = todo.back();
        todo.pop_back();
        ++reach.stops;
        for (FingerDir dir : kDirs) {
            const Vector2Int s = StepOf(dir);
            Vector2Int p = from;
            while (d.Inside(p + s) && !d.closed[d.At(p + s)]) {
                p = p + s;
                reach.painted[d.At(p)] = 1;
            }
            if (!stop[d.At(p)]) {
                stop[d.At(p)] = 1;
                todo.push_back(p);
            }
        }
    }
    return reach;
}

Draft Scatter(Rng& rng, int32_t w, int32_t h) {
    Draft d;
    d.w = w;
    d.h = h;
    d.closed.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    const double density = 0.12 + 0.23 * rng.Unit();
    for (uint8_t& c : d.closed) c = rng.Unit() < density;
    d.start = {rng.Range(0, w - 1), rng.Range(0, h - 1)};
    d.closed[d.At(d.start)] = 0;
    // Closing a cell changes the slides, so repeat until every free cell is paintable.
    for (;;) {
        const std::vector<uint8_t> painted = Explore(d).painted;
        bool changed = false;
        for (size_t i = 0; i < d.closed.size(); ++i) {
            if (!d.closed[i] && !painted[i]) {
                d.closed[i] = 1;
                changed = true;
            }
        }
        if (!changed) return d;
    }
}

struct Candidate {
    Level level;
    int32_t moves = 0;
    int32_t freeCells = 0;
    double score = 0.0;
    std::string key;
};

uint64_t CandidateSeed(uint64_t seed, int32_t level, int32_t attempt) {
    uint64_t x = seed;
    uint64_t a = Rng::SplitMix(x);
    x = a ^ (static_cast<uint64_t>(static_cast<uint32_t>(level)) << 32 | static_cast<uint32_t>(attempt));
    return Rng::SplitMix(x);
}

std::optional<Candidate> MakeCandidate(const GenerateOptions& o, uint64_t seed) {
    Rng rng(seed);
    const int32_t w = rng.Range(o.minSize.x, o.maxSize.x);
    const int32_t h = rng.Range(o.minSize.y, o.maxSize.y);
    Draft d = rng.Unit() < 0.6 ? Carve(rng, w, h) : Scatter(rng, w, h);
    d = Crop(d);
    if (d.w < o.minSize.x || d.h < o.minSize.y) return std::nullopt;

    Candidate c;
    c.level = ToLevel(d);
    for (uint8_t closed : d.closed) c.freeCells += closed ? 0 : 1;
    if (c.freeCells < 2) return std::nullopt;
    SolveLimits limits;
    limits.maxStates = o.maxSearchStates;
    const SolveResult result = SolveLevel(c.level, limits);
    if (result.status != SolveStatus::Solved) return std::nullopt;
    c.moves = static_cast<int32_t>(result.moves.size());
    if (c.moves < o.minMoves || (o.maxMoves > 0 && c.moves > o.maxMoves)) return std::nullopt;
    // Long solutions for the board's size; of two equally long ones, the level with more
    // places to stop offers more wrong turns. Nothing here depends on how the solver
    // searches, so a better solver makes the same levels from the same seed.
    const int32_t stops = Explore(d).stops;
    c.score = c.moves / std::sqrt(static_cast<double>(c.freeCells)) + 0.01 * stops / std::sqrt(static_cast<double>(c.freeCells));
    c.key = CanonicalKey(c.level);
    return c;
}

int32_t ThreadCount(const GenerateOptions& o) {
    if (o.threads > 0) return o.threads;
    const auto hw = static_cast<int32_t>(std::thread::hardware_concurrency());
    return std::clamp(hw, 1, 8);
}

// Runs MakeCandidate for attempts first..first+n-1 of one level, in parallel; the result
// is in attempt order whatever the threads do.
std::vector<std::optional<Candidate>> MakeBatch(const GenerateOptions& o, int32_t level, int32_t first, int32_t n) {
    std::vector<std::optional<Candidate>> out(static_cast<size_t>(n));
    const int32_t threads = std::min(ThreadCount(o), n);
    std::vector<std::exception_ptr> failures(static_cast<size_t>(threads));
    const auto work = [&](int32_t t) {
        try {
            for (int32_t i = t; i < n; i += threads) {
                out[static_cast<size_t>(i)] = MakeCandidate(o, CandidateSeed(o.seed, level, first + i));
            }
        } catch (...) {
            failures[static_cast<size_t>(t)] = std::current_exception();  // out of memory
        }
    };
    if (threads <= 1) {
        work(0);
        return out;
    }
    std::vector<std::thread> pool;
    for (int32_t t = 0; t < threads; ++t) pool.emplace_back(work, t);
    for (std::thread& th : pool) th.join();
    for (const std::exception_ptr& failure : failures) {
        if (failure) std::rethrow_exception(failure);
    }
    return out;
}

void CheckOptions(const GenerateOptions& o) {
    if (o.count < 1) throw GenerateError("the count must be at least 1");
    if (o.minSize.x < 1 || o.minSize.y < 1) throw GenerateError("the minimum size must be at least 1x1");
    if (o.maxSize.x < o.minSize.x || o.maxSize.y < o.minSize.y) {
        throw GenerateError("the maximum size is below the minimum size");
    }
    if (o.maxMoves > 0 && o.maxMoves < o.minMoves) throw GenerateError("the maximum moves are below the minimum moves");
    if (o.candidates < 1) throw GenerateError("at least one candidate per level is needed");
}

}  // namespace

std::string CanonicalKey(const Level& level) {
    if (FindLevelProblem(level)) return "unsound:" + std::to_string(level.x) + "x" + std::to_string(level.y);
    const int32_t w = level.x;
    const int32_t h = level.y;
    std::string grid(static_cast<size_t>(w) * static_cast<size_t>(h), '.');
    for (const CubeItem& cell : level.cubeItems) {
        static constexpr char kChars[] = {'.', '#', 'S', '+'};
        grid[static_cast<size_t>(cell.cubePos.y) * static_cast<size_t>(w) + static_cast<size_t>(cell.cubePos.x)] =
            kChars[static_cast<size_t>(cell.cubeType)];
    }
    std::string best;
    for (int32_t t = 0; t < 8; ++t) {
        const bool swap = t & 4;
        const int32_t tw = swap ? h : w;
        const int32_t th = swap ? w : h;
        std::string key = std::to_string(tw) + "x" + std::to_string(th) + ":";
        key.reserve(key.size() + grid.size());
        for (int32_t y = 0; y < th; ++y) {
            for (int32_t x = 0; x < tw; ++x) {
                int32_t sx = swap ? y : x;
                int32_t sy = swap ? x : y;
                if (t & 1) sx = w - 1 - sx;
                if (t & 2) sy = h - 1 - sy;
                key += grid[static_cast<size_t>(sy) * static_cast<size_t>(w) + static_cast<size_t>(sx)];
            }
        }
        if (best.empty() || key < best) best = std::move(key);
    }
    return best;
}

std::vector<GeneratedLevel> GenerateLevels(const GenerateOptions& options,
                                           const std::function<void(int32_t, int32_t)>& progress) {
    CheckOptions(options);
    std::set<std::string> seen;
    for (const Level& level : options.avoid) seen.insert(CanonicalKey(level));

    // Candidates that fail the options are not counted, so hopeless options must end:
    // give up on a level after this many attempts without a single usable candidate.
    const int32_t maxAttempts = std::max(4000, options.candidates * 200);
    std::vector<GeneratedLevel> out;
    for (int32_t k = 0; k < options.count; ++k) {
        // With both bounds given, the levels climb evenly from the least to the most
        // swipes: level k aims at its share of the range, and the score decides ties.
        const bool ramp = options.maxMoves > 0;
        const double target =
            options.minMoves + (options.maxMoves - options.minMoves) * (k + 0.5) / static_cast<double>(options.count);
        const auto better = [&](const Candidate& a, const Candidate& b) {
            if (ramp) {
                const double da = std::abs(a.moves - target), db = std::abs(b.moves - target);
                if (da != db) return da < db;
            }
            return a.score > b.score;
        };
        std::optional<Candidate> best;
        int32_t usable = 0;
        int32_t attempts = 0;
        while (usable < options.candidates && attempts < maxAttempts) {
            const int32_t batch = std::min(options.candidates, maxAttempts - attempts);
            for (std::optional<Candidate>& c : MakeBatch(options, k, attempts, batch)) {
                if (!c || seen.count(c->key)) continue;
                ++usable;
                if (!best || better(*c, *best)) best = std::move(c);
            }
            attempts += batch;
        }
        if (!best) {
            throw GenerateError("no level of " + std::to_string(options.minSize.x) + "x" + std::to_string(options.minSize.y) +
                                " to " + std::to_string(options.maxSize.x) + "x" + std::to_string(options.maxSize.y) +
                                " meets the options after " + std::to_string(attempts) + " attempts (level " +
                                std::to_string(k + 1) + ")");
        }
        seen.insert(best->key);
        out.push_back({std::move(best->level), best->moves, best->freeCells});
        if (progress) progress(k + 1, options.count);
    }
    std::stable_sort(out.begin(), out.end(), [](const GeneratedLevel& a, const GeneratedLevel& b) {
        if (a.moves != b.moves) return a.moves < b.moves;
        return a.freeCells < b.freeCells;
    });
    return out;
}

}  // namespace tumblo
