// Keys: Escape and a phone's Back close the settings popup as its X does, then go Home from
// play, and do nothing on the start screen; the arrows swipe in play through the same queue
// as a finger.
#include <gtest/gtest.h>

#include <ostream>

#include "ScreenScene.h"
#include "platform/Input.h"
#include "platform/Log.h"

namespace tumblo::test {
namespace {

void Press(ScreenScene& s, Key key) {
    s.engine->KeyDown(key);
    s.Frames(1);
}

struct CloseCase {
    Key key;
    bool fromPlay;  // the popup opened from the play screen, else from the start screen
    friend void PrintTo(const CloseCase& c, std::ostream* os) {
        *os << (c.key == Key::Escape ? "Escape" : "Back") << (c.fromPlay ? " over play" : " over start");
    }
};

class KeyClosesThePopup : public ::testing::TestWithParam<CloseCase> {};

TEST_P(KeyClosesThePopup, AsItsXDoes) {
    const CloseCase c = GetParam();
    ScreenScene s;
    s.Load(CorridorLevel());
    if (c.fromPlay) s.Tap("Play");
    const std::string below = c.fromPlay ? "UIPlay" : "UIStart";
    s.Tap("Set");
    ASSERT_EQ(UIManager::UIStack, (std::vector<std::string>{"UISet", below}));
    s.engine->TakePlayedSounds();

    Press(s, c.key);
    EXPECT_EQ(UIManager::UIStack, std::vector<std::string>{below});
    EXPECT_FALSE(s.Set()->ThisPanel()->activeSelf());
    EXPECT_EQ(s.engine->TakePlayedSounds(), std::vector<std::string>{"Click_1"});  // the X's click
    Press(s, c.key);  // and again, with no popup: Home from play, nothing on the start screen
    EXPECT_EQ(UIManager::UIStack, std::vector<std::string>{"UIStart"});
    EXPECT_EQ(s.engine->TakePlayedSounds(), c.fromPlay ? std::vector<std::string>{"Click_1"} : std::vector<std::string>{});
    EXPECT_EQ(Log::ErrorCount(), 0);

    // It opens again and pops out as before; its buttons work.
    s.Tap("Set");
    s.Seconds(0.4);
    s.Tap("Close");
    EXPECT_EQ(UIManager::UIStack, std::vector<std::string>{"UIStart"});
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyClosesThePopup,
                         ::testing::Values(CloseCase{Key::Escape, false}, CloseCase{Key::Back, false},
                                           CloseCase{Key::Escape, true}, CloseCase{Key::Back, true}),
                         [](const auto& info) {
                             return std::string(info.param.key == Key::Escape ? "Escape" : "Back") +
                                    (info.param.fromPlay ? "OverPlay" : "OverStart");
                         });

// On the start screen the keys change nothing. In play they go Home at once, even during a
// slide, with the level as it stands: the slide ends behind the start screen, the swipe
// still waiting is dropped, and Play goes on with the same board.
TEST(Keys, EscapeAndBackDoNothingOnTheStartScreenAndGoHomeFromPlay) {
    for (Key key : {Key::Escape, Key::Back}) {
        SCOPED_TRACE(key == Key::Escape ? "Escape" : "Back");
        ScreenScene s;
        s.Load(CorridorLevel());
        const PlayLogic* level = PlayMgr::Instance().playLogic.get();
        Press(s, key);
        EXPECT_EQ(UIManager::UIStack, std::vector<std::string>{"UIStart"});
        EXPECT_EQ(PlayMgr::Instance().playLogic.get(), level);

        s.Tap("Play");
        s.Swipe(FingerDir::Right);
        s.Swipe(FingerDir::Up);
        ASSERT_TRUE(s.Moving());
        Press(s, key);
        EXPECT_EQ(UIManager::UIStack, std::vector<std::string>{"UIStart"});
        s.Seconds(1);
        EXPECT_EQ(s.Block(), Vector2Int(9, 0));
        EXPECT_EQ(s.Start()->PlayText->text, "TAP TO PLAY");
        s.Tap("Play");
        EXPECT_EQ(UIManager::UIStack, std::vector<std::string>{"UIPlay"});
        EXPECT_EQ(PlayMgr::Instance().playLogic.get(), level);
        EXPECT_EQ(s.Block(), Vector2Int(9, 0));
        EXPECT_EQ(PlayMgr::Instance().Swipes, 1);
        EXPECT_EQ(s.Prefs().CurrentLevel(), 1);
        // Play, the slide (its sound and a tick a tile run on behind the start screen), Home,
        // the landing, Play.
        EXPECT_EQ(s.engine->TakePlayedSounds(),
                  (std::vector<std::string>{"Click", "Slide", "Tick", "Click_1", "Tick", "Tick", "Tick", "Tick", "Tick",
                                            "Tick", "Tick", "Tick", "Land", "Click"}));
        EXPECT_EQ(Log::ErrorCount(), 0);
    }
}

TEST(Keys, EachArrowSwipesItsWay) {
    struct Case {
        Key key;
        Vector2Int lands;
    };
    const Case cases[] = {
        {Key::RightArrow, {9, 0}}, {Key::UpArrow, {0, 2}}, {Key::LeftArrow, {0, 0}}, {Key::DownArrow, {0, 0}}};
    ScreenScene s;
    s.Load(RingLevel());
    s.Tap("Play");
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.key));
        Press(s, c.key);
        s.UntilRest();
        s.Frames(2);
        EXPECT_EQ(s.Block(), c.lands);
        s.Tap("Restart");
        ASSERT_EQ(s.Block(), Vector2Int(0, 0));
    }
}

// Four arrows at once go down a frame each: the first slides, two wait, the fourth is
// dropped, as for four quick swipes. Down, pressed once the block rests, wins the ring.
TEST(Keys, ArrowsShareTheSwipeQueue) {
    ScreenScene s;
    s.Load(RingLevel() + RingLevel());
    s.Tap("Play");
    for (Key key : {Key::RightArrow, Key::UpArrow, Key::LeftArrow, Key::DownArrow}) s.engine->KeyDown(key);
    s.Frames(4);
    EXPECT_EQ(s.Play()->dirPools, (std::vector<FingerDir>{FingerDir::Up, FingerDir::Left}));
    s.Seconds(2);
    EXPECT_EQ(s.Block(), Vector2Int(0, 2));
    EXPECT_EQ(UIManager::TopUI(), "UIPlay");

    Press(s, Key::DownArrow);
    s.Seconds(1);
    EXPECT_EQ(UIManager::UIStack, std::vector<std::string>{"UIStart"});
    EXPECT_EQ(s.Prefs().CurrentLevel(), 2);
}

// An arrow swipes only where a finger on the swipe area could: not from the start screen,
// not under the settings popup.
TEST(Keys, ArrowsDoNotSwipeWhereAFingerCouldNot) {
    ScreenScene s;
    s.Load(CorridorLevel());
    Press(s, Key::RightArrow);
    s.Tap("Play");
    s.Seconds(0.5);
    EXPECT_EQ(s.Block(), Vector2Int(0, 0));

    s.Tap("Set");
    Press(s, Key::RightArrow);
    EXPECT_TRUE(s.Play()->dirPools.empty());
    s.Seconds(0.5);
    EXPECT_EQ(s.Block(), Vector2Int(0, 0));

    Press(s, Key::Escape);
    Press(s, Key::RightArrow);
    s.UntilRest();
    EXPECT_EQ(s.Block(), Vector2Int(9, 0));
}

}  // namespace
}  // namespace tumblo::test
