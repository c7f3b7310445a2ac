/*
 * Turns a UTF-8 label into textured quads in canvas units. LayoutText picks the pixel size to bake
 * at, decodes the text, lets BreakLines split it into measured lines and then walks each line with
 * a pen to place the glyphs. Measuring and placing both ask the same atlas for advances and
 * kerning at the same size, so the widths used for alignment match what is drawn. The work is done
 * in baked pixels and converted to canvas units only when a quad is written.
 */
#include "engine/backends/gl/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace tumblo {

// A font size of 48 at 0.5 pixels per unit gives 24. Tiny results are raised to 1, the smallest
// size the atlas accepts.
int TextPixelSize(const TextStyle& style) {
    return std::max(1, static_cast<int>(std::lround(style.fontSize * style.pixelsPerUnit)));
}

std::vector<uint32_t> DecodeUtf8(const std::string& text) {
    std::vector<uint32_t> out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        int extra = 0;
        uint32_t cp = 0;
        // The lead byte tells how many continuation bytes follow, and each of those adds six bits:
        // C3 A9 starts with 3, then (3 << 6) | 0x29 gives U+00E9.
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // A sequence cut off by the end of the text fails here, before any byte past the end is
        // read.
        bool ok = i + static_cast<size_t>(extra) < n;
        for (int k = 1; ok && k <= extra; ++k) {
            const unsigned char d = s[i + static_cast<size_t>(k)];
            if ((d & 0xC0) != 0x80) ok = false;
            else cp = (cp << 6) | (d & 0x3F);
        }
        // Only the lead byte is given up, so the next byte gets its own chance: E2 41 decodes to
        // U+FFFD followed by 'A'.
        if (!ok || cp > 0x10FFFF) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

namespace {

struct Line {
    size_t begin = 0, end = 0;  // code point range
    float width = 0.0f;         // pixels
};

// Breaks at newlines, then wraps at spaces to the box width (a word wider than the box
// stays whole on its line); one pass over the text.
std::vector<Line> BreakLines(const std::vector<uint32_t>& cps, float maxWidth, int px, bool bold, GlyphAtlas& atlas) {
    std::vector<Line> lines;
    // A line may exceed the box by up to half a pixel before it wraps. A box without a positive
    // width sets the limit to 0, which turns wrapping off.
    const float limit = maxWidth > 0.0f ? maxWidth + 0.5f : 0.0f;
    Line line;
    float width = 0.0f;
    size_t lastSpace = 0;          // index of the last space on the line, 0: none yet
    float widthAtSpace = 0.0f;     // the line's width before that space
    GlyphAtlas::Glyph prev;
    bool hasPrev = false;
    size_t i = 0;
    // Runs one step past the last code point so that the end of the text closes a line as a
    // newline does. At least one line therefore always comes back, and a trailing newline adds an
    // empty one.
    while (i <= cps.size()) {
        if (i == cps.size() || cps[i] == '\n') {
            line.end = i;
            line.width = width;
            lines.push_back(line);
            line = Line{i + 1, i + 1, 0.0f};
            width = 0.0f;
            lastSpace = 0;
            hasPrev = false;
            ++i;
            continue;
        }
        const GlyphAtlas::Glyph g = atlas.Get(cps[i], px, bold);
        const float kern = hasPrev ? atlas.Kerning(prev, g, px, bold) : 0.0f;
        if (cps[i] == ' ') {
            lastSpace = i;
            widthAtSpace = width;
        }
        // Spaces never cause a wrap themselves. The break must lie beyond the line's start, so
        // each wrap moves forward and the loop ends.
        if (limit > 0.0f && cps[i] != ' ' && width + kern + g.advance > limit && lastSpace > line.begin) {
            // Wrap at the last space: the line ends before it, the next starts after the
            // spaces, and the word in hand is measured again from there.
            lines.push_back({line.begin, lastSpace, widthAtSpace});
            size_t next = lastSpace;
            while (next < cps.size() && cps[next] == ' ') ++next;
            line = Line{next, next, 0.0f};
            width = 0.0f;
            lastSpace = 0;
            hasPrev = false;
            i = next;
            continue;
        }
        width += kern + g.advance;
        prev = g;
        hasPrev = true;
        ++i;
    }
    return lines;
}

}  // namespace

void LayoutText(const std::string& text, const TextStyle& style, float rectWidth, float rectHeight,
                GlyphAtlas& atlas, std::vector<GlyphQuad>& out) {
    if (text.empty() || style.pixelsPerUnit <= 0.0f || style.fontSize <= 0.0f) return;
    const int wantedPx = TextPixelSize(style);
    // A wanted size of 512 bakes at 256 with an upscale of 2.
    const int px = std::min(wantedPx, GlyphAtlas::kMaxPixelSize);
    // Past the largest baked size the glyphs are scaled up from it.
    const float upscale = static_cast<float>(wantedPx) / static_cast<float>(px);
    const float unitsPerPixel = upscale / style.pixelsPerUnit;  // baked pixels to canvas units

    const std::vector<uint32_t> cps = DecodeUtf8(text);
    const float boxW = rectWidth * style.pixelsPerUnit / upscale;  // in baked pixels
    const float boxH = rectHeight * style.pixelsPerUnit / upscale;
    const std::vector<Line> lines = BreakLines(cps, boxW, px, style.bold, atlas);
    const GlyphAtlas::Metrics m = atlas.FontMetrics(px, style.bold);
    // The line gap counts between lines but not after the last one. Subtracting 1 cannot wrap
    // around, as BreakLines returns at least one line.
    const float blockH = m.lineHeight() * static_cast<float>(lines.size() - 1) + m.ascent + m.descent;

    // Relies on the alignment values running row by row, three to a row: 5 gives column 2 and row
    // 1, the middle right.
    const int a = static_cast<int>(style.alignment);
    const int column = a % 3;  // 0 left, 1 centre, 2 right
    const int row = a / 3;     // 0 upper, 1 middle, 2 lower
    float top = boxH;          // y of the block's top, y up from the box's bottom
    if (row == 1) top = (boxH + blockH) * 0.5f;
    if (row == 2) top = blockH;

    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        float penX = 0.0f;
        if (column == 1) penX = (boxW - line.width) * 0.5f;
        if (column == 2) penX = boxW - line.width;
        penX = std::round(penX);
        // Computed from the block's top for each line, so the rounding does not add up down the
        // block.
        const float baseline = std::round(top - m.ascent - m.lineHeight() * static_cast<float>(li));
        GlyphAtlas::Glyph prev;
        bool hasPrev = false;
        for (size_t i = line.begin; i < line.end; ++i) {
            const GlyphAtlas::Glyph g = atlas.Get(cps[i], px, style.bold);
            if (hasPrev) penX += atlas.Kerning(prev, g, px, style.bold);
            // A glyph without a bitmap, such as a space, makes no quad but still moves the pen
            // below.
            if (g.width > 0 && g.height > 0) {
                // Only the drawn position is rounded; penX keeps its fraction, so long lines do
                // not drift from their measured width.
                const float gx = std::round(penX) + static_cast<float>(g.offsetX);
                const float gyTop = baseline - static_cast<float>(g.offsetY);
                GlyphQuad q;
                q.x0 = gx * unitsPerPixel;
                q.x1 = (gx + static_cast<float>(g.width)) * unitsPerPixel;
                q.y1 = gyTop * unitsPerPixel;
                q.y0 = (gyTop - static_cast<float>(g.height)) * unitsPerPixel;
                q.u0 = static_cast<float>(g.x);
                q.v0 = static_cast<float>(g.y);
                q.u1 = static_cast<float>(g.x + g.width);
                q.v1 = static_cast<float>(g.y + g.height);
                out.push_back(q);
            }
            penX += g.advance;
            prev = g;
            hasPrev = true;
        }
    }
}

}  // namespace tumblo
