// What the player sees, checked pixel by pixel on frames the real renderer drew offscreen
// (tumblo3d --offscreen --script ... screenshot FILE). No check depends on anti-aliasing:
// flat colours are counted only where they stand in exactly.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "GameProcess.h"
#include "support/Boards.h"

namespace tumblo::test {
namespace {

struct Rgb {
    int r, g, b;
};

Rgb Hex(const char* text) {  // "#RRGGBB"
    auto byte = [&](int i) { return std::stoi(std::string(text + 1 + 2 * i, 2), nullptr, 16); };
    return {byte(0), byte(1), byte(2)};
}

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    explicit Image(const std::string& file) {
        int channels = 0;
        uint8_t* data = stbi_load(file.c_str(), &width, &height, &channels, 4);
        if (data) {
            rgba.assign(data, data + static_cast<size_t>(width) * height * 4);
            stbi_image_free(data);
        }
    }
    Rgb At(int x, int y) const {  // y from the top, as the PNG stores rows
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        return {p[0], p[1], p[2]};
    }
    // Pixels within `tolerance` of the colour, in rows [top, bottom) and columns [left, right).
    int Count(Rgb c, double top, double bottom, double left = 0.0, double right = 1.0, int tolerance = 2) const {
        int n = 0;
        for (int y = static_cast<int>(top * height); y < static_cast<int>(bottom * height); ++y) {
            for (int x = static_cast<int>(left * width); x < static_cast<int>(right * width); ++x) {
                const Rgb p = At(x, y);
                if (std::abs(p.r - c.r) <= tolerance && std::abs(p.g - c.g) <= tolerance &&
                    std::abs(p.b - c.b) <= tolerance) {
                    ++n;
                }
            }
        }
        return n;
    }
};

// The floor paint colour of each theme, as the play controller draws it.
const std::array<const char*, 7> kPaint{"#6EAADC", "#63E4D5", "#EFB1EF", "#00FFA0", "#00BEFF", "#C293FE", "#FFD439"};
const Rgb kBackground = Hex("#1C1F26");  // the main camera's clear colour
const Rgb kPlayButton = Hex("#FFD439");
const Rgb kPopupBody = Hex("#1E2230");

// The board area lies between the header (top) and the buttons (bottom).
constexpr double kBoardTop = 0.18;
constexpr double kBoardBottom = 0.78;

TEST(Pixels, BoardPaintPopupAndLabelsAsThePlayerSeesThem) {
    const std::string shots = FreshFolder("shots");
    const std::string script = "wait 0.5\nscreenshot " + shots + "/start.png\n" +
                               "tap Play\nwait 0.5\nscreenshot " + shots + "/before.png\n" +
                               "swipe right\nwait 0.5\nscreenshot " + shots + "/after.png\n" +
                               "tap Set\nwait 0.5\nscreenshot " + shots + "/settings.png\ndump\n";
    const GameRun run = RunGame(script, FreshFolder("data"), {"--seed", "11"}, /*headless=*/false);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.dumps.size(), 1u);
    const Rgb paint = Hex(kPaint.at(run.dumps[0]["theme"].get<size_t>()));

    const Image start(shots + "/start.png"), before(shots + "/before.png"), after(shots + "/after.png"),
        settings(shots + "/settings.png");
    ASSERT_EQ(start.width, 1080);
    ASSERT_EQ(start.height, 1920);

    // The backdrop: the strip at the left edge between header and board is all clear colour.
    const int strip = static_cast<int>(0.05 * start.width) * static_cast<int>(0.15 * start.height);
    EXPECT_GE(before.Count(kBackground, 0.25, 0.40, 0.0, 0.05), strip * 99 / 100);

    // No tile is painted before the first swipe; level 1's first swipe, right, paints two tiles.
    EXPECT_EQ(before.Count(paint, kBoardTop, kBoardBottom), 0);
    const int painted = after.Count(paint, kBoardTop, kBoardBottom);
    EXPECT_GT(painted, 2 * 40 * 40) << "two tiles of at least 40x40 pixels";

    // The settings popup covers the centre of the screen.
    const int centre = static_cast<int>(0.2 * settings.width) * static_cast<int>(0.1 * settings.height);
    EXPECT_GE(settings.Count(kPopupBody, 0.45, 0.55, 0.4, 0.6) + settings.Count(Hex("#2A2F40"), 0.45, 0.55, 0.4, 0.6) +
                  settings.Count(kPlayButton, 0.45, 0.55, 0.4, 0.6),
              centre / 2);
    EXPECT_EQ(settings.Count(paint, 0.45, 0.55, 0.4, 0.6), 0);

    // The Play button's label is drawn: dark text pixels inside the yellow button.
    int top = start.height, bottom = 0, left = start.width, right = 0;
    for (int y = start.height / 3; y < start.height; ++y) {
        for (int x = 0; x < start.width; ++x) {
            const Rgb p = start.At(x, y);
            if (p.r == kPlayButton.r && p.g == kPlayButton.g && p.b == kPlayButton.b) {
                top = std::min(top, y), bottom = std::max(bottom, y), left = std::min(left, x), right = std::max(right, x);
            }
        }
    }
    ASSERT_LT(top, bottom) << "no Play button on the start screen";
    int dark = 0, area = 0;
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            const Rgb p = start.At(x, y);
            dark += (p.r + p.g + p.b) < 240 ? 1 : 0;
            ++area;
        }
    }
    EXPECT_GT(dark, area / 50) << "the label's dark pixels";
    EXPECT_LT(dark, area / 2);
}

// A landscape window shows the portrait game in its centred 9:16 rectangle, backdrop beside
// it, and touches reach the game through that rectangle.
TEST(Pixels, ALandscapeWindowLetterboxesThePortraitGame) {
    const std::string shots = FreshFolder("shots");
    const std::string script = "wait 0.5\nscreenshot " + shots + "/start.png\ntap Play\nwait 0.5\nswipe right\n" +
                               "wait 0.5\nscreenshot " + shots + "/play.png\ndump\n";
    const GameRun run = RunGame(script, FreshFolder("data"), {"--seed", "11", "--screen", "1920x1080"}, false);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.dumps.size(), 1u);
    EXPECT_EQ(run.dumps[0]["screens"][0], "UIPlay");
    EXPECT_GT(run.dumps[0]["painted"].get<int>(), 1) << "the swipe reached the board";

    const Image start(shots + "/start.png"), play(shots + "/play.png");
    ASSERT_EQ(start.width, 1920);
    ASSERT_EQ(start.height, 1080);
    const double band = (1920.0 - 1080.0 * 9.0 / 16.0) / 2.0 / 1920.0;  // each side's share
    for (const Image* shot : {&start, &play}) {
        const int side = static_cast<int>((band - 0.01) * shot->width) * shot->height;
        EXPECT_GE(shot->Count(kBackground, 0.0, 1.0, 0.0, band - 0.01), side * 99 / 100) << "left band";
        EXPECT_GE(shot->Count(kBackground, 0.0, 1.0, 1.0 - band + 0.01, 1.0), side * 99 / 100) << "right band";
    }
    // The Play button stands whole inside the game's rectangle.
    EXPECT_GT(start.Count(kPlayButton, 0.0, 1.0, band, 1.0 - band), 100 * 40);
    EXPECT_EQ(start.Count(kPlayButton, 0.0, 1.0, 0.0, band) + start.Count(kPlayButton, 0.0, 1.0, 1.0 - band, 1.0), 0);
}

// The board drawn is the board the layout reports, and nothing of it stands outside: on a
// 3x4 and a 10x11 board walled to the far rail, at 9:16 and 9:19.5, every pixel just
// outside the reported rectangle is backdrop (the far row's walls and the block do not
// poke over the frame), and the frame fills each of its edges just inside.
TEST(Pixels, TheFrameIsTheBoardsOutlineAndNothingPokesOverIt) {
    struct Case {
        int w, h;
        const char* screen;
    };
    for (const Case c : {Case{3, 4, "1080x1920"}, Case{3, 4, "1080x2340"}, Case{10, 11, "1080x1920"}, Case{10, 11, "1080x2340"}}) {
        const std::string what = std::to_string(c.w) + "x" + std::to_string(c.h) + " on " + c.screen;
        SCOPED_TRACE(what);
        // Level 1 (won by its one swipe) keeps the tutorial's hand off the board in question.
        std::vector<std::string> rows(static_cast<size_t>(c.h), std::string(static_cast<size_t>(c.w), '#'));
        rows.back() = "S" + std::string(static_cast<size_t>(c.w - 1), '.');
        const std::string data = FreshFolder("data"), shots = FreshFolder("shots");
        const std::string levels = WriteFile(data + "/levels.txt", DrawnLine({"S."}) + DrawnLine(rows));
        const GameRun run = RunGame("tap Play\nswipe right\nwait 1.2\ntap Play\nwait 0.5\nscreenshot " + shots +
                                        "/board.png\ndump\n",
                                    data, {"--seed", "3", "--levels", levels, "--screen", c.screen}, /*headless=*/false);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        ASSERT_EQ(run.dumps.size(), 1u);
        ASSERT_EQ(run.dumps[0]["screens"][0], "UIPlay");
        const auto& box = run.dumps[0]["layout"]["board"];
        const int x0 = box[0], y0 = box[1], x1 = x0 + box[2].get<int>(), y1 = y0 + box[3].get<int>();
        const Image shot(shots + "/board.png");
        auto background = [&](int x, int y) {
            const Rgb p = shot.At(x, y);
            return std::abs(p.r - kBackground.r) <= 3 && std::abs(p.g - kBackground.g) <= 3 && std::abs(p.b - kBackground.b) <= 3;
        };
        int outside = 0, outsideBackdrop = 0;
        for (int d = 3; d <= 8; ++d) {
            for (int x = x0 - 8; x <= x1 + 8; ++x) {
                for (const int y : {y0 - d, y1 + d}) outside += 1, outsideBackdrop += background(x, y) ? 1 : 0;
            }
            for (int y = y0; y <= y1; ++y) {
                for (const int x : {x0 - d, x1 + d}) outside += 1, outsideBackdrop += background(x, y) ? 1 : 0;
            }
        }
        EXPECT_EQ(outsideBackdrop, outside) << "pixels of the board outside " << box.dump();
        // Just inside the far and near edges, along their middle half: the frame; the sides,
        // which lean in with the view, touch the rectangle at the near corners.
        auto frameAlong = [&](int ax, int ay, int bx, int by) {
            int n = 0, frame = 0;
            for (int i = 0; i <= 100; ++i) {
                const int x = ax + (bx - ax) * i / 100, y = ay + (by - ay) * i / 100;
                n += 1, frame += background(x, y) ? 0 : 1;
            }
            return frame * 100 / n;
        };
        const int qx = (x1 - x0) / 4, qy = (y1 - y0) / 4;
        EXPECT_GE(frameAlong(x0 + qx, y0 + 2, x1 - qx, y0 + 2), 99) << "far edge";
        EXPECT_GE(frameAlong(x0 + qx, y1 - 3, x1 - qx, y1 - 3), 99) << "near edge";
        EXPECT_GE(frameAlong(x0 + 3, y1 - 12, x0 + 3, y1 - 4), 99) << "left near corner";
        EXPECT_GE(frameAlong(x1 - 3, y1 - 12, x1 - 3, y1 - 4), 99) << "right near corner";
    }
}

}  // namespace
}  // namespace tumblo::test
