#pragma once
// The slide rules on a grid array instead of the cell list: the same end cells and the
// same paint as PlayLogic for a sound level (FindLevelProblem), at the cost of one step
// per cell passed instead of a scan of the whole list. The solver and the generators run
// millions of slides, so they use this model; a test replays random levels on both.
#include <cstdint>
#include <vector>

#include "core/CubeItem.h"
#include "core/FingerDir.h"
#include "core/Level.h"

namespace tumblo {

class SlideBoard {
public:
    // The level at its start: the block on the Origin cell, nothing painted but what the
    // level lists painted. Throws std::invalid_argument with the reason when the level is
    // not sound.
    explicit SlideBoard(const Level& level);

    // The board as it stands in play: the cells with the types the rules have given them
    // (PlayLogic::MapState: None still to paint, Moved painted) and the block's cell
    // (PlayLogic::TrfVec). Throws std::invalid_argument when the cells are not a sound
    // level or the block stands outside the grid or on an obstacle.
    SlideBoard(const std::vector<CubeItem>& cells, int32_t width, int32_t height, Vector2Int block);

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    // Where the block stands: the Origin cell, or the block given.
    Vector2Int Start() const { return start_; }
    int32_t Index(Vector2Int p) const { return p.y * width_ + p.x; }
    Vector2Int PosOf(int32_t index) const { return {index % width_, index / width_}; }
    int32_t Area() const { return width_ * height_; }

    bool IsObstacle(Vector2Int p) const { return obstacle_[static_cast<size_t>(Index(p))] != 0; }
    // A free cell that is still unpainted (type None): it must be painted.
    bool NeedsPaint(Vector2Int p) const { return needsPaint_[static_cast<size_t>(Index(p))] != 0; }

    // Where the block standing on `from` stops when it slides in `dir` (the grid edge or
    // the cell before the first obstacle); `from` itself for None and unknown values.
    Vector2Int SlideEnd(Vector2Int from, FingerDir dir) const;

    // The block and the paint of one play-through, as the map state records them.
    struct Play {
        Vector2Int block;
        std::vector<uint8_t> painted;  // per cell index: 1 once the cell needs no paint
    };
    Play StartPlay() const;
    // Slides and paints both end cells and every cell between; returns end minus start.
    Vector2Int Move(Play& play, FingerDir dir) const;
    bool Solved(const Play& play) const;

private:
    void Fill(const std::vector<CubeItem>& cells);

    int32_t width_ = 0;
    int32_t height_ = 0;
    Vector2Int start_;
    std::vector<uint8_t> obstacle_;
    std::vector<uint8_t> needsPaint_;
};

// The unit step of a direction: Up is +y, Right is +x; (0, 0) for None.
Vector2Int StepOf(FingerDir dir);

}  // namespace tumblo
