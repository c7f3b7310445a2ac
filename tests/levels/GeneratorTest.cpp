#include <gtest/gtest.h>

#include <set>

#include "levels/LevelCheck.h"
#include "levels/LevelGenerator.h"
#include "levels/LevelText.h"
#include "LevelBuilders.h"

namespace tumblo {
namespace {

std::string Text(const std::vector<GeneratedLevel>& levels) {
    std::string text;
    for (const GeneratedLevel& g : levels) text += LevelLine(g.level) + "\n";
    return text;
}

GenerateOptions Small(uint64_t seed) {
    GenerateOptions options;
    options.count = 12;
    options.seed = seed;
    options.minSize = {3, 4};
    options.maxSize = {6, 7};
    options.candidates = 8;
    return options;
}

TEST(LevelGenerator, LevelsPassCheckAreDistinctAndMeetTheOptions) {
    GenerateOptions options = Small(3);
    options.minMoves = 3;
    options.maxMoves = 9;
    int32_t calls = 0;
    const auto levels = GenerateLevels(options, [&](int32_t done, int32_t total) {
        EXPECT_EQ(done, ++calls);
        EXPECT_EQ(total, 12);
    });
    ASSERT_EQ(levels.size(), 12u);
    EXPECT_EQ(calls, 12);

    const CheckReport report = CheckLevelText(Text(levels));
    EXPECT_TRUE(report.Passed()) << report.lines.back();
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
        if (i > 0) {
            EXPECT_LE(levels[i - 1].moves, g.moves) << "ordered by solution length";
        }
    }
}

TEST(LevelGenerator, SameSeedSameLevelsWhateverTheThreads) {
    GenerateOptions one = Small(99);
    one.threads = 1;
    GenerateOptions many = Small(99);
    many.threads = 5;
    const std::string text = Text(GenerateLevels(one));
    EXPECT_EQ(text, Text(GenerateLevels(many)));
    EXPECT_NE(text, Text(GenerateLevels(Small(100))));
}

TEST(LevelGenerator, AvoidsGivenLevelsUpToSymmetry) {
    const Level level = testing::Drawn({"S.#", "..."});
    Level mirrored = testing::Drawn({"#.S", "..."});
    EXPECT_EQ(CanonicalKey(level), CanonicalKey(mirrored));
    EXPECT_EQ(CanonicalKey(level), CanonicalKey(testing::Drawn({".#", "..", ".S"})));  // transposed
    EXPECT_NE(CanonicalKey(level), CanonicalKey(testing::Drawn({"S..", "..#"})));

    // 2x2 boards with the start in a corner: a handful of distinct puzzles, no more.
    GenerateOptions options;
    options.minSize = options.maxSize = {2, 2};
    options.count = 1;
    options.seed = 5;
    options.candidates = 4;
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
    options.minSize = options.maxSize = {1, 1};  // nothing to paint, no swipe to make
    EXPECT_THROW(GenerateLevels(options), GenerateError);
}

}  // namespace
}  // namespace tumblo
