// Text without a GPU: UTF-8 decoding, the glyph atlas and the layout inside a rectangle.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/backends/gl/GlRenderer.h"
#include "engine/backends/gl/GlyphAtlas.h"
#include "engine/backends/gl/TextLayout.h"

namespace tumblo::test {
namespace {

GlyphAtlas& Atlas() {
    static GlyphAtlas atlas(256, 1024);
    static const bool loaded = [] {
        std::string error;
        EXPECT_TRUE(atlas.LoadFonts(GlRenderer::kRegularFont, GlRenderer::kBoldFont, error)) << error;
        return true;
    }();
    (void)loaded;
    return atlas;
}

TEST(GlText, DecodesUtf8AndReplacesMalformedBytes) {
    const struct {
        std::string text;
        std::vector<uint32_t> want;
    } cases[] = {
        {"AB", {'A', 'B'}},
        {"\xC3\xA9", {0xE9}},
        {"\xE2\x82\xAC!", {0x20AC, '!'}},
        {"\xF0\x9F\x98\x80", {0x1F600}},
        {"\xC3", {0xFFFD}},              // cut short
        {"\xC3(", {0xFFFD, '('}},        // bad continuation, resynchronised
        {"\xFF" "a", {0xFFFD, 'a'}},
    };
    for (const auto& c : cases) EXPECT_EQ(DecodeUtf8(c.text), c.want) << c.text;
}

TEST(GlText, AtlasBakesEachSizeOnceAndGrowsWhenFull) {
    GlyphAtlas atlas(128, 1024);
    std::string error;
    ASSERT_TRUE(atlas.LoadFonts(GlRenderer::kRegularFont, GlRenderer::kBoldFont, error)) << error;
    EXPECT_FALSE(atlas.LoadFonts("/nonexistent.ttf", GlRenderer::kBoldFont, error));
    EXPECT_NE(error.find("/nonexistent.ttf"), std::string::npos);

    const GlyphAtlas::Glyph a = atlas.Get('A', 24, false);
    EXPECT_GT(a.width, 0);
    EXPECT_GT(a.advance, 0.0f);
    const GlyphAtlas::Glyph again = atlas.Get('A', 24, false);
    EXPECT_EQ(again.x, a.x);
    EXPECT_EQ(again.y, a.y);
    EXPECT_GT(atlas.Get('A', 24, true).advance, 0.0f);
    EXPECT_EQ(atlas.Get(' ', 24, false).width, 0);
    EXPECT_GT(atlas.Get(' ', 24, false).advance, 0.0f);

    // Many big sizes do not fit 128x128: the atlas grows and says so by its generation.
    const uint32_t before = atlas.generation();
    for (int px = 40; px <= 120; px += 20) atlas.Get('W', px, false);
    EXPECT_GT(atlas.generation(), before);
    EXPECT_GT(atlas.size(), 128);
    const GlyphAtlas::Glyph w = atlas.Get('W', 120, false);
    EXPECT_GT(w.width, 60);
    EXPECT_LE(w.x + w.width, atlas.size());
    // The opaque block for rectangles survives every regrowth.
    const int white = atlas.pixels()[static_cast<size_t>(atlas.whiteV()) * atlas.size() + static_cast<size_t>(atlas.whiteU())];
    EXPECT_EQ(white, 255);
}

TEST(GlText, AlignsLinesInsideTheRectangle) {
    struct Box {
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    };
    auto layout = [](const std::string& text, TextAnchor anchor, float w, float h) {
        TextStyle style;
        style.fontSize = 40.0f;
        style.alignment = anchor;
        style.pixelsPerUnit = 0.5f;
        std::vector<GlyphQuad> quads;
        LayoutText(text, style, w, h, Atlas(), quads);
        Box b;
        for (const GlyphQuad& q : quads) {
            b.x0 = std::min(b.x0, q.x0);
            b.y0 = std::min(b.y0, q.y0);
            b.x1 = std::max(b.x1, q.x1);
            b.y1 = std::max(b.y1, q.y1);
        }
        return std::pair{quads.size(), b};
    };
    const float W = 600.0f, H = 200.0f;
    const auto [n, left] = layout("LEVEL 12", TextAnchor::UpperLeft, W, H);
    EXPECT_EQ(n, 7u);
    EXPECT_LT(left.x0, 10.0f);
    EXPECT_GT(left.y1, H - 20.0f);
    EXPECT_LE(left.y1, H);
    const auto [n2, centre] = layout("LEVEL 12", TextAnchor::MiddleCenter, W, H);
    EXPECT_NEAR((centre.x0 + centre.x1) * 0.5f, W * 0.5f, 8.0f);
    EXPECT_NEAR((centre.y0 + centre.y1) * 0.5f, H * 0.5f, 12.0f);
    const auto [n3, right] = layout("LEVEL 12", TextAnchor::LowerRight, W, H);
    EXPECT_GT(right.x1, W - 10.0f);
    EXPECT_LE(right.x1, W + 1.0f);
    EXPECT_LT(right.y0, 20.0f);
    EXPECT_NEAR(right.x1 - right.x0, left.x1 - left.x0, 1.0f);

    // Two lines by newline, and a long line wrapped at a space to the box width.
    const auto [n4, two] = layout("A\nB", TextAnchor::UpperLeft, W, H);
    EXPECT_GT(two.y1 - two.y0, 60.0f);
    const auto [n5, wrapped] = layout("TAP TAP TAP TAP TAP TAP TAP TAP", TextAnchor::UpperLeft, 300.0f, H);
    EXPECT_LE(wrapped.x1, 300.0f + 1.0f);
    EXPECT_GT(wrapped.y1 - wrapped.y0, 60.0f);
    // A word wider than the box is not broken.
    const auto [n6, word] = layout("PAINTEVERYTILE", TextAnchor::UpperLeft, 50.0f, H);
    EXPECT_EQ(n6, 14u);
    EXPECT_LT(word.y1 - word.y0, 40.0f);
    EXPECT_EQ(layout("", TextAnchor::MiddleCenter, W, H).first, 0u);
}

}  // namespace
}  // namespace tumblo::test
