// The desktop notification schedule when more than one game uses the data folder, when a
// re-plan is interrupted, and when the folder holds what the game did not put there.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/backends/desktop/DesktopAndroidBase.h"
#include "platform/JavaBridge.h"
#include "platform/Log.h"
#include "support/QuietEngine.h"
#include "support/TempDir.h"

namespace tumblo::test {
namespace {

std::vector<JavaArg> Reminder(int32_t id, const std::string& text = "t") {
    return {std::string("Tumblo 3D"), std::string("Tumblo 3D"), text, id, 1};
}

void Set(DesktopAndroidBase& device, int32_t id, const std::string& text = "t") {
    device.FindClass(DesktopAndroidBase::kClassName)->CallStatic("SetNotification", Reminder(id, text));
}

void Cancel(DesktopAndroidBase& device, int32_t id) {
    device.FindClass(DesktopAndroidBase::kClassName)->CallStatic("CancelPendingNotification", {id});
}

std::vector<int32_t> Ids(DesktopAndroidBase& device) {
    std::vector<int32_t> ids;
    for (const auto& n : device.Pending()) ids.push_back(n.id);
    return ids;
}

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class ScheduleFileTest : public ::testing::Test {
protected:
    Engine engine{QuietEngine()};
    TempDir dir;
};

TEST_F(ScheduleFileTest, TwoGamesOnOneFolderKeepEachOthersChanges) {
    DesktopAndroidBase first(dir.path()), second(dir.path());
    Set(first, 2001);
    Set(second, 2002);
    Cancel(first, 2001);
    Set(first, 2003);
    EXPECT_EQ(Ids(second), (std::vector<int32_t>{2002, 2003}));
    EXPECT_EQ(Ids(first), (std::vector<int32_t>{2002, 2003}));
}

// Two processes change the schedule as fast as they can; with every change made under the
// lock on what the file holds at that moment, none is lost.
TEST_F(ScheduleFileTest, ConcurrentChangesOfTwoProcessesAreAllKept) {
    constexpr int kEach = 150;
    std::vector<pid_t> children;
    for (int child = 0; child < 2; ++child) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            DesktopAndroidBase device(dir.path());
            for (int i = 0; i < kEach; ++i) Set(device, 10000 * (child + 1) + i);
            ::_exit(0);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    DesktopAndroidBase device(dir.path());
    EXPECT_EQ(device.Pending().size(), 2u * kEach);
}

// A batch reaches the file once, at its end, whole; one that ends by an exception leaves
// the file as it was.
TEST_F(ScheduleFileTest, ABatchIsWrittenOnceWholeOrNotAtAll) {
    auto owned = std::make_unique<DesktopAndroidBase>(dir.path());
    DesktopAndroidBase& device = *owned;
    JavaBridge::SetBackend(std::move(owned));
    Set(device, 2001, "old");
    const std::string before = Read(dir / "notifications.json");
    {
        JavaBridge::Batch batch;
        Cancel(device, 2001);
        {
            JavaBridge::Batch inner;  // nested: the outer one decides
            for (int32_t id = 2001; id <= 2006; ++id) Set(device, id, "new");
        }
        EXPECT_EQ(Read(dir / "notifications.json"), before) << "nothing written before the end";
    }
    EXPECT_EQ(Ids(device), (std::vector<int32_t>{2001, 2002, 2003, 2004, 2005, 2006}));
    EXPECT_EQ(device.Pending()[0].text, "new");

    const std::string whole = Read(dir / "notifications.json");
    try {
        JavaBridge::Batch batch;
        for (int32_t id = 2001; id <= 2006; ++id) Cancel(device, id);
        throw std::runtime_error("the bridge failed part way");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(Read(dir / "notifications.json"), whole);
    EXPECT_EQ(device.Pending().size(), 6u);
    JavaBridge::SetBackend(nullptr);
}

TEST_F(ScheduleFileTest, StrayTemporaryFilesOfOurPatternAreRemovedAtStart) {
    const std::vector<std::string> ours = {".notifications.json.tmp-AbC123", ".notifications.json.tmp-a1b2c3d4e5f6",
                                           ".notifications.json.tmp-0"};
    const std::vector<std::string> others = {".notifications.json.tmp-AbC1234", ".notifications.json.tmp-",
                                             ".prefs.tmp-AbC123", "notifications.json.tmp-AbC123",
                                             ".notifications.json.tmp-ABCDEF0123456"};
    for (const auto& name : ours) std::ofstream(dir / name) << "{";
    for (const auto& name : others) std::ofstream(dir / name) << "{";
    std::filesystem::create_directory(dir / ".notifications.json.tmp-Folder");  // not a file: kept
    DesktopAndroidBase device(dir.path());
    for (const auto& name : ours) EXPECT_FALSE(std::filesystem::exists(dir / name)) << name;
    for (const auto& name : others) EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
    EXPECT_TRUE(std::filesystem::is_directory(dir / ".notifications.json.tmp-Folder"));
}

// A schedule that is not a regular file is neither read (a FIFO would block the game, a
// link read from elsewhere) nor replaced; the log says why, once.
TEST_F(ScheduleFileTest, AScheduleThatIsNotARegularFileIsLeftAlone) {
    TempDir outside;
    const std::string elsewhere = outside / "elsewhere.json";
    std::ofstream(elsewhere) << R"({"pending":[]})";
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
    };
    const Case cases[] = {
        {"a FIFO", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }},
        {"a symbolic link", [&](const std::string& path) { std::filesystem::create_symlink(elsewhere, path); }},
        {"a folder", [](const std::string& path) { std::filesystem::create_directory(path); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        const std::string file = folder / "notifications.json";
        c.make(file);
        const int errorsBefore = Log::ErrorCount();
        DesktopAndroidBase device(folder.path());
        EXPECT_TRUE(device.Pending().empty());
        EXPECT_EQ(Log::ErrorCount(), errorsBefore + 1) << "once, however often it is read";
        Set(device, 2001);
        EXPECT_EQ(Log::ErrorCount(), errorsBefore + 2) << "the write refused, and said";
        struct stat st;
        ASSERT_EQ(::lstat(file.c_str(), &st), 0);
        EXPECT_FALSE(S_ISREG(st.st_mode)) << "not replaced";
        EXPECT_EQ(Read(elsewhere), R"({"pending":[]})");
    }
}

}  // namespace
}  // namespace tumblo::test
