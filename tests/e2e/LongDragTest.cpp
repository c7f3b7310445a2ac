// Real drags through raw touch events, end to end: a long drag is one swipe, so the
// player's next swipe is not dropped behind copies of it; a hook or an arc is one swipe
// too; a drag that turns on purpose is two.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "GameProcess.h"
#include "support/Boards.h"

namespace tumblo::test {
namespace {

struct Point {
    int x, y;  // screen pixels, origin top-left, y down
};

// One finger down at the first point, through the others a frame each, then up.
std::string Path(const std::vector<Point>& points) {
    std::string s;
    for (size_t i = 0; i < points.size(); ++i) {
        s += std::string(i == 0 ? "touch down " : "touch move ") + std::to_string(points[i].x) + " " +
             std::to_string(points[i].y) + "\n";
    }
    return s + "touch up\n";
}

// From `from`, `steps` frames of (dx, dy) each: the points after the start.
std::vector<Point> Line(Point from, int dx, int dy, int steps) {
    std::vector<Point> points;
    for (int i = 1; i <= steps; ++i) points.push_back({from.x + dx * i, from.y + dy * i});
    return points;
}

std::vector<Point> Join(std::vector<Point> a, const std::vector<Point>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A right thumb's upward arc from `from`: the tip circles a joint 400 px to its right and
// turns 70 degrees about it, ending up and to the right of the press.
std::vector<Point> ThumbArc(Point from) {
    std::vector<Point> points;
    for (int i = 1; i <= 20; ++i) {
        const double a = 3.14159265358979 - 70.0 * 3.14159265358979 / 180.0 * i / 20.0;
        points.push_back({from.x + static_cast<int>(std::lround(400.0 + 400.0 * std::cos(a))),
                          from.y - static_cast<int>(std::lround(400.0 * std::sin(a)))});
    }
    return points;
}

TEST(LongDrag, IsOneSwipeAndTheNextSwipeIsPlayed) {
    const Point at{300, 1400};
    struct Case {
        const char* what;
        std::string input;
        int block[2];
    };
    const Case cases[] = {
        {"300 px right in 6 frames, then a quick swipe up", Path(Join({at}, Line(at, 50, 0, 6))) + "swipe up\n", {9, 1}},
        {"300 px right in 30 frames, then a quick swipe up", Path(Join({at}, Line(at, 10, 0, 30))) + "swipe up\n", {9, 1}},
        {"one drag right that turns up", Path(Join(Join({at}, Line(at, 40, 0, 3)), Line({420, 1400}, 0, -40, 3))), {9, 1}},
        // One stroke, one move: a hook at the end or a thumb's arc is no second swipe.
        {"a swipe right whose end hooks up", Path(Join(Join({at}, Line(at, 30, 0, 10)), Line({600, 1400}, 2, -18, 2))),
         {9, 0}},
        {"an upward thumb arc", Path(Join({at}, ThumbArc(at))), {0, 1}},
        {"a flick of 30 px in two events", Path({at, {330, 1400}}), {9, 0}},
        // A swipe may start anywhere: on Restart (which then does not restart) or on the banner.
        {"a swipe right from Restart, then up", Path(Join({{185, 1620}}, Line({185, 1620}, 20, 0, 3))) + "swipe up\n",
         {9, 1}},
        {"a swipe right from the banner", Path(Join({{540, 1860}}, Line({540, 1860}, 20, 0, 3))), {9, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string data = FreshFolder("data");
        const std::string levels = WriteFile(data + "/corridor.txt", CorridorLevel());
        const GameRun run = RunGame("tap Play\n" + c.input + "wait 2\ndump\n", data, {"--levels", levels});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        ASSERT_EQ(run.dumps.size(), 1u) << run.out;
        EXPECT_EQ(run.dumps[0]["block"], nlohmann::json::array({c.block[0], c.block[1]}));
        EXPECT_EQ(run.dumps[0]["screens"], nlohmann::json::array({"UIPlay"}));
        EXPECT_EQ(run.dumps[0]["errors"], 0);
    }
}

}  // namespace
}  // namespace tumblo::test
