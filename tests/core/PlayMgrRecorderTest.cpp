// The level recorder: lines recorded from played boards, and storing them to a file
// named after the clock, without ever replacing an earlier file or raising into the game.
#include <gtest/gtest.h>

#include <chrono>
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

    // Storing again in the same second never replaces the first file: the second takes a
    // suffix, and so does a third.
    const std::string first = play.GameLevelDatas;
    play.AddLevel();
    play.StoreGameLevel();
    play.StoreGameLevel();
    EXPECT_EQ(FileSystem::ReadAllText(file.string()), first);
    EXPECT_EQ(FileSystem::ReadAllText((file.parent_path() / "5_7_8_9_2.txt").string()), play.GameLevelDatas);
    EXPECT_EQ(FileSystem::ReadAllText((file.parent_path() / "5_7_8_9_3.txt").string()), play.GameLevelDatas);
    EXPECT_EQ(Log::ErrorCount(), 0);
}

// The same day, hour, minute and second of another month: the older recording stays.
// What a killed store left (a temporary of a recording's name, a minute old) is removed;
// anything else is left alone.
TEST(PlayMgrRecorder, ARecordingIsNeverReplacedAndKilledStoresLeaveNothingForGood) {
    GameScene scene(At("2024-04-02T10:00:01"));
    const fs::path folder = fs::path(FileSystem::DataPath()) / "Game" / "Editor" / "Data";
    fs::create_directories(folder);
    { std::ofstream(folder / "2_10_0_1.txt") << "March's\n"; }
    auto stale = [&](const std::string& name) {
        { std::ofstream(folder / name) << "partial"; }
        fs::last_write_time(folder / name, fs::file_time_type::clock::now() - std::chrono::minutes(5));
    };
    stale(".2_10_0_1.txt.tmp-Ab3dE9");
    stale(".2_10_0_1_2.txt.tmp-Zz9y8X");
    stale(".notes.txt.tmp-Ab3dE9");  // not a recording's
    { std::ofstream(folder / ".2_10_0_1_3.txt.tmp-Qq1w2E") << "a store in progress"; }
    SetLevels({Drawn({"S."})});
    scene.Step();
    PlayMgr& play = PlayMgr::Instance();
    play.Play(1);
    play.AddLevel();
    play.StoreGameLevel();
    EXPECT_EQ(FileSystem::ReadAllText((folder / "2_10_0_1.txt").string()), "March's\n");
    EXPECT_EQ(FileSystem::ReadAllText((folder / "2_10_0_1_2.txt").string()), play.GameLevelDatas);
    EXPECT_FALSE(fs::exists(folder / ".2_10_0_1.txt.tmp-Ab3dE9"));
    EXPECT_FALSE(fs::exists(folder / ".2_10_0_1_2.txt.tmp-Zz9y8X"));
    EXPECT_TRUE(fs::exists(folder / ".notes.txt.tmp-Ab3dE9"));
    EXPECT_TRUE(fs::exists(folder / ".2_10_0_1_3.txt.tmp-Qq1w2E"));
    EXPECT_EQ(Log::ErrorCount(), 0);

    EXPECT_TRUE(PlayMgr::IsRecordingName("31_23_59_59.txt"));
    EXPECT_TRUE(PlayMgr::IsRecordingName("1_0_0_0_12.txt"));
    EXPECT_FALSE(PlayMgr::IsRecordingName("1_0_0.txt"));
    EXPECT_FALSE(PlayMgr::IsRecordingName("1_0_0_0_1_2.txt"));
    EXPECT_FALSE(PlayMgr::IsRecordingName("1__0_0_0.txt"));
    EXPECT_FALSE(PlayMgr::IsRecordingName("a_0_0_0.txt"));
    EXPECT_FALSE(PlayMgr::IsRecordingName("1_0_0_0.txt2"));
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

    // The target name is taken by a folder: it stays, and the recording takes the next name.
    const fs::path blocked = data / "Game" / "Editor" / "Data" / "5_7_8_9.txt";
    fs::create_directories(blocked);
    const int errors = Log::ErrorCount();
    EXPECT_NO_THROW(play.StoreGameLevel());
    EXPECT_EQ(Log::ErrorCount(), errors);
    EXPECT_TRUE(fs::is_directory(blocked));
    EXPECT_TRUE(fs::is_regular_file(blocked.parent_path() / "5_7_8_9_2.txt"));

    // A file where the folder should be: the folder cannot be made.
    fs::remove_all(data / "Game");
    { std::ofstream(data / "Game") << "not a folder"; }
    EXPECT_NO_THROW(play.StoreGameLevel());
    EXPECT_EQ(Log::ErrorCount(), errors + 1);
    EXPECT_EQ(FileSystem::ReadAllText((data / "Game").string()), "not a folder");
    EXPECT_EQ(play.GameLevelDatas, recorded);
}

}  // namespace
}  // namespace tumblo::test
