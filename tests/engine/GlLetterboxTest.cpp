// The real game drawn offscreen into a landscape window: the portrait game stands whole in
// the middle, the backdrop colour fills the bands beside it, and a touch where the player
// sees the Play button presses it.
#include <algorithm>

#include "engine/GlGameWindow.h"
#include "ui/UIManager.h"
#include "ui/UITagType.h"

namespace tumblo::test {
namespace {

const Rgb kBackdrop = Hex(0x1C1F26);  // the main camera's clear colour
const Rgb kPlayButton = Hex(0xFFD439);

struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    bool empty() const { return x1 < x0; }
};
// The rows of a solid block of the colour: runs of at least `run` pixels (labels of the
// same colour have none that long).
Box BlockOf(const Frame& f, Rgb colour, int run = 100) {
    Box b;
    for (int y = 0; y < f.height; ++y) {
        int start = 0;
        for (int x = 0; x <= f.width; ++x) {
            if (x < f.width && f.At(x, y) == colour) continue;
            if (x - start >= run) {
                b.x0 = std::min(b.x0, start), b.x1 = std::max(b.x1, x - 1);
                b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y);
            }
            start = x + 1;
        }
    }
    return b;
}

TEST(GlLetterbox, ALandscapeWindowShowsTheWholeStartScreenBetweenBackdropBands) {
    GameWindow window(1920, 1080);
    ASSERT_TRUE(window.ready());
    const ScreenRect game = window.engine().screenRect();
    ASSERT_EQ(game, (ScreenRect{656, 0, 608, 1080}));
    const Frame f = window.Shot(25);  // the start screen's entrance has settled
    window.Keep("letterbox");
    ASSERT_EQ(f.width, 1920);
    ASSERT_EQ(f.height, 1080);

    // Nothing but the backdrop beside the game, every pixel of both bands.
    const auto backdrop = [](const Rgb& p) { return p == kBackdrop; };
    EXPECT_EQ(f.Count(0, 0, game.x, f.height, backdrop), game.x * f.height);
    const int right = game.x + game.width;
    EXPECT_EQ(f.Count(right, 0, f.width, f.height, backdrop), (f.width - right) * f.height);

    // The game fills its rectangle: the header runs from edge to edge of it at the top.
    const Rgb header = f.At(game.x + game.width / 2, 4);
    EXPECT_FALSE(header == kBackdrop);
    EXPECT_EQ(f.At(game.x, 4), header);
    EXPECT_EQ(f.At(right - 1, 4), header);

    // The Play button stands whole inside it, at its portrait size: 680 of 1080 units wide.
    const Box play = BlockOf(f, kPlayButton);
    ASSERT_FALSE(play.empty()) << "no Play button";
    EXPECT_GT(play.x0, game.x);
    EXPECT_LT(play.x1, right - 1);
    EXPECT_NEAR(play.x1 - play.x0 + 1, 680.0 * game.width / 1080.0, 3.0);
    EXPECT_NEAR((play.x0 + play.x1) * 0.5, game.x + game.width * 0.5, 2.0);

    // A touch where the player sees it presses it.
    ASSERT_EQ(UIManager::TopUI(), UITagType::UIStart);
    window.TapPixel((play.x0 + play.x1) / 2, (play.y0 + play.y1) / 2);
    window.Shot(5);
    EXPECT_EQ(UIManager::TopUI(), UITagType::UIPlay);
}

// A touch in a band reaches no button, whatever lies at the same height in the game.
TEST(GlLetterbox, ATouchInABandPressesNothing) {
    GameWindow window(1920, 1080);
    ASSERT_TRUE(window.ready());
    const Frame f = window.Shot(25);
    const Box play = BlockOf(f, kPlayButton);
    ASSERT_FALSE(play.empty());
    window.TapPixel(100, (play.y0 + play.y1) / 2);
    window.TapPixel(1800, (play.y0 + play.y1) / 2);
    window.Shot(5);
    EXPECT_EQ(UIManager::TopUI(), UITagType::UIStart);
}

}  // namespace
}  // namespace tumblo::test
