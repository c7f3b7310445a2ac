// The one writer of a level line and the one bounded reader of a level file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "core/GameLevelMgr.h"
#include "core/LevelText.h"
#include "core/PlayLogic.h"
#include "platform/Resources.h"
#include "support/TempDir.h"

namespace tumblo::test {
namespace {

namespace fs = std::filesystem;

TEST(LevelLine, WritesWhatTheLoaderReadsBackAndWhatTheRecorderWrites) {
    const std::string lines[] = {
        "3\t2\t0-0-2_1-0-0_2-0-1_0-1-0_1-1-0_2-1-0",
        "1\t1\t0-0-2",
        "2\t1\t1-0-0_0-0-2",  // the cells in the text's order, not the grid's
        "4\t5\t2-3-1_0-4-2",  // cells missing: written as listed
    };
    for (const std::string& line : lines) EXPECT_EQ(LevelLine(GameLevelMgr::LevelFromStr(line)), line);
    // The recorder's line is the same writer's, after its own conversion of the types.
    PlayLogic logic;
    const Level level = GameLevelMgr::LevelFromStr(lines[0]);
    logic.SetMapState(level.cubeItems, level.x, level.y);
    logic.Move(FingerDir::Right);
    const std::string recorded = logic.LevelToString();  // converts the map state in place
    EXPECT_EQ(recorded, LevelLine(3, 2, logic.MapState) + "\n");
    EXPECT_EQ(recorded, "3\t2\t0-0-2_1-0-0_2-0-1_0-1-1_1-1-1_2-1-1\n");
}

class LevelFile : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::string Error(const std::string& file) {
        try {
            ReadLevelFile(file);
        } catch (const ResourceError& e) {
            return e.what();
        }
        return "";
    }
    TempDir temp_;
    const fs::path dir_{temp_.path()};
};

TEST_F(LevelFile, ReadsTheWholeTextWithoutItsByteOrderMark) {
    EXPECT_EQ(ReadLevelFile(Write("plain.txt", "2\t1\t0-0-2_1-0-0\n")), "2\t1\t0-0-2_1-0-0\n");
    EXPECT_EQ(ReadLevelFile(Write("bom.txt", "\xEF\xBB\xBF" "2\t1\t0-0-2_1-0-0\n")), "2\t1\t0-0-2_1-0-0\n");
    EXPECT_EQ(ReadLevelFile(Write("empty.txt", "")), "");
    const std::string big(3 << 20, 'x');  // more than one read's worth
    EXPECT_EQ(ReadLevelFile(Write("big.txt", big)).size(), big.size());
}

TEST_F(LevelFile, RefusesWhatIsNoLevelFileWithOneLineNamingIt) {
    const std::string missing = (dir_ / "missing.txt").string();
    EXPECT_EQ(Error(missing), "cannot read " + missing + ": No such file or directory");
    EXPECT_EQ(Error(dir_.string()), "cannot read " + dir_.string() + ": it is a folder");
    const std::string huge = Write("huge.txt", "");
    fs::resize_file(huge, static_cast<uintmax_t>(kMaxLevelFileBytes) + 1);
    EXPECT_EQ(Error(huge), "cannot read " + huge + ": it holds more than 64 MB, the most a level file may hold");
    const std::string limit = Write("limit.txt", "");
    fs::resize_file(limit, static_cast<uintmax_t>(kMaxLevelFileBytes));
    EXPECT_EQ(ReadLevelFile(limit).size(), static_cast<size_t>(kMaxLevelFileBytes)) << "the limit itself is allowed";
    EXPECT_EQ(Error("/dev/zero"), "cannot read /dev/zero: it holds more than 64 MB, the most a level file may hold");
}

}  // namespace
}  // namespace tumblo::test
