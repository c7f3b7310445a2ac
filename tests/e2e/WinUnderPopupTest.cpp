// A win while the settings popup is open, end to end: the start screen comes back alone,
// and the next play screen takes swipes and opens and closes its popup.
#include <gtest/gtest.h>

#include "GameProcess.h"
#include "support/Boards.h"

namespace tumblo::test {
namespace {

// Two cases open the settings popup while the winning moves are still under way, one during the
// last slide and one with all swipes sent at once. Each then goes through the same script and four
// dumps: popup open, win finished, next level swiped, popup opened and closed again. The first
// dump proves the win was still pending, without which the later ones would not test a win under a
// popup.
TEST(WinUnderPopup, TheStartScreenComesBackAloneAndPlayWorks) {
    struct Case {
        const char* what;
        std::string beforeSet;
    };
    const Case cases[] = {
        {"Set during the winning slide", "swipe right\nwait 1\nswipe up\nwait 1\nswipe left\n"},
        {"Set with the winning swipes queued", "swipe right\nswipe up\nswipe left\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string data = FreshFolder("data");
        // The same corridor twice, so the win leads on to level 2 instead of wrapping to level 1,
        // and the same first swipe works there.
        const std::string levels = WriteFile(data + "/corridors.txt", CorridorLevel() + CorridorLevel());
        const std::string script = "tap Play\n" + c.beforeSet +
                                   "tap Set\ndump\nwait 2\ndump\ntap Play\nswipe right\nwait 1\ndump\n"
                                   "tap Set\nwait 0.5\ntap Close\ndump\n";
        const GameRun run = RunGame(script, data, {"--levels", levels, "--seed", "3"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        ASSERT_EQ(run.dumps.size(), 4u) << run.out;
        EXPECT_EQ(run.dumps[0]["screens"], nlohmann::json::array({"UISet", "UIPlay"}));
        EXPECT_EQ(run.dumps[0]["state"], "Moving");

        // An exact match on the whole list, so a popup left above the start screen would fail
        // here.
        EXPECT_EQ(run.dumps[1]["screens"], nlohmann::json::array({"UIStart"}));
        EXPECT_EQ(run.dumps[1]["level"], 2);

        EXPECT_EQ(run.dumps[2]["screens"], nlohmann::json::array({"UIPlay"}));
        EXPECT_EQ(run.dumps[2]["level_text"], "LEVEL 2");
        // The block has slid to x 9, which shows that the new play screen accepts swipes.
        EXPECT_EQ(run.dumps[2]["block"], nlohmann::json::array({9, 0}));

        EXPECT_EQ(run.dumps[3]["screens"], nlohmann::json::array({"UIPlay"}));
        EXPECT_EQ(run.dumps[3]["errors"], 0);
    }
}

}  // namespace
}  // namespace tumblo::test
