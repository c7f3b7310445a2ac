/*
 * Makes random boards as Drafts and turns them into Levels. Carve digs a board out of solid
 * obstacles; Scatter strews obstacles and, like Reshape, leaves CloseUnpaintable to remove what
 * Explore's flood of slides cannot paint. Carve and Scatter keep the size asked for, so a caller
 * that wants the border trimmed calls Crop, as the daily level does. Each random choice comes from
 * the caller's generator: adding, dropping or reordering a draw changes the board a seed gives.
 */
#include "solver/LevelCarver.h"

#include <algorithm>

#include "solver/SlideBoard.h"

namespace tumblo {

int32_t Draft::FreeCells() const {
    int32_t free = 0;
    for (uint8_t c : closed) free += c ? 0 : 1;
    return free;
}

Draft Carve(PortableRng& rng, int32_t w, int32_t h, int32_t openPerMille) {
    enum : uint8_t { Closed = 0, Open = 1, Kept = 2 };  // Kept: stops an earlier slide
    Draft d;
    d.w = w;
    d.h = h;
    std::vector<uint8_t> cell(static_cast<size_t>(w) * static_cast<size_t>(h), Closed);
    // Braces evaluate left to right, so x is drawn before y on every compiler; function arguments
    // would not promise that order.
    d.start = {rng.Range(0, w - 1), rng.Range(0, h - 1)};
    cell[d.At(d.start)] = Open;
    int32_t open = 1;
    const auto area = static_cast<int32_t>(cell.size());
    // At least 2, so that one slide is tried even at a tiny share. A 5x6 grid at 650 gives 30 *
    // 650 / 1000 = 19; the last slide may overshoot it.
    const int32_t target = std::max<int32_t>(2, static_cast<int32_t>(int64_t{area} * openPerMille / 1000));
    Vector2Int pos = d.start;
    FingerDir last = FingerDir::None;
    std::vector<int32_t> lengths;
    // Skipped draws use up steps too, so a walk that is boxed in still ends, perhaps below the
    // target.
    for (int32_t step = 0; step < area * 8 && open < target; ++step) {
        const FingerDir dir = static_cast<FingerDir>(rng.Range(0, 3));
        if (dir == last) continue;  // a slide never continues in its own direction
        const Vector2Int s = StepOf(dir);
        // The lengths this slide may take: it must end before a cell that is not open (or
        // the edge), which then stays closed for good.
        lengths.clear();
        // Runs on through closed and open cells alike up to the edge or a Kept cell. In a row of
        // five, sliding right from x = 0 with only x = 2 open ahead, length 1 is refused because
        // the block would run on into x = 2, and 2, 3 and 4 are allowed.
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
        // The chosen length guarantees this cell is not open, so marking it never shuts a cell an
        // earlier slide used.
        if (d.Inside(beyond)) cell[d.At(beyond)] = Kept;
        d.path.push_back(dir);
        last = dir;
    }
    d.closed.resize(cell.size());
    for (size_t i = 0; i < cell.size(); ++i) d.closed[i] = cell[i] != Open;
    return d;
}

// A cell is marked as a stop when it is pushed, so each one is expanded once and the search ends.
// The start counts as a stop and as painted, even if no slide comes back to it.
DraftReach Explore(const Draft& d) {
    DraftReach reach;
    reach.painted.assign(d.closed.size(), 0);
    std::vector<uint8_t> stop(d.closed.size(), 0);
    std::vector<Vector2Int> todo{d.start};
    stop[d.At(d.start)] = 1;
    reach.painted[d.At(d.start)] = 1;
    while (!todo.empty()) {
        const Vector2Int from = todo.back();
        todo.pop_back();
        ++reach.stops;
        for (int32_t k = 0; k < 4; ++k) {
            const Vector2Int s = StepOf(static_cast<FingerDir>(k));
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

Draft Scatter(PortableRng& rng, int32_t w, int32_t h, int32_t densityPerMille) {
    Draft d;
    d.w = w;
    d.h = h;
    d.closed.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    for (uint8_t& c : d.closed) c = rng.Chance(densityPerMille);
    d.start = {rng.Range(0, w - 1), rng.Range(0, h - 1)};
    // The draw above may have put an obstacle on the start.
    d.closed[d.At(d.start)] = 0;
    CloseUnpaintable(d);
    return d;
}

void CloseUnpaintable(Draft& d) {
    // Closing a cell changes the slides, so repeat until every free cell is paintable.
    for (;;) {
        // The start is painted in each pass, so it stays free and Crop has an open cell to find.
        const std::vector<uint8_t> painted = Explore(d).painted;
        bool changed = false;
        for (size_t i = 0; i < d.closed.size(); ++i) {
            if (!d.closed[i] && !painted[i]) {
                d.closed[i] = 1;
                changed = true;
            }
        }
        if (!changed) return;
    }
}

Draft Reshape(const Draft& d, PortableRng& rng) {
    Draft out = d;
    out.path.clear();  // the carving path may no longer solve it
    // If all 16 picks hit the start or enclosed obstacles, no cell is flipped.
    for (int32_t tries = 0; tries < 16; ++tries) {
        const Vector2Int p{rng.Range(0, d.w - 1), rng.Range(0, d.h - 1)};
        if (p == d.start) continue;
        // An obstacle opened where it touches the board, or a tile closed.
        uint8_t& c = out.closed[out.At(p)];
        if (c) {
            bool touches = false;
            for (FingerDir dir : {FingerDir::Up, FingerDir::Down, FingerDir::Left, FingerDir::Right}) {
                const Vector2Int n = p + StepOf(dir);
                touches = touches || (out.Inside(n) && !out.closed[out.At(n)]);
            }
            // Slides follow the axes, so a cell without a free side neighbour could not be entered
            // and would only be closed again below.
            if (!touches) continue;
        }
        c = !c;
        break;
    }
    CloseUnpaintable(out);
    return Crop(out);
}

// Needs at least one open cell. With open cells in columns 1 to 5 of 7, the width becomes 5 - 1 +
// 1 = 5 and a start at x = 3 moves to x = 2. The path holds directions, not positions, so it is
// copied unchanged.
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
    out.path = d.path;
    return out;
}

Level ToLevel(const Draft& d) {
    Level level;
    level.x = d.w;
    level.y = d.h;
    level.cubeItems.reserve(d.closed.size());
    for (int32_t y = 0; y < d.h; ++y) {
        for (int32_t x = 0; x < d.w; ++x) {
            const Vector2Int p{x, y};
            // The start is tested first, so it becomes Origin whatever its flag says.
            const CubeType type = p == d.start ? CubeType::Origin : d.closed[d.At(p)] ? CubeType::Obstacle : CubeType::None;
            level.cubeItems.emplace_back(p, type);
        }
    }
    return level;
}

}  // namespace tumblo
