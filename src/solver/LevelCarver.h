#pragma once
// Boards made at random, shared by the level tool's generator and the daily level.
//
// - Carving: the grid starts all obstacles and the block slides from a random start in
//   random directions; each slide opens the cells it passes and keeps the cell beyond it
//   closed for good, so every earlier slide still ends where it did and the carving path
//   stays a solution of the finished board.
// - Scattering: random obstacles on an open grid, then every free cell that no slide from
//   the start can paint is closed, until none is left.
// Integers only, and PortableRng: a seed gives the same board on every host.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/FingerDir.h"
#include "core/Level.h"
#include "solver/PortableRng.h"

namespace tumblo {

// A grid being built: obstacle flags and the start.
struct Draft {
    int32_t w = 0;
    int32_t h = 0;
    std::vector<uint8_t> closed;  // 1: obstacle
    Vector2Int start;
    std::vector<FingerDir> path;  // carving only: swipes that solve the board

    bool Inside(Vector2Int p) const { return p.x >= 0 && p.x < w && p.y >= 0 && p.y < h; }
    size_t At(Vector2Int p) const { return static_cast<size_t>(p.y) * static_cast<size_t>(w) + static_cast<size_t>(p.x); }
    int32_t FreeCells() const;
};

// Opens cells until about `openPerMille` of the grid is open (or the slides run out).
Draft Carve(PortableRng& rng, int32_t w, int32_t h, int32_t openPerMille);
// Drops obstacles with a chance of `densityPerMille`, then closes what cannot be painted.
Draft Scatter(PortableRng& rng, int32_t w, int32_t h, int32_t densityPerMille);

// Closes every free cell that no slide from the start paints, until none is left.
void CloseUnpaintable(Draft& d);

// A neighbour of the board for a search over boards: one obstacle that touches a tile
// opened, or one tile closed, then what cannot be painted closed and the border cropped.
Draft Reshape(const Draft& d, PortableRng& rng);

// Rows and columns of obstacles along the border only waste board: the grid edge stops
// the block just as they do. Cuts them off.
Draft Crop(const Draft& d);

// Every cell listed row by row from (0, 0): the start Origin, obstacles, the rest None.
Level ToLevel(const Draft& d);

// The cells that some slide reachable from the start passes, and the number of cells
// where the block can come to rest.
struct DraftReach {
    std::vector<uint8_t> painted;
    int32_t stops = 0;
};
DraftReach Explore(const Draft& d);

}  // namespace tumblo
