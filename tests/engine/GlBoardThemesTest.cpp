// The board as the player reads it, in each of the seven themes, on the real game drawn
// offscreen: the block, the paint, the free floor and the obstacles stay clearly apart
// (colour distances measured in CIELAB), the obstacles are darker than the paint (the
// goal is the brightest thing on the board), and a dark rim parts the block from the paint
// it stands next to. The theme colours themselves are the play controller's.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "board/BGPanelMgr.h"
#include "board/MoveMgr.h"
#include "board/ObstacleMgr.h"
#include "board/_3DMgr.h"
#include "core/PlayMgr.h"
#include "engine/GlGameWindow.h"
#include "platform/Camera.h"
#include "ui/UITagType.h"

namespace tumblo::test {
namespace {

struct Lab {
    double L = 0, a = 0, b = 0;
};

Lab ToLab(const Rgb& c) {
    auto linear = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    const double r = linear(c.r), g = linear(c.g), b = linear(c.b);
    const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
    return {116.0 * f(y) - 16.0, 500.0 * (f(x) - f(y)), 200.0 * (f(y) - f(z))};
}

double DeltaE(const Rgb& p, const Rgb& q) {
    const Lab a = ToLab(p), b = ToLab(q);
    return std::sqrt((a.L - b.L) * (a.L - b.L) + (a.a - b.a) * (a.a - b.a) + (a.b - b.b) * (a.b - b.b));
}

Rgb FromColor(const Color& c) {
    return {static_cast<int>(std::lround(c.r * 255)), static_cast<int>(std::lround(c.g * 255)),
            static_cast<int>(std::lround(c.b * 255))};
}

// Level 2 of these tests (level 1's hand tip would lie over the board): the block starts
// at (0, 0), a swipe right paints row 0 up to (4, 0), (3, 2) is an obstacle with free floor
// around it.
constexpr const char* kLevels = "2\t1\t0-0-2_1-0-0\n"
                                "5\t5\t"
                               "0-0-2_1-0-0_2-0-0_3-0-0_4-0-0_"
                               "0-1-0_1-1-0_2-1-0_3-1-0_4-1-0_"
                               "0-2-0_1-2-0_2-2-0_3-2-1_4-2-0_"
                               "0-3-0_1-3-1_2-3-0_3-3-0_4-3-0_"
                               "0-4-0_1-4-0_2-4-0_3-4-0_4-4-0\n";

// Where a point of the board's frame (grid x along x, grid y along z) shows, rows from the top.
struct Pixel {
    int x, y;
};
Pixel OnFrame(const Frame& f, Vector3 boardPoint) {
    const Transform* board = _3DMgr::Instacne()->moveTrf()->parent();
    const Vector3 s = Camera::main()->WorldToScreenPoint(board->TransformPoint(boardPoint));
    return {static_cast<int>(s.x), f.height - 1 - static_cast<int>(s.y)};
}
Vector3 Cell(int x, int y, float height = 0.0f) { return {x * 1.05f, height, y * 1.05f}; }

// The middle value of each channel over a small square: one colour for a face, free of
// the odd edge pixel.
Rgb Median(const Frame& f, Pixel at, int half = 4) {
    std::vector<int> r, g, b;
    for (int y = at.y - half; y <= at.y + half; ++y) {
        for (int x = at.x - half; x <= at.x + half; ++x) {
            const Rgb p = f.At(x, y);
            r.push_back(p.r), g.push_back(p.g), b.push_back(p.b);
        }
    }
    for (auto* v : {&r, &g, &b}) std::nth_element(v->begin(), v->begin() + v->size() / 2, v->end());
    return {r[r.size() / 2], g[g.size() / 2], b[b.size() / 2]};
}

// The start screen's Play: level 2 in play.
void Play(GameWindow& window) {
    ASSERT_TRUE(window.ready());
    window.Shot(10);
    ASSERT_TRUE(window.Tap("Play"));
    window.Shot(10);
    ASSERT_EQ(UIManager::TopUI(), UITagType::UIPlay);
}

TEST(GlBoardThemes, BlockPaintFloorAndObstaclesStayApartInEveryTheme) {
    GameWindow window(1080, 1920, kLevels, 2);
    ASSERT_NO_FATAL_FAILURE(Play(window));
    PlayMgr& play = PlayMgr::Instance();
    std::printf("theme  block-paint block-floor block-obstacle paint-floor paint-obstacle floor-obstacle  L: paint obstacle  rim\n");
    for (int32_t theme = 0; theme < 7; ++theme) {
        SCOPED_TRACE("theme " + std::to_string(theme));
        for (int tries = 0; tries < 500 && (play.Theme != theme || tries == 0); ++tries) play.Play(2);
        ASSERT_EQ(play.Theme, theme);
        play.Move(FingerDir::Right);
        const Frame f = window.Shot(50);
        window.Keep("theme" + std::to_string(theme));
        ASSERT_EQ(play.playLogic->TrfVec, Vector2Int(4, 0));

        const Rgb paint = Median(f, OnFrame(f, Cell(2, 0)));
        const Rgb floor = Median(f, OnFrame(f, Cell(2, 4)));
        const Transform* body = _3DMgr::Instacne()->moveMgr->MoveTrf;
        const Transform* board = _3DMgr::Instacne()->moveTrf()->parent();
        const Vector3 blockTop = board->InverseTransformPoint(body->position()) + Vector3(0.0f, 0.45f, 0.0f);
        const Rgb block = Median(f, OnFrame(f, blockTop));
        const float obstacleTop = _3DMgr::Instacne()->obstacleMgr->ObstacleObj->transform()->localScale().y * 0.5f;
        const Rgb obstacle = Median(f, OnFrame(f, Cell(3, 2, obstacleTop)));

        // The flat tiles show their colours exactly; the block's top its theme colour.
        EXPECT_EQ(paint, FromColor(play.GameThemeColor()));
        EXPECT_EQ(floor, FromColor(BGPanelMgr::UnpaintedColor()));
        EXPECT_LE(DeltaE(block, FromColor(play.MobjThemeColor())), 2.0) << block;

        const double bp = DeltaE(block, paint), bf = DeltaE(block, floor), bo = DeltaE(block, obstacle);
        const double pf = DeltaE(paint, floor), po = DeltaE(paint, obstacle), fo = DeltaE(floor, obstacle);
        for (double d : {bp, bf, bo, pf, po}) EXPECT_GE(d, 30.0);
        EXPECT_GE(fo, 12.0) << "floor and obstacle tops differ; the obstacles' sides and rims do the rest";
        EXPECT_LT(ToLab(obstacle).L, ToLab(paint).L - 20.0) << "the paint, not the obstacles, is the brightest";

        // Leftwards from the block's top to the first pixel of paint there is something
        // darker than either: the block's rim, its side and the shadow at its foot.
        const Pixel from = OnFrame(f, blockTop);
        double darkest = 100.0;
        int x = from.x;
        for (; x > 0 && !(f.At(x, from.y) == paint); --x) darkest = std::min(darkest, ToLab(f.At(x, from.y)).L);
        EXPECT_GT(x, 0) << "no paint left of the block";
        const double rim = std::min(ToLab(block).L, ToLab(paint).L) - darkest;
        EXPECT_GE(rim, 15.0);
        std::printf("%5d  %11.0f %11.0f %14.0f %11.0f %14.0f %14.0f  %11.0f %8.0f  %3.0f\n", theme, bp, bf, bo, pf, po,
                    fo, ToLab(paint).L, ToLab(obstacle).L, rim);
    }
}

// Depth on the same board: paint beside a raised obstacle and in front of the block lies in
// a soft shade that deepens towards the solid's foot and is gone before the middle of the
// tile; the frame's top runs round its corner in one colour (no joint, no flicker where two
// rails meet).
TEST(GlBoardThemes, SolidsCastSoftContactShadowsAndTheFrameTurnsItsCornersWithoutSeams) {
    GameWindow window(1080, 1920, kLevels, 2);
    ASSERT_NO_FATAL_FAILURE(Play(window));
    PlayMgr& play = PlayMgr::Instance();
    play.Move(FingerDir::Right);
    window.Shot(20);
    play.Move(FingerDir::Up);
    const Frame f = window.Shot(50);
    window.Keep("depth");
    ASSERT_EQ(play.playLogic->TrfVec, Vector2Int(4, 4));
    const Rgb paint = FromColor(play.GameThemeColor());
    auto lightness = [&](Vector3 p) { return ToLab(Median(f, OnFrame(f, p), 1)).L; };

    // Cell (4, 2) is painted, with the obstacle (3, 2) on its left: from the obstacle's
    // foot rightwards the shade lightens to the paint itself.
    const float foot = 3 * 1.05f + 0.525f;
    const double atFoot = lightness({foot + 0.03f, 0.0f, 2 * 1.05f});
    const double beside = lightness({foot + 0.15f, 0.0f, 2 * 1.05f});
    EXPECT_EQ(Median(f, OnFrame(f, Cell(4, 2))), paint);
    EXPECT_LT(atFoot, ToLab(paint).L - 8.0) << "shade at the obstacle's foot";
    EXPECT_LT(atFoot, beside);
    EXPECT_LT(beside, ToLab(paint).L);
    // In front of the block (on (4, 3), painted) likewise.
    const float front = 4 * 1.05f - 0.45f;
    EXPECT_LT(lightness({4 * 1.05f, 0.0f, front - 0.05f}), ToLab(paint).L - 8.0) << "shade at the block's foot";
    EXPECT_EQ(Median(f, OnFrame(f, Cell(4, 3))), paint);

    // Along the middle of the left rail's top, through the corner it shares with the top
    // rail: one colour.
    const float t = _3DMgr::Instacne()->bgPanelMgr->BoundRight->localScale().x;
    const float x = -0.5f - t * 0.5f, top = _3DMgr::Instacne()->bgPanelMgr->BoundRight->localScale().y * 0.5f;
    const float z1 = 4 * 1.05f + 0.5f;
    double lo = 100.0, hi = 0.0;
    for (float z = z1 - 1.0f; z < z1 + t * 0.7f; z += 0.01f) {
        const Pixel p = OnFrame(f, {x, top, z});
        const double l = ToLab(f.At(p.x, p.y)).L;
        lo = std::min(lo, l);
        hi = std::max(hi, l);
    }
    EXPECT_LT(hi - lo, 2.0) << "a seam where the rails meet";
}

}  // namespace
}  // namespace tumblo::test
