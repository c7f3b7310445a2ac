#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <random>

#include "core/PlayLogic.h"
#include "solver/LevelCarver.h"
#include "solver/Moves.h"
#include "solver/SlideBoard.h"
#include "solver/SlideSearch.h"
#include "support/Boards.h"

namespace tumblo::test {
namespace {

constexpr FingerDir kDirs[4] = {FingerDir::Up, FingerDir::Down, FingerDir::Left, FingerDir::Right};

PlayLogic Start(const Level& level) {
    PlayLogic logic;
    logic.SetMapState(level.cubeItems, level.x, level.y);
    return logic;
}

std::string Key(const PlayLogic& logic) {
    std::string key = std::to_string(logic.TrfVec.x) + "," + std::to_string(logic.TrfVec.y) + ":";
    for (const CubeItem& cell : logic.MapState) key += static_cast<char>('0' + static_cast<int>(cell.cubeType));
    return key;
}

// The reference: a plain breadth-first search over the game's own rules from the board as
// it stands. -1: no solution.
int32_t ShortestOnPlayLogic(const PlayLogic& first) {
    if (first.GameSuccess()) return 0;
    std::map<std::string, int32_t> depth{{Key(first), 0}};
    std::deque<PlayLogic> queue{first};
    while (!queue.empty()) {
        const PlayLogic at = queue.front();
        queue.pop_front();
        const int32_t d = depth[Key(at)];
        for (FingerDir dir : kDirs) {
            PlayLogic next = at;
            next.Move(dir);
            if (next.GameSuccess()) return d + 1;
            if (depth.emplace(Key(next), d + 1).second) queue.push_back(next);
        }
    }
    return -1;
}

void ExpectReplaySolves(PlayLogic logic, const std::vector<FingerDir>& moves) {
    for (FingerDir dir : moves) {
        EXPECT_FALSE(logic.GameSuccess()) << "solved before the last move";
        EXPECT_NE(logic.Move(dir), Vector2Int(0, 0)) << "a solution never wastes a swipe";
    }
    EXPECT_TRUE(logic.GameSuccess());
}

SolveResult SolveInPlay(const PlayLogic& logic, const SolveLimits& limits = {}) {
    return SlideSearch(logic.MapState, logic.MapX, logic.MapY, logic.TrfVec, limits).Run();
}

// From the start and from boards in play (random swipes in, dead ends included), the
// search gives the shortest length the game's own rules give, or the dead end.
TEST(SlideSearch, ShortestAgreesWithPlainSearchOnPlayLogic) {
    std::mt19937 rng(20240601);
    int solvable = 0, deadEnds = 0, inPlay = 0;
    for (int i = 0; i < 600; ++i) {
        const int32_t w = 1 + static_cast<int32_t>(rng() % 5);
        const int32_t h = 1 + static_cast<int32_t>(rng() % 5);
        const Level level = RandomLevel(rng, w, h, 0.1 + 0.3 * (i % 4) / 3.0);
        PlayLogic logic = Start(level);
        const int swipes = i % 2 ? static_cast<int>(rng() % 6) : 0;
        for (int k = 0; k < swipes; ++k) logic.Move(kDirs[rng() % 4]);
        inPlay += swipes > 0;
        const int32_t expected = ShortestOnPlayLogic(logic);
        const SolveResult result = swipes > 0 ? SolveInPlay(logic) : SolveLevel(level);
        // The yes-or-no search agrees on whether the board can be won, with a solution
        // that need not be shortest.
        const SolveResult any = FindAnyWin(SlideBoard(logic.MapState, logic.MapX, logic.MapY, logic.TrfVec));
        if (expected < 0) {
            ++deadEnds;
            EXPECT_EQ(result.status, SolveStatus::DeadEnd) << "level " << i;
            EXPECT_EQ(any.status, SolveStatus::DeadEnd) << "level " << i;
            continue;
        }
        ++solvable;
        ASSERT_EQ(result.status, SolveStatus::Solved) << "level " << i;
        EXPECT_EQ(static_cast<int32_t>(result.moves.size()), expected) << "level " << i;
        ExpectReplaySolves(logic, result.moves);
        ASSERT_EQ(any.status, SolveStatus::Solved) << "level " << i;
        EXPECT_GE(static_cast<int32_t>(any.moves.size()), expected) << "level " << i;
        ExpectReplaySolves(logic, any.moves);
    }
    // The sample must exercise both answers, from boards in play too.
    EXPECT_GT(solvable, 150);
    EXPECT_GT(deadEnds, 60);
    EXPECT_GT(inPlay, 200);
}

TEST(SlideSearch, HandMadeBoards) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        std::vector<FingerDir> before;  // swipes made first
        SolveStatus status;
        int32_t moves;
    };
    const FingerDir R = FingerDir::Right, U = FingerDir::Up, D = FingerDir::Down, L = FingerDir::Left;
    const Case cases[] = {
        {"one swipe", {"S..."}, {}, SolveStatus::Solved, 1},
        {"around the corner", {"...", "S.#"}, {}, SolveStatus::Solved, 4},
        {"already solved", {"S+#", "++#"}, {}, SolveStatus::Solved, 0},
        {"the rest of the corner", {"...", "S.#"}, {R, U}, SolveStatus::Solved, 2},
        {"solved by the last swipe", {"S..", "#.."}, {R, D}, SolveStatus::Solved, 1},
        // The bottom-right cell lies on no line the block can slide along.
        {"unpaintable cell", {"S.#", "#.#", "##."}, {}, SolveStatus::DeadEnd, 0},
        // Every cell can be painted, but once the block leaves the middle of either row
        // sideways it never stands in the middle column again: one row stays unpainted.
        {"one-way rows", {".S.", "#.#", "..."}, {}, SolveStatus::DeadEnd, 0},
        // Solvable from the start (down first), but not once the block went left.
        {"a wrong first swipe", {".S.", "#.#", "#.."}, {L}, SolveStatus::DeadEnd, 0},
        {"the right first swipe", {".S.", "#.#", "#.."}, {D}, SolveStatus::Solved, 5},
    };
    for (const Case& c : cases) {
        PlayLogic logic = Start(Drawn(c.rows));
        for (FingerDir d : c.before) logic.Move(d);
        const SolveResult result = SolveInPlay(logic);
        EXPECT_EQ(result.status, c.status) << c.name;
        EXPECT_EQ(ShortestOnPlayLogic(logic), c.status == SolveStatus::Solved ? c.moves : -1) << c.name;
        if (c.status == SolveStatus::Solved) {
            EXPECT_EQ(static_cast<int32_t>(result.moves.size()), c.moves) << c.name;
            ExpectReplaySolves(logic, result.moves);
        }
    }
    EXPECT_EQ(SolveLevel(Drawn({"S..."})).moves, std::vector<FingerDir>{FingerDir::Right});
    EXPECT_EQ(SolveLevel(Drawn({"S.#", "#.#", "##."})).reason, "no slide paints cell (2,0)");
    EXPECT_EQ(SolveLevel(Drawn({".S.", "#.#", "..."})).reason, "");  // found by exhausting the search
}

// Carved boards have long solutions and packed states that span several words.
TEST(SlideSearch, LargeBoardsReplayOnPlayLogic) {
    for (uint64_t seed = 1; seed <= 4; ++seed) {
        PortableRng rng(seed);
        const Level level = ToLevel(Crop(Carve(rng, 11, 10, 600)));
        const SolveResult result = SolveLevel(level);
        ASSERT_EQ(result.status, SolveStatus::Solved) << seed;
        ExpectReplaySolves(Start(level), result.moves);
        EXPECT_GT(result.moves.size(), 10u) << seed;
        const SolveResult any = FindAnyWin(SlideBoard(level));
        ASSERT_EQ(any.status, SolveStatus::Solved) << seed;
        ExpectReplaySolves(Start(level), any.moves);
        EXPECT_LE(any.states, result.states) << seed;
    }
}

// Run in slices of any size, the search gives the same answer as at once.
TEST(SlideSearch, SlicesGiveTheSameAnswerAsOneRun) {
    PortableRng rng(5);
    const Level level = ToLevel(Crop(Carve(rng, 9, 9, 600)));
    const SolveResult whole = SolveLevel(level);
    ASSERT_EQ(whole.status, SolveStatus::Solved);
    ASSERT_GT(whole.states, 200u);
    for (size_t slice : {size_t{1}, size_t{7}, size_t{1000}}) {
        SlideSearch search(level);
        size_t calls = 0;
        while (!search.Step(slice)) {
            ++calls;
            EXPECT_FALSE(search.Done());
            EXPECT_LE(search.States(), whole.states);
        }
        EXPECT_TRUE(search.Done());
        EXPECT_EQ(search.Result().moves, whole.moves) << slice;
        EXPECT_EQ(search.Result().states, whole.states) << slice;
        if (slice == 1) {
            EXPECT_GT(calls, 100u);
        }
        EXPECT_TRUE(search.Step(1)) << "stays done";
    }
    // The time is the caller's: a clock that moves 10 us each time it is asked ends a 50 us
    // slice after a handful of asks, and the slices still reach the same answer.
    SlideSearch timed(level);
    int64_t now = 0;
    int asks = 0;
    const auto clock = [&] {
        ++asks;
        return now += 10;
    };
    size_t slices = 0;
    for (; !timed.StepFor(50, clock); ++slices) {
        EXPECT_LE(asks, 7) << "slice " << slices;
        asks = 0;
    }
    EXPECT_GT(slices, 1u);
    EXPECT_EQ(timed.Result().moves, whole.moves);
    // A search moved to another owner (a worker thread's) goes on where it was.
    SlideSearch first(level);
    first.Step(50);
    SlideSearch moved = std::move(first);
    EXPECT_EQ(moved.Run().moves, whole.moves);
}

TEST(SlideSearch, GivesUpAtItsBoundsWithoutClaimingADeadEnd) {
    const Level level = Drawn({".#...#", "...###", "..S..#", "#.....", "..###."});
    SolveLimits few;
    few.maxStates = 5;
    SolveResult result = SolveLevel(level, few);
    EXPECT_EQ(result.status, SolveStatus::GaveUp);
    EXPECT_EQ(result.reason, "gave up after 5 states");
    SolveLimits small;
    small.maxBytes = 1;  // the first block of states is already more
    result = SolveLevel(level, small);
    EXPECT_EQ(result.status, SolveStatus::GaveUp);
    EXPECT_EQ(FindAnyWin(SlideBoard(level), small).status, SolveStatus::GaveUp);
    EXPECT_EQ(SolveLevel(level).status, SolveStatus::Solved);
}

TEST(SlideSearch, RefusesAnUnsoundBoard) {
    Level level = Drawn({"S.."});
    level.cubeItems.emplace_back(Vector2Int(1, 0), CubeType::None);
    EXPECT_THROW(SolveLevel(level), std::invalid_argument);
    EXPECT_THROW(SlideSearch(Drawn({"S.#"}).cubeItems, 3, 1, {2, 0}), std::invalid_argument);
}

TEST(Moves, WordsAndLetters) {
    const std::vector<FingerDir> all{FingerDir::Up, FingerDir::Down, FingerDir::Left, FingerDir::Right};
    EXPECT_EQ(MovesText({}), "");
    EXPECT_EQ(MovesText(all), "up down left right");
    EXPECT_EQ(MoveLetters(all), "UDLR");
    EXPECT_EQ(ParseMoveLetters("UDLR"), all);
    EXPECT_EQ(ParseMoveLetters(""), std::vector<FingerDir>{});
    EXPECT_FALSE(ParseMoveLetters("UX"));
    EXPECT_FALSE(ParseMoveLetters("u"));
}

}  // namespace
}  // namespace tumblo::test
