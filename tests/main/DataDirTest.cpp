// Where the data folder is when --data-dir is not given: the XDG rule, and no folder at all
// (rather than one under whatever folder the game was started from) without a usable home.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "main/Options.h"
#include "support/ScopedEnv.h"

namespace tumblo::test {
namespace {

TEST(DataDir, FollowsTheXdgRuleAndNeedsAnAbsoluteHome) {
    using V = std::optional<std::string>;
    struct Case {
        const char* name;
        V xdg, home;
        std::string dataDirOption;
        V expected;  // nullopt: no data folder
    };
    const Case cases[] = {
        {"XDG_DATA_HOME first", "/x/data", "/home/p", "", "/x/data/tumblo3d"},
        {"then HOME", std::nullopt, "/home/p", "", "/home/p/.local/share/tumblo3d"},
        {"an empty XDG_DATA_HOME is unset", "", "/home/p", "", "/home/p/.local/share/tumblo3d"},
        {"a relative XDG_DATA_HOME is ignored", "rel/data", "/home/p", "", "/home/p/.local/share/tumblo3d"},
        {"no HOME, no XDG_DATA_HOME", std::nullopt, std::nullopt, "", std::nullopt},
        {"an empty HOME", std::nullopt, "", "", std::nullopt},
        {"a relative HOME", "rel", "home/p", "", std::nullopt},
        {"XDG_DATA_HOME alone is enough", "/x/data", std::nullopt, "", "/x/data/tumblo3d"},
        {"--data-dir wins", "rel", std::nullopt, "some/dir", "some/dir"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        DriverOptions options;
        options.dataDir = c.dataDirOption;
        std::string dir, error;
        const bool found = ResolveDataDir(options, dir, error);
        EXPECT_EQ(found, c.expected.has_value());
        if (c.expected) {
            EXPECT_EQ(dir, *c.expected);
        } else {
            EXPECT_NE(error.find("--data-dir"), std::string::npos) << error;
            EXPECT_NE(error.find("HOME"), std::string::npos) << error;
            EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        }
    }
}

// A level file plays in a folder of its own inside the default one, named by the standard
// FNV-1a of its text, so that trying it never touches the player's progress; --data-dir
// still names the folder itself.
TEST(DataDir, ALevelFilePlaysInAFolderOfItsOwn) {
    ScopedEnv xdg("XDG_DATA_HOME", "/x/data");
    DriverOptions options;
    options.levelsFile = "mine.txt";
    std::string dir, error;
    ASSERT_TRUE(ResolveDataDir(options, dir, error, "a"));
    EXPECT_EQ(dir, "/x/data/tumblo3d/af63dc4c8601ec8c");  // FNV-1a 64 of "a"
    EXPECT_EQ(LevelsDataFolderName(""), "cbf29ce484222325");
    ASSERT_TRUE(ResolveDataDir(options, dir, error, "b"));
    EXPECT_EQ(dir, "/x/data/tumblo3d/" + LevelsDataFolderName("b"));
    options.dataDir = "/mine";
    ASSERT_TRUE(ResolveDataDir(options, dir, error, "a"));
    EXPECT_EQ(dir, "/mine");
    options.dataDir.clear();
    options.defaultDataDir = "/data";  // the page's
    ASSERT_TRUE(ResolveDataDir(options, dir, error, "a"));
    EXPECT_EQ(dir, "/data/af63dc4c8601ec8c");
}

}  // namespace
}  // namespace tumblo::test
