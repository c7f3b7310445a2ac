// Vector shapes without a GPU: the SVG subset read, its faults named by file and line, and
// the coverage the atlas bakes (areas, holes, unions), at the sizes a shape is shown.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/assets/ShapeFile.h"
#include "engine/backends/gl/GlyphAtlas.h"
#include "platform/Resources.h"

namespace tumblo::test {
namespace {

std::string Svg(const std::string& body, const std::string& viewBox = "0 0 100 100") {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"" + viewBox + "\">\n" + body + "\n</svg>\n";
}

// A circle of radius r round (c, c), as four cubic quarters, drawn one way or the other.
std::string Circle(float c, float r, bool hole = false) {
    const float k = 0.5523f * r;
    auto n = [](float v) { return std::to_string(v); };
    if (!hole) {
        return "<path d=\"M " + n(c + r) + " " + n(c) + " C " + n(c + r) + " " + n(c + k) + " " + n(c + k) + " " +
               n(c + r) + " " + n(c) + " " + n(c + r) + " C " + n(c - k) + " " + n(c + r) + " " + n(c - r) + " " +
               n(c + k) + " " + n(c - r) + " " + n(c) + " C " + n(c - r) + " " + n(c - k) + " " + n(c - k) + " " +
               n(c - r) + " " + n(c) + " " + n(c - r) + " C " + n(c + k) + " " + n(c - r) + " " + n(c + r) + " " +
               n(c - k) + " " + n(c + r) + " " + n(c) + " Z\"/>";
    }
    return "<path d=\"M " + n(c + r) + " " + n(c) + " C " + n(c + r) + " " + n(c - k) + " " + n(c + k) + " " +
           n(c - r) + " " + n(c) + " " + n(c - r) + " C " + n(c - k) + " " + n(c - r) + " " + n(c - r) + " " +
           n(c - k) + " " + n(c - r) + " " + n(c) + " C " + n(c - r) + " " + n(c + k) + " " + n(c - k) + " " +
           n(c + r) + " " + n(c) + " " + n(c + r) + " C " + n(c + k) + " " + n(c + r) + " " + n(c + r) + " " +
           n(c + k) + " " + n(c + r) + " " + n(c) + " Z\"/>";
}

TEST(ShapeFile, ReadsTheSubsetTheScriptWrites) {
    const ShapeOutline s = ParseShape(Svg("  <!-- <path d=\"M 0 0 A\"/> is a comment -->\n"
                                          "  <path fill=\"#fff\" d=\"M 10,20 30 20 L 30 40 Q 20 50 10 40 Z\"/>\n"
                                          "  <path d='M 50 50 C 60 50 60 60 55 60 Z'/>",
                                          "5 10 200 100"),
                                      "test.svg");
    EXPECT_FLOAT_EQ(s.width, 200.0f);
    EXPECT_FLOAT_EQ(s.height, 100.0f);
    ASSERT_EQ(s.points.size(), 6u);
    using Step = ShapeOutline::Step;
    EXPECT_EQ(s.points[0].step, Step::Move);
    EXPECT_EQ(s.points[0].to, Vector2(5.0f, 10.0f)) << "the viewBox's corner is the origin";
    EXPECT_EQ(s.points[1].step, Step::Line) << "more pairs after M draw lines";
    EXPECT_EQ(s.points[1].to, Vector2(25.0f, 10.0f));
    EXPECT_EQ(s.points[3].step, Step::Quad);
    EXPECT_EQ(s.points[3].c1, Vector2(15.0f, 40.0f));
    EXPECT_EQ(s.points[3].to, Vector2(5.0f, 30.0f));
    EXPECT_EQ(s.points[4].step, Step::Move);
    EXPECT_EQ(s.points[5].step, Step::Cubic);
    EXPECT_EQ(s.points[5].c2, Vector2(55.0f, 50.0f));
}

TEST(ShapeFile, AFaultIsNamedByFileAndLine) {
    const struct {
        std::string text;
        std::string where;  // "FILE:LINE"
        std::string reason;
    } cases[] = {
        {"<html/>", "bad.svg:1", "no <svg> element"},
        {"<svg>\n<path d=\"M 0 0 L 1 0 L 1 1 Z\"/></svg>", "bad.svg:1", "has no viewBox"},
        {Svg("", "0 0 100"), "bad.svg:1", "a number is missing for the viewBox"},
        {Svg("", "0 0 100 0"), "bad.svg:1", "the viewBox has no area"},
        {Svg("<path d=\"M 0 0 L 1 0 L 1 1 Z\"/>\n<path d=\"M 0 0\nA 1 1 0 0 0 5 5 Z\"/>"), "bad.svg:4",
         "the path command 'A' is not one of M, L, Q, C, Z"},
        {Svg("<path d=\"m 0 0 l 1 0 l 1 1 z\"/>"), "bad.svg:2", "the path command 'm'"},
        {Svg("<path d=\"M 0 0 L 1 0 L 1\n Z\"/>"), "bad.svg:3", "a number is missing for L"},
        {Svg("<path d=\"L 1 0 L 1 1 Z\"/>"), "bad.svg:2", "a figure starts with M"},
        {Svg("<path d=\"M 0 0 L 1 1 Z\"/>"), "bad.svg:2", "a figure encloses no area"},
        {Svg("<path fill=\"red\"/>"), "bad.svg:2", "a <path> without d"},
        {Svg("<path d=\"M 0 0 L 1e99 0 L 1 1 Z\"/>"), "bad.svg:2", "a bad number for L"},
        {Svg("<!-- nothing here -->"), "bad.svg:1", "no figure to fill"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            ParseShape(c.text, "bad.svg");
            ADD_FAILURE() << "taken";
        } catch (const ResourceError& e) {
            const std::string message = e.what();
            EXPECT_EQ(message.rfind(c.where + ": ", 0), 0u) << message;
            EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        }
    }
}

// Every shape the game ships reads, and a missing one is an error naming its file, raised
// again on every later ask (and nullptr for the renderer) without reading it again.
TEST(ShapeFile, TheShippedShapesLoadAndAMissingOneIsNamed) {
    Resources::SetRoot(TUMBLO_ASSETS_DIR);
    int shipped = 0;
    for (const auto& entry : std::filesystem::directory_iterator(TUMBLO_ASSETS_DIR "/Shapes")) {
        SCOPED_TRACE(entry.path().string());
        const ShapeOutline& s = LoadShape("Shapes\\" + entry.path().stem().string());
        EXPECT_GT(s.points.size(), 3u);
        EXPECT_NE(s.id, 0u);
        ++shipped;
    }
    EXPECT_GE(shipped, 5);
    EXPECT_EQ(&LoadShape("Shapes\\Hand"), FindShape("Shapes\\Hand"));
    for (int i = 0; i < 2; ++i) {
        try {
            LoadShape("Shapes\\NoSuchShape");
            ADD_FAILURE() << "taken";
        } catch (const ResourceError& e) {
            EXPECT_NE(std::string(e.what()).find(TUMBLO_ASSETS_DIR "/Shapes/NoSuchShape.svg"), std::string::npos)
                << e.what();
        }
    }
    EXPECT_EQ(FindShape("Shapes\\NoSuchShape"), nullptr);
}

// The coverage of a shape baked at `size` pixels, in pixels (255 a pixel), and the coverage
// of one pixel of it.
struct Baked {
    GlyphAtlas::Glyph where;
    const GlyphAtlas* atlas = nullptr;
    double Area() const {
        double sum = 0.0;
        for (int y = 0; y < where.height; ++y) {
            for (int x = 0; x < where.width; ++x) sum += At(x, y);
        }
        return sum / 255.0;
    }
    int At(int x, int y) const { return atlas->pixels()[static_cast<size_t>(where.y + y) * atlas->size() + where.x + x]; }
};

Baked Bake(GlyphAtlas& atlas, const std::string& text, int size) {
    static uint32_t id = 1000;
    ShapeOutline shape = ParseShape(text, "test.svg");
    shape.id = ++id;
    return {atlas.Shape(shape, size, size), &atlas};
}

TEST(ShapeFile, TheAtlasFillsFiguresAsAUnionAndCutsHoles) {
    GlyphAtlas atlas(256, 2048);
    const double pi = 3.14159265358979;
    for (int size : {20, 100, 400}) {
        SCOPED_TRACE(size);
        const double unit = size / 100.0;  // pixels a viewBox unit
        // Each read at once: a later bake may make the atlas start over.
        const Baked disc = Bake(atlas, Svg(Circle(50, 40)), size);
        ASSERT_EQ(disc.where.width, size);
        const double discArea = disc.Area();
        EXPECT_NEAR(discArea, pi * 40 * 40 * unit * unit, 0.02 * pi * 40 * 40 * unit * unit);
        EXPECT_EQ(disc.At(size / 2, size / 2), 255);
        EXPECT_EQ(disc.At(0, 0), 0) << "a shape, not its rectangle";
        // Anti-aliased: the edge's pixels are partly covered, and the edge is one pixel wide
        // whatever the size (crisp, not a magnified bitmap).
        int partial = 0;
        for (int x = 0; x < size / 2; ++x) partial += disc.At(x, size / 2) > 0 && disc.At(x, size / 2) < 255;
        EXPECT_GE(partial, 1);
        EXPECT_LE(partial, 2);

        const Baked ring = Bake(atlas, Svg(Circle(50, 40) + Circle(50, 30, true)), size);
        EXPECT_NEAR(ring.Area(), pi * (40 * 40 - 30 * 30) * unit * unit, 0.03 * pi * 1600 * unit * unit);
        EXPECT_EQ(ring.At(size / 2, size / 2), 0) << "the hole";

        // Two discs drawn the same way round that overlap are one figure.
        const Baked two = Bake(atlas, Svg(Circle(50, 40) + Circle(50, 20)), size);
        EXPECT_NEAR(two.Area(), discArea, 0.005 * discArea);
    }
    // A figure reaching far out of its box is clipped to it, not folded back in.
    const Baked half = Bake(atlas, Svg("<path d=\"M 50 -90000 L 90000 -90000 L 90000 90000 L 50 90000 Z\"/>"), 40);
    EXPECT_NEAR(half.Area(), 20.0 * 40.0, 1.0);
    EXPECT_EQ(half.At(30, 20), 255);
    EXPECT_EQ(half.At(10, 20), 0);

    // Baked once a size, and at its own size: a second ask gets the same texels.
    ShapeOutline shape = ParseShape(Svg(Circle(50, 40)), "test.svg");
    shape.id = 1;
    const GlyphAtlas::Glyph a = atlas.Shape(shape, 64, 48);
    const GlyphAtlas::Glyph b = atlas.Shape(shape, 64, 48);
    EXPECT_EQ(a.width, 64);
    EXPECT_EQ(a.height, 48);
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
}

TEST(ShapeFile, BakeSizesAreExactWhenSmallAndWithinASixteenthAbove) {
    const struct {
        float pixels;
        int baked;
    } cases[] = {{0.2f, 1}, {7.0f, 7}, {7.2f, 8}, {32.0f, 32}, {33.0f, 34}, {64.5f, 68}, {200.0f, 200},
                 {201.0f, 208}, {5000.0f, GlyphAtlas::kMaxShapeSize}};
    for (const auto& c : cases) EXPECT_EQ(GlyphAtlas::ShapeBakeSize(c.pixels), c.baked) << c.pixels;
    for (float px = 1.0f; px < 1024.0f; px *= 1.07f) {
        const int baked = GlyphAtlas::ShapeBakeSize(px);
        EXPECT_GE(baked, px - 1e-3f);
        EXPECT_LE(baked, std::max(px + 1.0f, px * 17.0f / 16.0f + 1.0f)) << px;
    }
}

}  // namespace
}  // namespace tumblo::test
