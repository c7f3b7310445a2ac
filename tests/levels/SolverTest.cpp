/*
 * Tests SolveLevel against a slow search that knows nothing of the solver and plays PlayLogic
 * itself. Solutions are checked twice: their length against that reference or the generator's own
 * count, and their swipes by replay. Random small boards give breadth, drawn boards fix known
 * answers and reasons, and generated larger ones reach sizes where the plain search is not used.
 * The rest covers the state limit, unsound input and the text form of moves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <random>

#include "core/PlayLogic.h"
#include "levels/LevelGenerator.h"
#include "levels/LevelSolver.h"
#include "levels/SlideBoard.h"
#include "LevelBuilders.h"

namespace tumblo {
namespace {

using testing::Drawn;
using testing::RandomLevel;

constexpr FingerDir kDirs[4] = {FingerDir::Up, FingerDir::Down, FingerDir::Left, FingerDir::Right};

PlayLogic Start(const Level& level) {
    PlayLogic logic;
    logic.SetMapState(level.cubeItems, level.x, level.y);
    return logic;
}

// A state is the block's cell plus one digit per cell type. The digits follow the order of
// MapState, so keys can be compared within one level but not between levels.
std::string Key(const PlayLogic& logic) {
    std::string key = std::to_string(logic.TrfVec.x) + "," + std::to_string(logic.TrfVec.y) + ":";
    for (const CubeItem& cell : logic.MapState) key += static_cast<char>('0' + static_cast<int>(cell.cubeType));
    return key;
}

// The reference: a plain breadth-first search over the game's own rules. -1: unsolvable.
int32_t ShortestOnPlayLogic(const Level& level) {
    PlayLogic first = Start(level);
    if (first.GameSuccess()) return 0;
    std::map<std::string, int32_t> depth{{Key(first), 0}};
    // States leave the queue in order of depth, so the first win found is a shortest one. Whole
    // PlayLogic objects are queued, and the search needs a copy to be independent of the one it
    // was made from.
    std::deque<PlayLogic> queue{first};
    while (!queue.empty()) {
        const PlayLogic at = queue.front();
        queue.pop_front();
        const int32_t d = depth[Key(at)];
        for (FingerDir dir : kDirs) {
            PlayLogic next = at;
            next.Move(dir);
            if (next.GameSuccess()) return d + 1;
            // emplace succeeds just for a new key, which also drops swipes that change nothing, as
            // their key is already known. Since a state enters the map before the queue, the depth
            // lookup above always finds it.
            if (depth.emplace(Key(next), d + 1).second) queue.push_back(next);
        }
    }
    return -1;
}

// The checks before each swipe catch a solution that runs on after the win; an empty solution is
// held to the final check alone, so the level must be solved from the start.
void ExpectReplaySolves(const Level& level, const std::vector<FingerDir>& moves) {
    PlayLogic logic = Start(level);
    for (FingerDir dir : moves) {
        EXPECT_FALSE(logic.GameSuccess()) << "solved before the last move";
        EXPECT_NE(logic.Move(dir), Vector2Int(0, 0)) << "a solution never wastes a swipe";
    }
    EXPECT_TRUE(logic.GameSuccess());
}

TEST(LevelSolver, ShortestAgreesWithPlainSearchOnPlayLogic) {
    std::mt19937 rng(20240601);
    int solvable = 0, unsolvable = 0;
    for (int i = 0; i < 500; ++i) {
        const int32_t w = 1 + static_cast<int32_t>(rng() % 5);
        const int32_t h = 1 + static_cast<int32_t>(rng() % 5);
        // Density takes the values 0.1, 0.2, 0.3 and 0.4 in turn; the denser boards help to supply
        // the unsolvable levels counted at the end.
        const Level level = RandomLevel(rng, w, h, 0.1 + 0.3 * (i % 4) / 3.0);
        const int32_t expected = ShortestOnPlayLogic(level);
        const SolveResult result = SolveLevel(level);
        if (expected < 0) {
            ++unsolvable;
            EXPECT_EQ(result.status, SolveStatus::Unsolvable) << "level " << i;
            // An unsolvable level has no moves to compare or replay.
            continue;
        }
        ++solvable;
        ASSERT_EQ(result.status, SolveStatus::Solved) << "level " << i;
        EXPECT_EQ(static_cast<int32_t>(result.moves.size()), expected) << "level " << i;
        ExpectReplaySolves(level, result.moves);
    }
    // The sample must exercise both answers.
    EXPECT_GT(solvable, 100);
    EXPECT_GT(unsolvable, 50);
}

TEST(LevelSolver, HandMadeLevels) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        SolveStatus status;
        int32_t moves;
    };
    // "around the corner" takes four swipes: right stops at (1,0) before the obstacle, up reaches
    // (1,1), then right and left paint the two ends of the top row. moves is not read for
    // unsolvable cases, where the reference must give -1.
    const Case cases[] = {
        {"one swipe", {"S..."}, SolveStatus::Solved, 1},
        {"around the corner", {"...", "S.#"}, SolveStatus::Solved, 4},
        {"already solved", {"S+#", "++#"}, SolveStatus::Solved, 0},
        // The bottom-right cell lies on no line the block can slide along.
        {"unpaintable cell", {"S.#", "#.#", "##."}, SolveStatus::Unsolvable, 0},
        // Every cell can be painted, but once the block leaves the middle of either row
        // sideways it never stands in the middle column again: one row stays unpainted.
        {"one-way rows", {".S.", "#.#", "..."}, SolveStatus::Unsolvable, 0},
    };
    for (const Case& c : cases) {
        const Level level = Drawn(c.rows);
        const SolveResult result = SolveLevel(level);
        EXPECT_EQ(result.status, c.status) << c.name;
        EXPECT_EQ(ShortestOnPlayLogic(level), c.status == SolveStatus::Solved ? c.moves : -1) << c.name;
        if (c.status == SolveStatus::Solved) {
            EXPECT_EQ(static_cast<int32_t>(result.moves.size()), c.moves) << c.name;
            ExpectReplaySolves(level, result.moves);
        }
    }
    EXPECT_EQ(SolveLevel(Drawn({"S..."})).moves, std::vector<FingerDir>{FingerDir::Right});
    // The last row drawn is y = 0, so the bottom-right cell is (2,0). A cell that no slide reaches
    // is named in the reason.
    EXPECT_EQ(SolveLevel(Drawn({"S.#", "#.#", "##."})).reason, "no slide paints cell (2,0)");
    EXPECT_EQ(SolveLevel(Drawn({".S.", "#.#", "..."})).reason, "");  // found by exhausting the search
}

TEST(LevelSolver, LargeBoardsReplayOnPlayLogic) {
    // Generated boards have long solutions and packed states that span several words.
    GenerateOptions options;
    options.count = 4;
    options.seed = 8;
    options.minSize = {9, 8};
    options.maxSize = {11, 10};
    options.candidates = 2;
    for (const GeneratedLevel& g : GenerateLevels(options)) {
        const SolveResult result = SolveLevel(g.level);
        ASSERT_EQ(result.status, SolveStatus::Solved);
        // The count stored by the generator must equal what a fresh solve finds.
        EXPECT_EQ(static_cast<int32_t>(result.moves.size()), g.moves);
        ExpectReplaySolves(g.level, result.moves);
    }
}

TEST(LevelSolver, GivesUpAtTheStateLimitWithoutClaimingUnsolvable) {
    const Level level = Drawn({".#...#", "...###", "..S..#", "#.....", "..###."});
    SolveLimits limits;
    // Five states are too few for this board. The same level solved under the default limits, at
    // the end, shows that the limit alone caused the earlier result.
    limits.maxStates = 5;
    const SolveResult result = SolveLevel(level, limits);
    EXPECT_EQ(result.status, SolveStatus::GaveUp);
    EXPECT_NE(result.reason.find("gave up"), std::string::npos);
    EXPECT_EQ(SolveLevel(level).status, SolveStatus::Solved);
}

TEST(LevelSolver, RejectsAnUnsoundLevel) {
    Level level = Drawn({"S.."});
    // Cell (1,0) is now listed twice, four entries for a 3x1 grid; SolveLevel must throw instead
    // of returning a status.
    level.cubeItems.emplace_back(Vector2Int(1, 0), CubeType::None);
    EXPECT_THROW(SolveLevel(level), std::invalid_argument);
}

TEST(LevelSolver, MovesText) {
    // No moves give an empty text, and words are parted by single spaces with none at the end.
    EXPECT_EQ(MovesText({}), "");
    EXPECT_EQ(MovesText({FingerDir::Up, FingerDir::Down, FingerDir::Left, FingerDir::Right}), "up down left right");
}

}  // namespace
}  // namespace tumblo
