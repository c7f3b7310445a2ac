// Damaged data behind the hints and the stars: a solutions file with bad or wrong lines,
// and stored stars that are not what the game writes. Each is logged once, naming what is
// wrong; the game falls back to the solver or to no stars, and goes on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "GameProcess.h"
#include "engine/backends/sqlite/SqlitePreferenceStore.h"
#include "platform/Resources.h"

namespace tumblo::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Level 1 is won by right then up, level 2 by up then right.
const char* const kLevel1 = "2\t2\t0-0-2_1-0-0_0-1-1_1-1-0";
const char* const kLevel2 = "2\t2\t0-0-2_1-0-1_0-1-0_1-1-0";

// The shipped assets with a solutions file of the test's own, served through TUMBLO_ASSETS.
class OwnSolutions {
public:
    explicit OwnSolutions(const std::string& solutions) : root_(FreshFolder("assets")) {
        const fs::path shipped = Resources::Root();
        for (const char* folder : {"Music", "Scenes", "Shapes", "UIPrefab"}) fs::create_directory_symlink(shipped / folder, root_ / folder);
        fs::create_directory(root_ / "Data");
        WriteFile((root_ / "Data" / "LevelData.txt").string(), std::string(kLevel1) + "\n" + kLevel2 + "\n");
        WriteFile((root_ / "Data" / "LevelSolutions.txt").string(), solutions);
        ::setenv("TUMBLO_ASSETS", root_.c_str(), 1);
    }
    ~OwnSolutions() { ::unsetenv("TUMBLO_ASSETS"); }

private:
    fs::path root_;
};

TEST(HintData, ABadSolutionsFileIsLoggedAndTheSolverAnswersInstead) {
    // Line 2 is no entry; line 3 is an entry whose solution does not solve its level.
    const OwnSolutions assets(std::string("RU\t") + kLevel1 + "\nthis is not an entry\nRR\t" + kLevel2 + "\n");
    const GameRun run = RunGame(
        "tap Play\ndump\nswipe right\nwait 1\nswipe up\nwait 1\ndump\ntap Play\ndump\ntap Hint\nwait 5.5\ndump\n",
        FreshFolder("data"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.dumps.size(), 4u);
    EXPECT_EQ(run.dumps[0]["par"], 2);
    EXPECT_EQ(run.dumps[1]["stars"], 3);
    EXPECT_EQ(run.dumps[2]["par"], 2);   // the wrong entry is not believed
    EXPECT_EQ(run.dumps[3]["hint"], "up");
    // One error for the file, naming it and its first bad line.
    EXPECT_EQ(run.dumps[3]["errors"], 1);
    EXPECT_NE(run.err.find("LevelSolutions.txt:2:"), std::string::npos) << run.err;
}

TEST(HintData, AStoredStarsValueThatIsNotOursReadsAsNoStars) {
    const std::string data = FreshFolder("data");
    {
        engine::SqlitePreferenceStore store(data);
        ASSERT_TRUE(store.SetString("LevelStars", "3?x"));
        ASSERT_TRUE(store.SetInt("DailyStars_2026-05-04", 7));
    }
    const std::string levels = WriteFile(data + "/levels.txt", std::string(kLevel1) + "\n" + kLevel2 + "\n" + kLevel1 + "\n");
    const GameRun run = RunGame(
        "dump\ntap Levels\nwait 0.5\ntap Level3\ndump\ntap Level2\ndump\n",
        data, {"--levels", levels, "--now", "2026-05-04T09:00:00"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.dumps.size(), 3u);
    // What reads well is kept: level 1's three stars; the rest counts as never won.
    EXPECT_EQ(run.dumps[0]["stars_total"], 3);
    EXPECT_EQ(run.dumps[1]["screens"][0], "UILevels");  // level 3 stays locked
    EXPECT_EQ(run.dumps[2]["screens"], json::array({"UIPlay"}));  // level 2 follows a won level
    EXPECT_EQ(run.dumps[2]["errors"], 1);
    EXPECT_NE(run.err.find("\"LevelStars\""), std::string::npos) << run.err;

    const GameRun daily = RunGame("tap Daily\ndump\n", data, {"--levels", levels, "--now", "2026-05-04T09:00:00"});
    ASSERT_EQ(daily.exitCode, 0) << daily.err;
    EXPECT_EQ(daily.dumps.at(0)["stars"], 0);
    EXPECT_NE(daily.err.find("DailyStars_2026-05-04"), std::string::npos) << daily.err;
}

TEST(HintData, StarsStoredAsANumberAreReplacedByTheNextWin) {
    const std::string data = FreshFolder("data");
    {
        engine::SqlitePreferenceStore store(data);
        ASSERT_TRUE(store.SetInt("LevelStars", 33));
    }
    const std::string levels = WriteFile(data + "/levels.txt", std::string(kLevel1) + "\n" + kLevel2 + "\n");
    const GameRun run = RunGame("dump\ntap Play\nswipe right\nwait 1\nswipe up\nwait 1\ndump\n", data, {"--levels", levels});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.dumps.size(), 2u);
    EXPECT_EQ(run.dumps[0]["stars_total"], 0);
    EXPECT_EQ(run.dumps[1]["stars_total"], 3);
    EXPECT_GE(run.dumps[1]["errors"], 1);
    const GameRun next = RunGame("dump\n", data, {"--levels", levels});
    EXPECT_EQ(next.dumps.at(0)["stars_total"], 3);
    EXPECT_EQ(next.dumps.at(0)["errors"], 0);
}

}  // namespace
}  // namespace tumblo::test
