// Text without a GPU: UTF-8 decoding, the glyph atlas and the layout inside a rectangle.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

#include "engine/backends/gl/GlRenderer.h"
#include "engine/backends/gl/GlyphAtlas.h"
#include "engine/backends/gl/TextLayout.h"

namespace tumblo::test {
namespace {

// The game's fonts, found from the build's assets whatever resource root a test set.
const std::string kRegular = TUMBLO_ASSETS_DIR "/Fonts/DejaVuSans.ttf";
const std::string kBold = TUMBLO_ASSETS_DIR "/Fonts/DejaVuSans-Bold.ttf";

GlyphAtlas& Atlas() {
    static GlyphAtlas atlas(256, 1024);
    static const bool loaded = [] {
        std::string error;
        EXPECT_TRUE(atlas.LoadFonts(kRegular, kBold, error)) << error;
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
    ASSERT_TRUE(atlas.LoadFonts(kRegular, kBold, error)) << error;
    EXPECT_FALSE(atlas.LoadFonts("/nonexistent.ttf", kBold, error));
    EXPECT_NE(error.find("/nonexistent.ttf"), std::string::npos);
    EXPECT_FALSE(atlas.LoadFonts(kRegular, "/nonexistent-bold.ttf", error));
    EXPECT_NE(error.find("/nonexistent-bold.ttf"), std::string::npos);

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
        // Kerning survived the cut: these pairs close up in DejaVu Sans.
        for (const char* pair : {"AV", "To", "LT", "Y."}) {
            const float k = Atlas().Kerning(Atlas().Get(static_cast<uint8_t>(pair[0]), 48, bold),
                                            Atlas().Get(static_cast<uint8_t>(pair[1]), 48, bold), 48, bold);
            EXPECT_LT(k, -1.0f) << pair << (bold ? " bold" : "");
        }
        EXPECT_FALSE(Atlas().HasGlyph(0x4E2D, bold)) << "a CJK glyph: the fonts are not cut";
    }
    for (const std::string& file : {kRegular, kBold}) {
        EXPECT_LT(std::filesystem::file_size(file), 64u * 1024u) << file << " is not the subset";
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
