// The soak: every shipped level played in order by its shortest solution in one headless
// process from a fresh data folder, then a restart finds the game back at level 1 with
// the login count right. One process for all levels, and each slide waited for only as
// long as it takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <thread>
#include <vector>

#include "FaultsLiveGame.h"
#include "GameProcess.h"
#include "core/GameLevelMgr.h"
#include "core/LevelText.h"
#include "core/PlayLogic.h"
#include "solver/SlideSearch.h"
#include "solver/SolutionBook.h"
#include "platform/Resources.h"

namespace tumblo::test {
namespace {

struct Step {
    FingerDir dir;
    int cells;  // how far the block slides
};

const char* Word(FingerDir d) {
    switch (d) {
        case FingerDir::Up: return "up";
        case FingerDir::Down: return "down";
        case FingerDir::Left: return "left";
        default: return "right";
    }
}

// Shortest solutions with the length of each slide: the shipped solutions file's, which
// the game answers hints from (so the soak plays them in the game itself), and the
// solver's, on every core, for a level the file lacks.
std::vector<std::vector<Step>> Solutions(const std::vector<Level>& levels) {
    const SolutionBook book = LoadSolutionBook(Resources::FileOf("Data\\LevelSolutions", ".txt")).book;
    std::vector<std::vector<Step>> out(levels.size());
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    auto work = [&] {
        for (size_t i; (i = next++) < levels.size();) {
            std::optional<std::vector<FingerDir>> moves = book.Shortest(levels[i]);
            if (!moves) {
                const SolveResult solved = SolveLevel(levels[i]);
                if (solved.status != SolveStatus::Solved) {
                    failed = true;
                    continue;
                }
                moves = solved.moves;
            }
            PlayLogic logic;
            logic.SetMapState(levels[i].cubeItems, levels[i].x, levels[i].y);
            for (FingerDir d : *moves) {
                const Vector2Int delta = logic.Move(d);
                out[i].push_back({d, std::abs(delta.x) + std::abs(delta.y)});
            }
            if (!logic.GameSuccess()) failed = true;
        }
    };
    std::vector<std::thread> threads(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    for (auto& t : threads) t = std::thread(work);
    for (auto& t : threads) t.join();
    EXPECT_FALSE(failed) << "a shipped level has no solution the rules accept";
    return out;
}

// The lines that play one level: the slide takes 2 frames a cell; the next swipe may come
// one frame early, as the play screen keeps it until the block is at rest.
// The swipes of a solution, each given the frames its slide takes, then the win's hold.
std::string PlayLines(const std::vector<Step>& steps) {
    std::string lines;
    for (size_t i = 0; i < steps.size(); ++i) {
        lines += std::string("swipe ") + Word(steps[i].dir) + "\n";
        const int frames = i + 1 < steps.size() ? std::max(0, 2 * steps[i].cells - 2) : 2 * steps[i].cells + 4 + 41;
        if (frames > 0) lines += "frames " + std::to_string(frames) + "\n";
    }
    return lines + "dump\n";
}

TEST(Soak, EveryShippedLevelInOrderThenARestartIsBackAtLevelOne) {
    const auto started = std::chrono::steady_clock::now();
    const LevelTextResult parsed = GameLevelMgr::ParseLevels(ReadLevelFile(ShippedLevels()));
    ASSERT_EQ(parsed.errorLine, 0) << parsed.errorReason;
    const size_t count = parsed.levels.size();
    ASSERT_GT(count, 0u);
    const auto solutions = Solutions(parsed.levels);
    const auto solvedAt = std::chrono::steady_clock::now();

    const std::string data = FreshFolder("soak");
    size_t moves = 0;
    double simulated = 0.0;
    {
        LiveGame game(data, {"--now", "2026-08-01T09:00:00", "--seed", "5"});
        const auto first = game.Dump();
        ASSERT_EQ(first["level"], 1) << game.Err();
        ASSERT_EQ(first["levels"], count);
        int adsShown = first["ads"]["shown"].get<int>();
        for (size_t n = 1; n <= count; ++n) {
            SCOPED_TRACE("level " + std::to_string(n));
            moves += solutions[n - 1].size();
            // TAP TO NEXT (TAP TO PLAY at first) may bring up an interstitial over the level
            // it starts; close it as a player would.
            game.Send("tap Play\ndump\n");
            const auto started = game.NextDump();
            ASSERT_TRUE(started) << game.Err();
            if ((*started)["ads"]["shown"].get<int>() > adsShown) game.Send("tap AdClose\n");
            adsShown = (*started)["ads"]["shown"].get<int>();
            game.Send(PlayLines(solutions[n - 1]));
            const auto won = game.NextDump();
            ASSERT_TRUE(won) << game.Err();
            ASSERT_EQ((*won)["screens"][0], "UIStart") << won->dump();
            ASSERT_EQ((*won)["level"], n % count + 1) << won->dump();
            ASSERT_EQ((*won)["errors"], 0) << game.Err();
        }
        const auto end = game.Dump();
        EXPECT_EQ(end["prefs"]["CurrentLevel"], 1);
        EXPECT_EQ(end["prefs"]["LoginTimes"], 1);
        EXPECT_EQ(end["errors"], 0);
        simulated = end["time"].get<double>();
        EXPECT_EQ(game.Finish(), 0) << game.Err();
    }
    const auto playedAt = std::chrono::steady_clock::now();

    const GameRun sameDay = RunGame("dump\n", data, {"--now", "2026-08-01T23:00:00"});
    ASSERT_EQ(sameDay.exitCode, 0) << sameDay.err;
    EXPECT_EQ(sameDay.dumps.at(0)["level"], 1);
    EXPECT_EQ(sameDay.dumps[0]["prefs"]["LoginTimes"], 1);
    const GameRun nextDay = RunGame("dump\n", data, {"--now", "2026-08-02T08:00:00"});
    ASSERT_EQ(nextDay.exitCode, 0) << nextDay.err;
    EXPECT_EQ(nextDay.dumps.at(0)["level"], 1);
    EXPECT_EQ(nextDay.dumps[0]["prefs"]["LoginTimes"], 2);

    using Seconds = std::chrono::duration<double>;
    std::printf("soak: %zu levels, %zu moves, %.0f s of game time; solving %.1f s, playing %.1f s, total %.1f s\n",
                count, moves, simulated, Seconds(solvedAt - started).count(), Seconds(playedAt - solvedAt).count(),
                Seconds(std::chrono::steady_clock::now() - started).count());
}

}  // namespace
}  // namespace tumblo::test
