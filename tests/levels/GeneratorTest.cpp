#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>

#include "core/LevelText.h"
#include "levels/LevelCheck.h"
#include "levels/LevelGenerator.h"
#include "levels/QualityReport.h"
#include "support/Boards.h"

namespace tumblo::test {
namespace {

// One LF after each level, the form CheckLevelText reads, so equal strings mean the same levels in
// the same order.
std::string Text(const std::vector<GeneratedLevel>& levels) {
    std::string text;
    for (const GeneratedLevel& g : levels) text += LevelLine(g.level) + "\n";
    return text;
}

GenerateOptions Small(uint64_t seed) {
    GenerateOptions options;
    options.count = 12;
    options.seed = seed;
    // The ranges for x and y differ, so a generator that swapped the two would break the size
    // checks below.
    options.minSize = {3, 4};
    options.maxSize = {6, 7};
    options.candidates = 8;
    return options;
}

TEST(LevelGenerator, LevelsPassCheckAreDistinctAndMeetTheOptions) {
    GenerateOptions options = Small(3);
    options.minMoves = 3;
    options.maxMoves = 9;
    int32_t finished = 0;
    const auto levels = GenerateLevels(options, [&](const GenerateProgress& p) {
        EXPECT_EQ(p.count, 12);
        if (p.level == 0) {
            EXPECT_EQ(p.done, ++finished) << "each level once, in order";
        }
    });
    ASSERT_EQ(levels.size(), 12u);
    EXPECT_EQ(finished, 12);

    const CheckReport report = CheckLevelText(Text(levels));
    EXPECT_TRUE(report.Passed()) << report.lines.back();
    for (int32_t near : FindNearDuplicates(report.levels)) EXPECT_EQ(near, 0);
    std::set<std::string> keys;
    for (size_t i = 0; i < levels.size(); ++i) {
        const GeneratedLevel& g = levels[i];
        EXPECT_TRUE(keys.insert(CanonicalKey(g.level)).second);
        EXPECT_GE(g.level.x, 3);
        EXPECT_LE(g.level.x, 6);
        EXPECT_GE(g.level.y, 4);
        EXPECT_LE(g.level.y, 7);
        EXPECT_GE(g.moves, 3);
        EXPECT_LE(g.moves, 9);
        EXPECT_EQ(report.lines[i], VerdictLine(static_cast<int32_t>(i + 1), g.level, JudgeLevel(g.level)));
        EXPECT_TRUE(g.quality.complete);
        EXPECT_GE(g.quality.traps, 1);
        EXPECT_LE(g.quality.solutions, 3);
        EXPECT_LE(g.quality.twoStars, 0.2);
        EXPECT_LE(WastedArea(g.level), 0.1);
        EXPECT_LE(LargestSolidMass(g.level), 6);
        // Easy to hard, but for a breather every sixth level.
        if (i > 0 && i % 6 != 5 && (i + 1) % 6 != 0) {
            EXPECT_LE(levels[i - 1].difficulty, g.difficulty + 1e-9) << "level " << i + 1;
        }
    }
}

// Levels are made several at once; what comes out depends on the options alone.
TEST(LevelGenerator, SameSeedSameLevelsWhateverTheThreads) {
    GenerateOptions one = Small(99);
    one.count = 30;
    one.threads = 1;
    GenerateOptions many = one;
    many.threads = 7;
    const std::string text = Text(GenerateLevels(one));
    EXPECT_EQ(text, Text(GenerateLevels(many)));
    GenerateOptions other = one;
    other.seed = 100;
    // Without this, a generator that ignored its seed would pass the comparison above.
    EXPECT_NE(text, Text(GenerateLevels(other)));
    // Fewer levels than threads: the attempts of each level are shared out too.
    GenerateOptions few = Small(7);
    few.count = 2;
    few.minMoves = 6;
    few.maxMoves = 8;
    few.threads = 1;
    GenerateOptions shared = few;
    shared.threads = 12;
    EXPECT_EQ(Text(GenerateLevels(few)), Text(GenerateLevels(shared)));
}

double Hardest(const std::vector<GeneratedLevel>& levels) {
    double best = 0.0;
    for (const GeneratedLevel& g : levels) best = std::max(best, g.difficulty);
    return best;
}

// A band made after another beats the other's best: its showpiece reshapes until it is
// harder, the same whatever the threads; a bound no board of the size can beat fails and
// says so.
TEST(LevelGenerator, TheHardestLevelBeatsTheBoundAsked) {
    GenerateOptions plain = Small(21);
    plain.count = 6;
    const std::vector<GeneratedLevel> before = GenerateLevels(plain);
    GenerateOptions beat = plain;
    beat.hardestAbove = Hardest(before) + 4.0;
    beat.threads = 1;
    const std::vector<GeneratedLevel> after = GenerateLevels(beat);
    ASSERT_EQ(after.size(), 6u);
    EXPECT_GT(Hardest(after), beat.hardestAbove);
    EXPECT_TRUE(CheckLevelText(Text(after)).Passed());
    GenerateOptions many = beat;
    many.threads = 5;
    EXPECT_EQ(Text(after), Text(GenerateLevels(many)));

    GenerateOptions hopeless = beat;
    hopeless.minSize = hopeless.maxSize = {3, 3};
    hopeless.count = 2;
    hopeless.hardestAbove = 500.0;
    hopeless.maxAttempts = 20;
    try {
        GenerateLevels(hopeless);
        ADD_FAILURE() << "a 3x3 level of difficulty 500";
    } catch (const GenerateError& e) {
        EXPECT_NE(std::string(e.what()).find("level 1: no new level of 3x3 to 3x3 harder than 500.0 within the bound of 20 attempts"),
                  std::string::npos)
            << e.what();
    }
}

TEST(LevelGenerator, AvoidsGivenLevelsUpToSymmetry) {
    const Level level = Drawn({"S.#", "..."});
    Level mirrored = Drawn({"#.S", "..."});
    EXPECT_EQ(CanonicalKey(level), CanonicalKey(mirrored));
    EXPECT_EQ(CanonicalKey(level), CanonicalKey(Drawn({".#", "..", ".S"})));  // transposed
    EXPECT_NE(CanonicalKey(level), CanonicalKey(Drawn({"S..", "..#"})));

    // 2x2 boards with the start in a corner: a handful of distinct puzzles, no more.
    GenerateOptions options;
    options.minSize = options.maxSize = {2, 2};
    options.count = 1;
    options.seed = 5;
    options.candidates = 4;
    options.minTraps = 0;  // boards this small have no trap
    options.maxTwoStars = 1.0;
    options.maxSolutions = 0;
    options.maxWasted = 1.0;
    options.reshapes = 0;  // reshaping climbs to the same few best boards
    std::vector<Level> seen;
    for (;;) {
        options.avoid = seen;
        try {
            for (GeneratedLevel& g : GenerateLevels(options)) seen.push_back(g.level);
        } catch (const GenerateError&) {
            break;
        }
        ASSERT_LT(seen.size(), 10u);
    }
    std::set<std::string> keys;
    for (const Level& l : seen) EXPECT_TRUE(keys.insert(CanonicalKey(l)).second);
    EXPECT_GE(seen.size(), 2u);
}

TEST(LevelGenerator, RejectsOptionsThatCannotBeMet) {
    GenerateOptions options;
    options.maxSize = {4, 4};  // below the default minimum 5x5
    EXPECT_THROW(GenerateLevels(options), GenerateError);
    // Both sizes are set, so the range is in order again and the board itself is the one thing
    // left to refuse.
    options.minSize = options.maxSize = {1, 1};  // nothing to paint, no swipe to make
    EXPECT_THROW(GenerateLevels(options), GenerateError);
}

// A board far beyond the search bounds fails soon, with a message that says which level,
// which bound, and what to change; while it works, progress within the level is reported.
TEST(LevelGenerator, AHopelessLevelEndsAtItsBound) {
    GenerateOptions options;
    // With two levels wanted, the message must still name level 1, the first that cannot be made.
    options.count = 2;
    options.minSize = options.maxSize = {40, 40};
    options.maxSearchStates = 2000;
    options.candidates = 4;
    std::string message;
    const auto started = std::chrono::steady_clock::now();
    try {
        GenerateLevels(options);
        ADD_FAILURE() << "a 40x40 level within 2000 states";
    } catch (const GenerateError& e) {
        message = e.what();
    }
    // A loose ceiling, so a slow machine passes while a search that ignores its bounds does not;
    // steady_clock is unaffected by changes to the wall clock.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60));
    EXPECT_NE(message.find("level 1: no new level of 40x40 to 40x40 within the bound of 16 attempts"), std::string::npos)
        << message;
    EXPECT_NE(message.find("2000 states and 8 MB; 0 solved"), std::string::npos) << message;
    EXPECT_NE(message.find("try smaller boards"), std::string::npos) << message;
}

}  // namespace
}  // namespace tumblo::test
