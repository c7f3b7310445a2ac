// The level recorder: lines recorded from played boards, and storing them to a file
// named after the clock, without ever losing an earlier file or raising into the game.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "board/GameScene.h"
#include "platform/Device.h"

namespace tumblo::test {
namespace {

namespace fs = std::filesystem;

EngineOptions At(const char* when) {
    EngineOptions options = GameScene::Options();
    LocalDateTime t;
    EXPECT_TRUE(LocalDateTime::Parse(when, t));
    options.startTime = t;
    return options;
}

void Settle(GameScene& scene) {
    for (int i = 0; i < 200 && PlayMgr::Instance().MState() == MoveState::Moving; ++i) scene.Step();
    scene.Step(2);
}

TEST(PlayMgrRecorder, RecordsTwoBoardsAndStoresThemAsALoadableFile) {
    GameScene scene(At("2024-03-05T07:08:09"));
    SetLevels({Drawn({"...", "S.#"}), Drawn({"S.", ".."})});
    scene.Step();
    PlayMgr& play = PlayMgr::Instance();
    play.Play(1);
    play.Move(FingerDir::Right);
    Settle(scene);
    play.AddLevel();
    EXPECT_EQ(play.GameLevelDatas, "3\t2\t0-0-2_1-0-0_2-0-1_0-1-1_1-1-1_2-1-1\n");

    play.Play(2);
    play.Move(FingerDir::Down);
    Settle(scene);
    play.AddLevel();
    play.StoreGameLevel();

    // The clock is read once: day 5, 07:08:09 plus the frames run so far (well under a second).
    const fs::path file = fs::path(FileSystem::DataPath()) / "Game" / "Editor" / "Data" / "5_7_8_9.txt";
    ASSERT_TRUE(fs::exists(file)) << file;
    const std::string text = FileSystem::ReadAllText(file.string());
    EXPECT_EQ(text, play.GameLevelDatas);
    const LevelTextResult loaded = GameLevelMgr::ParseLevels(text);
    EXPECT_EQ(loaded.errorLine, 0) << loaded.errorReason;
    ASSERT_EQ(loaded.levels.size(), 2u);
    EXPECT_EQ(loaded.levels[1].x, 2);

    // Storing again in the same second replaces the file with everything recorded so far.
    play.AddLevel();
    play.StoreGameLevel();
    EXPECT_EQ(FileSystem::ReadAllText(file.string()), play.GameLevelDatas);
    EXPECT_EQ(Log::ErrorCount(), 0);
}

// A write that fails is logged with the path; the recorded lines stay and nothing is
// raised into the click that asked for it.
TEST(PlayMgrRecorder, FailedStoreIsLoggedAndKeepsEverything) {
    GameScene scene(At("2024-03-05T07:08:09"));
    SetLevels({Drawn({"S."})});
    scene.Step();
    PlayMgr& play = PlayMgr::Instance();
    play.Play(1);
    play.AddLevel();
    const std::string recorded = play.GameLevelDatas;
    const fs::path data = FileSystem::DataPath();

    // The target name is taken by a folder: the write cannot replace it.
    const fs::path blocked = data / "Game" / "Editor" / "Data" / "5_7_8_9.txt";
    fs::create_directories(blocked);
    const int errors = Log::ErrorCount();
    EXPECT_NO_THROW(play.StoreGameLevel());
    EXPECT_EQ(Log::ErrorCount(), errors + 1);
    EXPECT_TRUE(fs::is_directory(blocked));
    EXPECT_EQ(play.GameLevelDatas, recorded);

    // A file where the folder should be: the folder cannot be made.
    fs::remove_all(data / "Game");
    { std::ofstream(data / "Game") << "not a folder"; }
    EXPECT_NO_THROW(play.StoreGameLevel());
    EXPECT_EQ(Log::ErrorCount(), errors + 2);
    EXPECT_EQ(FileSystem::ReadAllText((data / "Game").string()), "not a folder");
    EXPECT_EQ(play.GameLevelDatas, recorded);
}

}  // namespace
}  // namespace tumblo::test
