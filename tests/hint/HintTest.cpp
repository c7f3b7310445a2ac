// The game side of the solver: stars against the par, the solutions file, the par of the
// level in play and the hint's answer for the board as it stands, inline and in slices.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/LevelText.h"
#include "core/PlayLogic.h"
#include "engine/Engine.h"
#include "hint/HintSearch.h"
#include "hint/LevelPar.h"
#include "hint/LevelSolutions.h"
#include "hint/StarRating.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "solver/SolutionBook.h"
#include "support/Boards.h"
#include "support/QuietEngine.h"

namespace tumblo::test {
namespace {

// Right, then up: two swipes at best.
Level Corner() { return Drawn({"#.", "S."}); }
// Solvable in 6; a first swipe up leaves a cell no later slide paints.
Level DeadEndAfterUp() { return Drawn({".#.", "S..", "...", ".##"}); }

PlayLogic Played(const Level& level, const std::vector<FingerDir>& swipes) {
    PlayLogic logic;
    logic.SetMapState(level.cubeItems, level.x, level.y);
    for (FingerDir d : swipes) logic.Move(d);
    return logic;
}

EngineOptions Quiet(JobMode jobs = JobMode::Inline) {
    EngineOptions o = QuietEngine();
    o.seed = 1;
    o.jobs = jobs;
    return o;
}

// Serves the solutions resource from a file of the test's own (absent: no such file).
class Solutions : public ::testing::Test {
protected:
    Solutions() : engine_(Quiet()) {}
    ~Solutions() override {
        LevelSolutions::Reset();
        LevelPar::Reset();
    }
    void Serve(const std::optional<std::string>& text) {
        const std::string file = FileSystem::DataPath() + "/LevelSolutions.txt";
        if (text) FileSystem::WriteAllText(file, *text);
        Resources::OverrideText(LevelSolutions::kResource, file);
        LevelSolutions::Reset();
    }
    Engine engine_;
};

TEST(StarRating, AgainstTheParRoundedDown) {
    struct Case {
        int32_t swipes;
        std::optional<int32_t> par;
        int32_t stars;
    };
    const Case cases[] = {
        {2, 2, 3},  {3, 2, 2},  {4, 2, 1},           // half of 2 is 1
        {7, 7, 3},  {10, 7, 2}, {11, 7, 1},          // half of 7 rounds down to 3
        {1, 1, 3},  {2, 1, 1},                        // half of 1 is 0: no second chance
        {5, 6, 3},                                    // fewer than the par cannot happen, but is not less
        {3, std::nullopt, 0}, {0, std::nullopt, 0},  // no solution to rate against
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StarsFor(c.swipes, c.par), c.stars) << c.swipes << " swipes, par " << (c.par ? *c.par : -1);
    }
}

TEST_F(Solutions, AnEntryAnswersFromTheStartAndAlongItsWay) {
    const Level level = DeadEndAfterUp();
    const std::vector<FingerDir> best = {FingerDir::Right, FingerDir::Up,   FingerDir::Down,
                                         FingerDir::Left,  FingerDir::Down, FingerDir::Up};
    Serve("# made by the level tool\n" + SolutionLine(level, best) + "\n");
    const int errors = Log::ErrorCount();
    LevelSolutions& solutions = LevelSolutions::Instance();
    EXPECT_EQ(solutions.Shortest(level), best);
    const PlayLogic along = Played(level, {FingerDir::Right, FingerDir::Up});
    EXPECT_EQ(solutions.Remaining(level, along.MapState, along.TrfVec),
              (std::vector<FingerDir>(best.begin() + 2, best.end())));
    // A blocked swipe leaves the board where it was: still on the way.
    const PlayLogic blocked = Played(level, {FingerDir::Left});
    EXPECT_EQ(solutions.Remaining(level, blocked.MapState, blocked.TrfVec), best);
    // Off its way, the file knows nothing.
    const PlayLogic off = Played(level, {FingerDir::Down});
    EXPECT_FALSE(solutions.Remaining(level, off.MapState, off.TrfVec));
    EXPECT_EQ(Log::ErrorCount(), errors);
}

TEST_F(Solutions, BadLinesAreLoggedOnceAndTheGoodOnesKept) {
    const Level corner = Corner();
    Serve("no tab here\n" + SolutionLine(corner, {FingerDir::Right, FingerDir::Up}) + "\nRX\t" + LevelLine(corner) +
          "\n");
    const int errors = Log::ErrorCount();
    EXPECT_TRUE(LevelSolutions::Instance().Shortest(corner));
    EXPECT_TRUE(LevelSolutions::Instance().Shortest(corner));
    EXPECT_EQ(Log::ErrorCount(), errors + 1);
}

TEST_F(Solutions, NoFileIsNoErrorAndLevelsAreSolvedLive) {
    Serve(std::nullopt);
    const int errors = Log::ErrorCount();
    EXPECT_FALSE(LevelSolutions::Instance().Shortest(Corner()));
    LevelPar::Instance().Begin(Corner());
    EXPECT_EQ(LevelPar::Instance().Par(), 2);
    // What the live search found answers the next question at once.
    EXPECT_EQ(LevelSolutions::Instance().Shortest(Corner())->size(), 2u);
    EXPECT_EQ(Log::ErrorCount(), errors);
}

TEST_F(Solutions, AnEntryThatDoesNotSolveItsLevelIsNotBelieved) {
    const Level corner = Corner();
    Serve(SolutionLine(corner, {FingerDir::Right, FingerDir::Right}) + "\n");
    LevelPar::Instance().Begin(corner);
    EXPECT_EQ(LevelPar::Instance().Par(), 2);
}

TEST_F(Solutions, ALevelTheSolverCannotModelHasNoPar) {
    Serve(std::nullopt);
    Level twoStarts = Drawn({"S.", ".S"});
    LevelPar::Instance().Begin(twoStarts);
    EXPECT_FALSE(LevelPar::Instance().Par());
    EXPECT_FALSE(LevelPar::Instance().Searching());
    EXPECT_FALSE(LevelPar::Instance().Finish());
}

TEST(HintSearch, AnswersForTheBoardAsItStands) {
    Engine engine(Quiet());
    LevelSolutions::Reset();
    struct Case {
        const char* name;
        Level level;
        std::vector<FingerDir> played;
        HintKind kind;
        FingerDir swipe;
        std::optional<bool> deadEnd;
    };
    Level twoStarts = Drawn({"S.", ".S"});
    const std::vector<Case> cases = {
        {"from the start", Corner(), {}, HintKind::Swipe, FingerDir::Right, false},
        {"half way", Corner(), {FingerDir::Right}, HintKind::Swipe, FingerDir::Up, false},
        {"after a wrong swipe", Corner(), {FingerDir::Up}, HintKind::Swipe, FingerDir::Right, false},
        {"a dead end", DeadEndAfterUp(), {FingerDir::Up}, HintKind::Restart, FingerDir::None, true},
        {"won", Corner(), {FingerDir::Right, FingerDir::Up}, HintKind::Unknown, FingerDir::None, false},
        {"cells the solver does not model", twoStarts, {}, HintKind::Unknown, FingerDir::None, std::nullopt},
    };
    int64_t board = 0;
    for (const Case& c : cases) {
        const PlayLogic logic = Played(c.level, c.played);
        HintSearch search;
        search.Start(c.level, logic, ++board);
        const std::optional<HintAnswer> answer = search.AnswerFor(board);
        ASSERT_TRUE(answer) << c.name;
        EXPECT_EQ(answer->kind, c.kind) << c.name;
        EXPECT_EQ(answer->swipe, c.swipe) << c.name;
        EXPECT_EQ(search.DeadEndFor(board), c.deadEnd) << c.name;
        EXPECT_FALSE(search.AnswerFor(board + 1)) << c.name << ": never for another board";
        EXPECT_FALSE(search.DeadEndFor(board + 1)) << c.name;
    }
    LevelSolutions::Reset();
}

TEST(HintSearch, InSlicesTheAnswerComesWithTheFrames) {
    Engine engine(Quiet(JobMode::Slices));
    LevelSolutions::Reset();
    const Level level = DeadEndAfterUp();
    const PlayLogic logic = Played(level, {FingerDir::Right});
    HintSearch search;
    search.Start(level, logic, 7);
    EXPECT_TRUE(search.Asked(7));
    EXPECT_FALSE(search.AnswerFor(7));
    EXPECT_FALSE(search.DeadEndFor(7));
    engine.StepFrames(1);
    const std::optional<HintAnswer> answer = search.AnswerFor(7);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->kind, HintKind::Swipe);
    EXPECT_EQ(search.DeadEndFor(7), false);
    // A new board drops the old question.
    search.Start(level, Played(level, {FingerDir::Up}), 8);
    EXPECT_FALSE(search.AnswerFor(7));
    engine.StepFrames(1);
    EXPECT_EQ(search.AnswerFor(8)->kind, HintKind::Restart);
    EXPECT_EQ(search.DeadEndFor(8), true);
    LevelSolutions::Reset();
}

TEST(LevelPar, ANewLevelDropsTheSearchOfTheOldOne) {
    Engine engine(Quiet(JobMode::Slices));
    LevelSolutions::Reset();
    LevelPar& par = LevelPar::Instance();
    par.Begin(DeadEndAfterUp());
    EXPECT_TRUE(par.Searching());
    EXPECT_FALSE(par.Par());
    par.Begin(Corner());
    engine.StepFrames(1);
    EXPECT_EQ(par.Par(), 2);
    // A win that cannot wait finishes the search at once.
    par.Begin(DeadEndAfterUp());
    EXPECT_EQ(par.Finish(), 6);
    LevelPar::Reset();
    LevelSolutions::Reset();
}

}  // namespace
}  // namespace tumblo::test
