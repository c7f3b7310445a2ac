/*
 * Keeps a checked level as two flat arrays, obstacles and cells to paint, and plays slides on
 * them. The board stays fixed during play: StartPlay hands out a separate Play, which Move changes
 * and Solved reads. Both constructors validate before Fill, which writes by cell index without a
 * bounds check.
 */
#include "solver/SlideBoard.h"

#include <stdexcept>

#include "solver/LevelValidator.h"

namespace tumblo {

Vector2Int StepOf(FingerDir dir) { return FingerDirStep(dir); }

SlideBoard::SlideBoard(const Level& level) {
    if (auto problem = FindLevelProblem(level)) throw std::invalid_argument(*problem);
    width_ = level.x;
    height_ = level.y;
    Fill(level.cubeItems);
}

SlideBoard::SlideBoard(const std::vector<CubeItem>& cells, int32_t width, int32_t height, Vector2Int block) {
    if (auto problem = FindLevelProblem(width, height, cells)) throw std::invalid_argument(*problem);
    width_ = width;
    height_ = height;
    Fill(cells);
    // Bounds come first because IsObstacle does not check them: at width 5, (5,0) would read index
    // 5, the cell (0,1).
    if (block.x < 0 || block.x >= width_ || block.y < 0 || block.y >= height_) {
        throw std::invalid_argument("the block at " + CellText(block) + " stands outside the grid");
    }
    if (IsObstacle(block)) throw std::invalid_argument("the block at " + CellText(block) + " stands on an obstacle");
    // Replaces the Origin cell that Fill stored.
    start_ = block;
}

void SlideBoard::Fill(const std::vector<CubeItem>& cells) {
    const size_t area = static_cast<size_t>(width_) * static_cast<size_t>(height_);
    obstacle_.assign(area, 0);
    needsPaint_.assign(area, 0);
    for (const CubeItem& cell : cells) {
        const auto index = static_cast<size_t>(Index(cell.cubePos));
        obstacle_[index] = cell.cubeType == CubeType::Obstacle;
        needsPaint_[index] = cell.cubeType == CubeType::None;
        if (cell.cubeType == CubeType::Origin) start_ = cell.cubePos;
    }
}

Vector2Int SlideBoard::SlideEnd(Vector2Int from, FingerDir dir) const {
    const Vector2Int step = StepOf(dir);
    // With a zero step the loop below would never leave a free cell.
    if (step == Vector2Int{}) return from;
    Vector2Int p = from;
    for (;;) {
        const Vector2Int next = p + step;
        if (next.x < 0 || next.x >= width_ || next.y < 0 || next.y >= height_ || IsObstacle(next)) return p;
        p = next;
    }
}

SlideBoard::Play SlideBoard::StartPlay() const {
    Play play;
    play.block = start_;
    play.painted.resize(needsPaint_.size());
    // Obstacles and the origin start as 1, so Solved can test every entry without asking for its
    // type.
    for (size_t i = 0; i < needsPaint_.size(); ++i) play.painted[i] = needsPaint_[i] ? 0 : 1;
    return play;
}

Vector2Int SlideBoard::Move(Play& play, FingerDir dir) const {
    const Vector2Int from = play.block;
    const Vector2Int to = SlideEnd(from, dir);
    if (to == from) return {0, 0};  // a zero move paints nothing, as in the game
    const Vector2Int step = StepOf(dir);
    // The end test follows the painting, so both ends are included: (1,0) to (4,0) paints four
    // cells and returns (3,0).
    for (Vector2Int p = from;; p = p + step) {
        play.painted[static_cast<size_t>(Index(p))] = 1;
        if (p == to) break;
    }
    play.block = to;
    return to - from;
}

bool SlideBoard::Solved(const Play& play) const {
    for (uint8_t painted : play.painted) {
        if (!painted) return false;
    }
    return true;
}

}  // namespace tumblo
