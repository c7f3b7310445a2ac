// Text without a GPU: UTF-8 decoding, the glyph atlas and the layout inside a rectangle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

#include "engine/backends/gl/GlRenderer.h"
#include "engine/backends/gl/GlyphAtlas.h"
#include "engine/backends/gl/TextLayout.h"
#include "engine/backends/gl/UiDrawList.h"
#include "platform/GameObject.h"
#include "platform/UI.h"
#include "support/QuietEngine.h"

namespace tumblo::test {
namespace {

// The game's fonts, found from the build's assets whatever resource root a test set.
const std::string kRegular = TUMBLO_ASSETS_DIR "/Fonts/DejaVuSans.ttf";
const std::string kBold = TUMBLO_ASSETS_DIR "/Fonts/Quicksand-Bold.ttf";
const std::string kFallback = TUMBLO_ASSETS_DIR "/Fonts/DejaVuSans-Bold.ttf";

GlyphAtlas& Atlas() {
    static GlyphAtlas atlas(256, 1024);
    static const bool loaded = [] {
        std::string error;
        EXPECT_TRUE(atlas.LoadFonts(kRegular, kBold, kFallback, error)) << error;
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
    ASSERT_TRUE(atlas.LoadFonts(kRegular, kBold, kFallback, error)) << error;
    EXPECT_FALSE(atlas.LoadFonts("/nonexistent.ttf", kBold, kFallback, error));
    EXPECT_NE(error.find("/nonexistent.ttf"), std::string::npos);
    EXPECT_FALSE(atlas.LoadFonts(kRegular, "/nonexistent-bold.ttf", kFallback, error));
    EXPECT_NE(error.find("/nonexistent-bold.ttf"), std::string::npos);
    EXPECT_FALSE(atlas.LoadFonts(kRegular, kBold, "/nonexistent-fallback.ttf", error));
    EXPECT_NE(error.find("/nonexistent-fallback.ttf"), std::string::npos);
    ASSERT_TRUE(atlas.LoadFonts(kRegular, kBold, "", error)) << "no fallback: missing-glyph boxes";
    EXPECT_FALSE(atlas.HasGlyph(0x2605, true));
    ASSERT_TRUE(atlas.LoadFonts(kRegular, kBold, kFallback, error)) << error;

    const GlyphAtlas::Glyph a = atlas.Get('A', 24, false);
    EXPECT_GT(a.width, 0);
    EXPECT_GT(a.advance, 0.0f);
    const GlyphAtlas::Glyph again = atlas.Get('A', 24, false);
    EXPECT_EQ(again.x, a.x);
    EXPECT_EQ(again.y, a.y);
    EXPECT_GT(atlas.Get('A', 24, true).advance, 0.0f);
    EXPECT_EQ(atlas.Get(' ', 24, false).width, 0);
    EXPECT_GT(atlas.Get(' ', 24, false).advance, 0.0f);

    // A size's letters are packed together but drawn when first asked for: 'B' has its
    // place beside 'A' already, and its pixels once it is asked for.
    const auto ink = [&](const GlyphAtlas::Glyph& g) {
        int sum = 0;
        for (int y = g.y; y < g.y + g.height; ++y) {
            for (int x = g.x; x < g.x + g.width; ++x) sum += atlas.pixels()[static_cast<size_t>(y) * atlas.size() + x];
        }
        return sum;
    };
    EXPECT_GT(ink(a), 0);
    const GlyphAtlas::Glyph b = atlas.Get('B', 24, false);
    EXPECT_GT(ink(b), 0);
    EXPECT_EQ(atlas.Get('B', 24, false).x, b.x);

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

// Every "text" value of the scene and panel templates.
std::vector<std::string> TemplateTexts() {
    std::vector<std::string> texts;
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& node) {
        if (node.is_object()) {
            for (auto it = node.begin(); it != node.end(); ++it) {
                if (it.key() == "text" && it->is_string()) texts.push_back(it->get<std::string>());
                else walk(*it);
            }
        } else if (node.is_array()) {
            for (const auto& item : node) walk(item);
        }
    };
    for (const auto& entry : std::filesystem::recursive_directory_iterator(TUMBLO_ASSETS_DIR)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        walk(nlohmann::json::parse(in));
    }
    return texts;
}

// The bundled fonts are cut to what the game draws (scripts/subset-fonts): a template text
// with a character outside the set would show missing-glyph boxes, so it fails here until
// the fonts are made again.
TEST(GlText, BundledFontsDrawEveryTextOfTheGameWithTheirKerning) {
    std::vector<std::string> texts = TemplateTexts();
    ASSERT_GT(texts.size(), 10u);
    texts.push_back("0123456789/ TAP TO NEXT");
    texts.push_back("LEVEL 12 \u00b7 9 SWIPES \u2605\u2606");  // drawn by features on their way
    for (bool bold : {false, true}) {
        for (const std::string& text : texts) {
            for (uint32_t cp : DecodeUtf8(text)) {
                if (cp == '\n') continue;
                EXPECT_TRUE(Atlas().HasGlyph(cp, bold)) << "U+" << std::hex << cp << " of \"" << text << "\"";
            }
        }
        // Kerning survived the cut: these pairs close up in DejaVu Sans and Quicksand.
        for (const char* pair : {"AV", "To", "LT", "T."}) {
            const float k = Atlas().Kerning(Atlas().Get(static_cast<uint8_t>(pair[0]), 48, bold),
                                            Atlas().Get(static_cast<uint8_t>(pair[1]), 48, bold), 48, bold);
            EXPECT_LT(k, -1.0f) << pair << (bold ? " bold" : "");
        }
        EXPECT_FALSE(Atlas().HasGlyph(0x4E2D, bold)) << "a CJK glyph: the fonts are not cut";
    }
    for (const std::string& file : {kRegular, kBold, kFallback}) {
        EXPECT_LT(std::filesystem::file_size(file), 64u * 1024u) << file << " is not the subset";
    }
}

// Titles and buttons are set in the rounded display face; the stars it lacks come from
// the fallback at the same size, on the same baseline, and kern with nothing across faces.
TEST(GlText, BoldLabelsTakeTheDisplayFaceAndBorrowTheStars) {
    GlyphAtlas& atlas = Atlas();
    const GlyphAtlas::Glyph plainA = atlas.Get('A', 64, false);
    const GlyphAtlas::Glyph boldA = atlas.Get('A', 64, true);
    EXPECT_FALSE(boldA.fallback);
    EXPECT_NE(plainA.advance, boldA.advance) << "another face, not DejaVu made bolder";
    const GlyphAtlas::Glyph star = atlas.Get(0x2605, 64, true);
    EXPECT_TRUE(star.fallback);
    EXPECT_GT(star.width, 30);
    EXPECT_GT(star.height, 30);
    EXPECT_LT(star.offsetY, 0) << "above the baseline";
    EXPECT_GT(star.offsetY + star.height, -8) << "down to about the baseline";
    EXPECT_FLOAT_EQ(atlas.Kerning(boldA, star, 64, true), 0.0f);
    EXPECT_FALSE(atlas.Get(0x2605, 64, false).fallback) << "DejaVu Sans has its own stars";
    // A code point no face has gets the display face's missing-glyph box.
    const GlyphAtlas::Glyph none = atlas.Get(0x4E2D, 64, true);
    EXPECT_FALSE(none.fallback);
    EXPECT_EQ(none.glyphIndex, 0u);
}

// Crisp type at every window size: every glyph of labels of all sizes, weights, anchors and
// odd positions lands on whole pixels, one atlas texel a pixel (no filtering blur).
TEST(GlText, GlyphsLandOnWholePixelsOneTexelAPixelAtEverySize) {
    Engine engine{QuietEngine()};
    GameObject* canvasObject = GameObject::Create("Canvas");
    canvasObject->AddComponent<RectTransform>()->sizeDelta = {0.0f, 0.0f};
    const Canvas* canvas = canvasObject->AddComponent<Canvas>();
    const struct {
        float size;
        bool bold;
        TextAnchor anchor;
        Vector2 at;
        const char* text;
    } labels[] = {
        {110, true, TextAnchor::MiddleCenter, {0.0f, 800.0f}, "TUMBLO 3D"},
        {48, true, TextAnchor::MiddleCenter, {13.3f, -7.7f}, "PAINT EVERY TILE"},
        {57, false, TextAnchor::UpperLeft, {-401.25f, 300.5f}, "LEVEL 12 \u00b7 9 SWIPES"},
        {64, true, TextAnchor::LowerRight, {333.3f, -600.1f}, "\u2605\u2605\u2606 9/17"},
    };
    for (const auto& l : labels) {
        GameObject* o = GameObject::Create("Label", canvasObject->transform());
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchoredPosition = l.at;
        rt->sizeDelta = {700.0f, 160.0f};
        auto* text = o->AddComponent<Text>();
        text->text = l.text;
        text->fontSize = static_cast<int32_t>(l.size);
        text->bold = l.bold;
        text->alignment = l.anchor;
    }
    auto whole = [](float v) { return std::abs(v - std::round(v)) < 1e-3f; };
    for (const auto& [w, h] : {std::pair{1080, 1920}, {1080, 2340}, {720, 1280}, {777, 1333}, {390, 844}, {1440, 3120}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        UiDrawList list;
        list.Build({{canvas, canvasObject}}, w, h, Atlas());
        ASSERT_GT(list.quads.size(), 40u);
        for (const UiQuad& q : list.quads) {
            for (const Vector2& c : q.corner) EXPECT_TRUE(whole(c.x) && whole(c.y)) << c.x << ", " << c.y;
            EXPECT_NEAR(q.corner[1].x - q.corner[0].x, q.u1 - q.u0, 1e-3f);
            EXPECT_NEAR(q.corner[2].y - q.corner[0].y, q.v1 - q.v0, 1e-3f);
        }
    }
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
