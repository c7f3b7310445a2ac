// Real drags through raw touch events, end to end: a long drag is one swipe, so the
// player's next swipe is not dropped behind copies of it; a drag that turns is two.
#include <gtest/gtest.h>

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
