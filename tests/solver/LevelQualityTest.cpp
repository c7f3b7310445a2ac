// The quality figures against a plain walk over the game's own rules.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <random>

#include "core/PlayLogic.h"
#include "solver/BoardGrid.h"
#include "solver/LevelQuality.h"
#include "solver/SlideBoard.h"
#include "support/Boards.h"

namespace tumblo::test {
namespace {

// Checks the level analysis against answers worked out the slow way on PlayLogic. Explore lists
// the states a level can reach and the fewest swipes to a win from each; CountWins and
// CountTrapsAndDecisions build on the same rules to count solutions and judge the swipes along
// shortest solutions. Random boards compare these with AnalyseLevel, and a played-out random
// player checks the two probabilities. Hand-drawn boards then fix known answers for the analysis,
// its state bound, the solid-mass figures and the grid distance.
constexpr FingerDir kDirs[4] = {FingerDir::Up, FingerDir::Down, FingerDir::Left, FingerDir::Right};

// The block's position and the type of each cell in MapState order. Two keys are comparable only
// when both states come from the same level, since the order of the cells is part of the string.
std::string Key(const PlayLogic& logic) {
    std::string key = std::to_string(logic.TrfVec.x) + "," + std::to_string(logic.TrfVec.y) + ":";
    for (const CubeItem& cell : logic.MapState) key += static_cast<char>('0' + static_cast<int>(cell.cubeType));
    return key;
}

// Callers only compare this count between two states of one board, which gives what a swipe newly
// paints.
int32_t Painted(const PlayLogic& logic) {
    int32_t n = 0;
    for (const CubeItem& cell : logic.MapState) n += cell.cubeType == CubeType::Moved;
    return n;
}

// Every state reachable on PlayLogic (a won board ends the game), with the fewest swipes
// to a win from each (-1: none), found by brute force.
struct Reference {
    // Both maps have the same keys once Explore returns. ToWin uses at(), so asking about a state
    // that was never reached throws instead of passing for a dead end.
    std::map<std::string, PlayLogic> states;
    std::map<std::string, int32_t> toWin;
    int32_t ToWin(const PlayLogic& logic) const { return toWin.at(Key(logic)); }
};

// Works in two passes: the first collects states, the second fills in distances. The stack visits
// states in no useful order, so no depth can be read off the first pass.
Reference Explore(const Level& level) {
    Reference ref;
    PlayLogic start;
    start.SetMapState(level.cubeItems, level.x, level.y);
    std::vector<PlayLogic> todo{start};
    ref.states.emplace(Key(start), start);
    while (!todo.empty()) {
        PlayLogic at = todo.back();
        todo.pop_back();
        if (at.GameSuccess()) continue;
        for (FingerDir dir : kDirs) {
            PlayLogic next = at;
            // A swipe that does not move the block leads nowhere new and is not counted as a swipe
            // in any of the reference figures.
            if (next.Move(dir) == Vector2Int(0, 0)) continue;
            if (ref.states.emplace(Key(next), next).second) todo.push_back(next);
        }
    }
    for (const auto& [key, logic] : ref.states) ref.toWin[key] = logic.GameSuccess() ? 0 : -1;
    // Distances spread backwards from the won states until a whole pass changes nothing. If A wins
    // in one swipe and B can only go to A, A becomes 1 and B becomes 2, in the same pass or a
    // later one depending on key order. States still at -1 at the end are dead ends.
    for (bool changed = true; changed;) {
        changed = false;
        for (const auto& [key, logic] : ref.states) {
            if (logic.GameSuccess()) continue;
            for (FingerDir dir : kDirs) {
                PlayLogic next = logic;
                if (next.Move(dir) == Vector2Int(0, 0)) continue;
                const int32_t after = ref.toWin[Key(next)];
                int32_t& here = ref.toWin[key];
                // A later pass may find a shorter way, so a value already set can still drop.
                // Values never rise, which is why the loop ends.
                if (after >= 0 && (here < 0 || after + 1 < here)) here = after + 1, changed = true;
            }
        }
    }
    return ref;
}

// The number of swipe sequences of exactly `left` swipes that win from `logic`.
int32_t CountWins(const PlayLogic& logic, int32_t left) {
    // A win with swipes left over counts as 0, because the game is over before the sequence is
    // used up.
    if (logic.GameSuccess()) return left == 0 ? 1 : 0;
    if (left == 0) return 0;
    int32_t n = 0;
    for (FingerDir dir : kDirs) {
        PlayLogic next = logic;
        if (next.Move(dir) == Vector2Int(0, 0)) continue;
        n += CountWins(next, left - 1);
    }
    return n;
}

// States on a shortest solution, with what the swipes from each do.
void CountTrapsAndDecisions(const Reference& ref, int32_t par, const Level& level, int32_t& traps, int32_t& decisions) {
    traps = decisions = 0;
    PlayLogic start;
    start.SetMapState(level.cubeItems, level.x, level.y);
    std::map<std::string, int32_t> depth{{Key(start), 0}};
    std::vector<PlayLogic> layer{start};
    for (int32_t d = 0; !layer.empty(); ++d) {
        std::vector<PlayLogic> next;
        for (const PlayLogic& at : layer) {
            if (at.GameSuccess()) continue;
            const bool onShortest = ref.ToWin(at) >= 0 && d + ref.ToWin(at) == par;
            int32_t best = -1, trap = -1, live = 0;
            for (FingerDir dir : kDirs) {
                PlayLogic after = at;
                if (after.Move(dir) == Vector2Int(0, 0)) continue;
                const int32_t paint = Painted(after) - Painted(at);
                const int32_t toWin = ref.ToWin(after);
                if (toWin < 0) trap = std::max(trap, paint);
                else ++live;
                // This test must come before the emplace below, which would make every state look
                // already seen. Only a swipe that first discovers its state can raise best; if
                // there is none, best stays at -1.
                if (toWin >= 0 && toWin + 1 == ref.ToWin(at) && !depth.count(Key(after))) best = std::max(best, paint);
                if (depth.emplace(Key(after), d + 1).second) next.push_back(after);
            }
            if (!onShortest) continue;
            // A decision is a state where two or more swipes keep the board winnable.
            decisions += live >= 2;
            // A trap is a state where some losing swipe paints at least as much as the best
            // winning one. With trap 2 and best 2 it counts; with trap 1 and best 2 it does not.
            traps += trap >= 0 && trap >= best;
        }
        layer = std::move(next);
    }
}

// The figures that have an exact brute-force answer, on random small boards.
TEST(LevelQuality, AgreesWithAPlainWalkOnPlayLogic) {
    std::mt19937 rng(20260101);
    int solvable = 0, withDeadEnds = 0, withTraps = 0;
    for (int i = 0; i < 300; ++i) {
        const int32_t w = 2 + static_cast<int32_t>(rng() % 4);
        const int32_t h = 2 + static_cast<int32_t>(rng() % 3);
        // The density cycles through 0.15, 0.25 and 0.35 as i % 3 goes 0, 1, 2.
        const Level level = RandomLevel(rng, w, h, 0.15 + 0.2 * (i % 3) / 2.0);
        const Reference ref = Explore(level);
        const LevelQuality q = AnalyseLevel(level);
        ASSERT_TRUE(q.complete) << i;
        EXPECT_EQ(q.states, ref.states.size()) << i;
        size_t dead = 0;
        for (const auto& [key, toWin] : ref.toWin) dead += toWin < 0;
        EXPECT_EQ(q.deadStates, dead) << i;
        PlayLogic start;
        start.SetMapState(level.cubeItems, level.x, level.y);
        const int32_t par = ref.ToWin(start);
        EXPECT_EQ(q.solvable, par >= 0) << i;
        // Par, solutions, traps and decisions are compared only on solvable boards; on the others
        // the random player must be certain to get stuck.
        if (par < 0) {
            EXPECT_EQ(q.stuck, 1.0) << i;
            continue;
        }
        ++solvable;
        withDeadEnds += dead > 0;
        EXPECT_EQ(q.par, par) << i;
        // CountWins tries up to four swipes at each step, so its cost grows steeply with par; at 9
        // that is at most 4^9 = 262,144 sequences.
        if (par <= 9) {
            EXPECT_EQ(q.solutions, std::min(CountWins(start, par), kSolutionCap)) << i;
        }
        int32_t traps = 0, decisions = 0;
        CountTrapsAndDecisions(ref, par, level, traps, decisions);
        EXPECT_EQ(q.traps, traps) << i;
        EXPECT_EQ(q.decisions, decisions) << i;
        withTraps += traps > 0;
    }
    // These floors keep the test from passing on a sample that hardly contains the cases it is
    // meant to compare.
    EXPECT_GT(solvable, 100);
    EXPECT_GT(withDeadEnds, 15);
    EXPECT_GT(withTraps, 5);
}

// The random player's chances, against the same player played out many times on the
// game's rules (a fixed seed; 20,000 walks put both figures within about 1 %).
TEST(LevelQuality, TheRandomPlayerMatchesPlayedOutWalks) {
    const Level level = Drawn({"...", "S..", ".#.", "..."});
    const LevelQuality q = AnalyseLevel(level);
    ASSERT_TRUE(q.solvable);
    const Reference ref = Explore(level);
    std::mt19937 rng(7);
    constexpr int kWalks = 20000;
    int twoStars = 0, stuck = 0;
    for (int walk = 0; walk < kWalks; ++walk) {
        PlayLogic logic;
        logic.SetMapState(level.cubeItems, level.x, level.y);
        for (int32_t swipes = 1;; ++swipes) {
            std::vector<PlayLogic> painting, moving;
            for (FingerDir dir : kDirs) {
                PlayLogic next = logic;
                if (next.Move(dir) == Vector2Int(0, 0)) continue;
                (Painted(next) > Painted(logic) ? painting : moving).push_back(next);
            }
            // The player picks evenly among the swipes that paint something, and falls back on
            // plain moves only when none does.
            const std::vector<PlayLogic>& choice = painting.empty() ? moving : painting;
            logic = choice[rng() % choice.size()];
            if (logic.GameSuccess()) {
                // Integer division: with a par of 5 the limit is 5 + 2 = 7 swipes. A win after
                // more than that counts for neither figure.
                twoStars += swipes <= q.par + q.par / 2;
                break;
            }
            // Ending the walk here also keeps choice from being empty in the next round, since a
            // state that can still be won has at least one swipe that moves.
            if (ref.ToWin(logic) < 0) {
                ++stuck;
                break;
            }
        }
    }
    EXPECT_GT(q.stuck, 0.05);
    EXPECT_GT(q.twoStars, 0.05);
    EXPECT_NEAR(q.stuck, static_cast<double>(stuck) / kWalks, 0.02);
    EXPECT_NEAR(q.twoStars, static_cast<double>(twoStars) / kWalks, 0.02);
}

TEST(LevelQuality, HandMadeBoards) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        int32_t par, traps, solutions;
        bool deadEnds;
        // A negative value means the figure is not checked for this board.
        double twoStars;
    };
    const Case cases[] = {
        {"one swipe", {"S..."}, 1, 0, 1, false, 1.0},
        // Level 4 of the game: up or down first leaves a tile that can never be painted,
        // and up paints as much as right does.
        {"a wrong first swipe", {"...", "S..", ".#.", "..."}, 5, 1, 1, true, -1},
        {"two ways round", {".#.", "...", ".S."}, 6, 1, 2, true, -1},
    };
    for (const Case& c : cases) {
        const LevelQuality q = AnalyseLevel(Drawn(c.rows));
        ASSERT_TRUE(q.complete) << c.name;
        EXPECT_EQ(q.par, c.par) << c.name;
        EXPECT_EQ(q.traps, c.traps) << c.name;
        EXPECT_EQ(q.solutions, c.solutions) << c.name;
        EXPECT_EQ(q.deadStates > 0, c.deadEnds) << c.name;
        if (c.twoStars >= 0) {
            EXPECT_DOUBLE_EQ(q.twoStars, c.twoStars) << c.name;
        }
    }
}

// The walk stops at its bound and says so; nothing else is claimed.
TEST(LevelQuality, ReportsTheBoundItHits) {
    QualityLimits limits;
    limits.maxStates = 50;
    const LevelQuality q = AnalyseLevel(Drawn({"......", ".#..#.", "...#..", "#.....", "..#..#", "S....."}), limits);
    EXPECT_FALSE(q.complete);
    EXPECT_GE(q.states, 50u);
    EXPECT_FALSE(q.solvable);
    // Two start cells make the board unsound, which throws instead of giving an incomplete result.
    EXPECT_THROW(AnalyseLevel(Drawn({"S#", "S."})), std::invalid_argument);
}

// An obstacle counts as wasted when none of its eight neighbours is free or the start. Wasted
// cells form one mass only where they share a side, so two 2x2 blocks meeting at a corner give 8
// wasted cells but a largest mass of 4.
TEST(LevelQuality, WastedAreaCountsObstaclesThatTouchNoFreeTile) {
    struct Case {
        std::vector<std::string> rows;
        int32_t wasted;  // cells
        int32_t mass;    // cells of the largest solid mass
    };
    const Case cases[] = {
        {{"S..."}, 0, 0},
        {{"####", "####", "S..."}, 4, 4},     // the top row touches nothing
        {{"###", "#.#", "#S#"}, 0, 0},        // every wall touches a tile, corners included
        {{"#####", "#####", "#####", "S...."}, 10, 10},
        {{"###.###", "###.###", "###.###", "S......"}, 8, 4},  // two masses of 2x2
        {{"###.", "####", "####", "S###"}, 8, 4},              // two joined corner-on only: apart
    };
    for (const Case& c : cases) {
        const Level level = Drawn(c.rows);
        // The share is taken over the whole grid, obstacles included: 4 wasted cells on the 4 x 3
        // board give 4/12.
        EXPECT_DOUBLE_EQ(WastedArea(level), static_cast<double>(c.wasted) / (level.x * level.y)) << c.rows.front();
        EXPECT_EQ(LargestSolidMass(level), c.mass) << c.rows.front();
    }
}

// The distance is the number of differing cells under the turn or mirror image that fits best. An
// obstacle moved elsewhere therefore costs 2, one for the cell it left and one for the cell it
// took. A 4 x 3 and a 4 x 4 board cannot be laid over each other and give -1.
TEST(BoardGrid, DistanceUnderTheEightSymmetries) {
    const BoardGrid a = GridOf(Drawn({"S..#", "....", "#..."}));
    struct Case {
        std::vector<std::string> rows;
        int32_t distance;
    };
    const Case cases[] = {
        {{"S..#", "....", "#..."}, 0},
        {{"#..S", "....", "...#"}, 0},                       // mirrored
        {{"...#", "....", "#..S"}, 0},                       // turned half round
        {{"#.S", "...", "...", "..#"}, 0},                   // turned a quarter
        {{"S..#", "....", "...."}, 1},
        {{"S...", "..#.", "#..."}, 2},
        {{"S.##", "#...", "#..."}, 2},
        {{"S..#", "....", "#...", "...."}, -1},              // another shape
    };
    for (const Case& c : cases) EXPECT_EQ(GridDistance(a, GridOf(Drawn(c.rows))), c.distance) << c.rows.front();
    // The key is the same for a board and its quarter turn, yet one missing obstacle is enough to
    // change it.
    EXPECT_EQ(CanonicalGridKey(a), CanonicalGridKey(GridOf(Drawn({"#.S", "...", "...", "..#"}))));
    EXPECT_NE(CanonicalGridKey(a), CanonicalGridKey(GridOf(Drawn({"S..#", "....", "...."}))));
}

}  // namespace
}  // namespace tumblo::test
