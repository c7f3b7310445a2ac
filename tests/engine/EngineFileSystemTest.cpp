// Files of the data folder: a failed write never destroys the earlier file and leaves no
// debris; errors name the path and the reason. And the one reader of whole text files,
// under the data folder's rules and under those of any other text.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/Device.h"
#include "platform/Resources.h"
#include "support/TempDir.h"

namespace tumblo::test {
namespace {

std::vector<std::string> Listing(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void ExpectFileError(const std::function<void()>& action, const std::string& path, const std::string& reason) {
    try {
        action();
        ADD_FAILURE() << "no FileError for " << path;
    } catch (const FileError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find(path), std::string::npos) << message;
        EXPECT_NE(message.find(reason), std::string::npos) << message;
    }
}

TEST(EngineFileSystemTest, WritesReplaceWholeFilesAndReadBack) {
    TempDir dir;
    const std::string file = dir / "level.txt";
    EXPECT_FALSE(FileSystem::Exists(file));
    FileSystem::WriteAllText(file, "a long first version\n");
    FileSystem::WriteAllText(file, "short");
    EXPECT_TRUE(FileSystem::Exists(file));
    EXPECT_EQ(FileSystem::ReadAllText(file), "short");
    FileSystem::WriteAllText(file, "\xEF\xBB\xBFwith a byte-order mark");
    EXPECT_EQ(FileSystem::ReadAllText(file), "with a byte-order mark");
    EXPECT_EQ(Listing(dir.path()), std::vector<std::string>{"level.txt"}) << "no temporary files left";

    EXPECT_TRUE(FileSystem::Delete(file));
    EXPECT_FALSE(FileSystem::Delete(file));
    ExpectFileError([&] { FileSystem::ReadAllText(file); }, file, "No such file");
}

// A write that fails half way (the file size limit stands in for a full disk).
TEST(EngineFileSystemTest, AFailedWriteLeavesTheOldFileAndNoDebris) {
    TempDir dir;
    const std::string file = dir / "Record.txt";
    FileSystem::WriteAllText(file, "old level lines");

    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool threw = false;
    std::string message;
    try {
        FileSystem::WriteAllText(file, std::string(4096, 'x'));
    } catch (const FileError& e) {
        threw = true;
        message = e.what();
    }
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old), 0);

    EXPECT_TRUE(threw);
    EXPECT_NE(message.find(file), std::string::npos) << message;
    EXPECT_NE(message.find("too large"), std::string::npos) << message;
    EXPECT_EQ(FileSystem::ReadAllText(file), "old level lines");
    EXPECT_EQ(Listing(dir.path()), std::vector<std::string>{"Record.txt"});

    // A missing folder is reported, not created.
    const std::string lost = dir / "missing/Record.txt";
    ExpectFileError([&] { FileSystem::WriteAllText(lost, "x"); }, lost, "No such file");
    EXPECT_FALSE(FileSystem::Exists(dir / "missing"));
}

TEST(EngineFileSystemTest, FoldersAreCreatedWithTheirParents) {
    TempDir dir;
    const std::string nested = dir / "Game/Editor/Data";
    FileSystem::CreateDirectory(nested);
    FileSystem::CreateDirectory(nested);  // already there: fine
    EXPECT_TRUE(std::filesystem::is_directory(nested));

    FileSystem::WriteAllText(dir / "blocker", "a file");
    ExpectFileError([&] { FileSystem::CreateDirectory(dir / "blocker/sub"); }, dir / "blocker/sub", "");
    ExpectFileError([&] { FileSystem::CreateDirectory(dir / "blocker"); }, dir / "blocker", "");

    FileSystem::SetDataPath(dir.path() + "/");
    EXPECT_EQ(FileSystem::DataPath(), dir.path());
}

std::string ResourceErrorOf(const std::function<void()>& read) {
    try {
        read();
    } catch (const ResourceError& e) {
        return e.what();
    }
    return "";
}

// One reader, two sets of rules: a data file must be a regular file reached without a
// link; any other text file (a resource, `--levels FILE`) is read as it comes, links and
// FIFOs included, and may be bounded. Both drop a leading byte-order mark.
TEST(EngineFileSystemTest, DataFilesAreRegularFilesOtherTextsAreReadAsTheyCome) {
    TempDir dir;
    const std::string previous = FileSystem::DataPath();
    FileSystem::SetDataPath(dir.path());
    const std::string file = dir / "text.txt";
    FileSystem::WriteAllText(file, "\xEF\xBB\xBFshort");
    const std::string link = dir / "link.txt";
    std::filesystem::create_symlink(file, link);
    const std::string fifo = dir / "levels.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    EXPECT_EQ(FileSystem::ReadAllText(file), "short");
    EXPECT_EQ(ReadTextFile(file), "short");
    ExpectFileError([&] { FileSystem::ReadAllText(link); }, link, "it is a symbolic link, not a regular file");
    EXPECT_EQ(ReadTextFile(link), "short");
    ExpectFileError([&] { FileSystem::ReadAllText(fifo); }, fifo, "it is a FIFO, not a regular file");
    std::thread writer([&] { std::ofstream(fifo, std::ios::binary) << "\xEF\xBB\xBF" "from a pipe"; });
    EXPECT_EQ(ReadTextFile(fifo), "from a pipe");
    writer.join();
    ExpectFileError([&] { FileSystem::ReadAllText(dir.path()); }, dir.path(), "it is a folder, not a regular file");
    EXPECT_EQ(ResourceErrorOf([&] { ReadTextFile(dir.path()); }), "cannot read " + dir.path() + ": it is a folder");

    // The bound counts the bytes of the file, the byte-order mark among them.
    const TextBound bound{8, "it is too long"};
    EXPECT_EQ(ReadTextFile(file, bound), "short");
    FileSystem::WriteAllText(file, "\xEF\xBB\xBFshort!");
    EXPECT_EQ(ResourceErrorOf([&] { ReadTextFile(file, bound); }), "cannot read " + file + ": it is too long");
    std::thread longWriter([&] { std::ofstream(fifo, std::ios::binary) << "123456789"; });
    EXPECT_EQ(ResourceErrorOf([&] { ReadTextFile(fifo, bound); }), "cannot read " + fifo + ": it is too long");
    longWriter.join();
    FileSystem::SetDataPath(previous);
}

}  // namespace
}  // namespace tumblo::test
