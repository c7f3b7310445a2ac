#pragma once
// Lays a label out inside its rectangle: lines broken at '\n' and wrapped at spaces to the
// rectangle's width, aligned as the label asks, glyph origins on whole screen pixels.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/backends/gl/GlyphAtlas.h"
#include "platform/UI.h"

namespace tumblo {

struct GlyphQuad {
    // Corners in canvas units, relative to the rectangle's bottom-left corner, y up.
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
    // The glyph's texels in the atlas (rows top-down): (u0, v0) is the top-left corner.
    float u0 = 0.0f, v0 = 0.0f, u1 = 0.0f, v1 = 0.0f;
};

struct TextStyle {
    float fontSize = 48.0f;      // canvas units
    bool bold = false;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    float pixelsPerUnit = 1.0f;  // screen pixels per canvas unit
};

// The pixel size a label is baked at on this screen.
int TextPixelSize(const TextStyle& style);

// Decodes UTF-8; a malformed sequence yields U+FFFD and resynchronises.
std::vector<uint32_t> DecodeUtf8(const std::string& text);

// Appends the label's glyphs to `out`.
void LayoutText(const std::string& text, const TextStyle& style, float rectWidth, float rectHeight,
                GlyphAtlas& atlas, std::vector<GlyphQuad>& out);

}  // namespace tumblo
