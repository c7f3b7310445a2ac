/*
 * Turns font files into glyph bitmaps in one square single-channel pixel buffer, rasterised by
 * stb_truetype and placed by stb_rect_pack. LoadFonts must succeed first; until then Get hands
 * back an empty glyph. Get packs the printable ASCII of a size and weight on its first request,
 * then draws each glyph into the pixels when it is asked for. When packing fails, Grow clears
 * everything, bumps the generation and the request is tried again, so rectangles held by callers
 * go stale. Each write widens a range of dirty rows, which TakeDirtyRows hands over and empties.
 */
#include "engine/backends/gl/GlyphAtlas.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

// The one translation unit that carries the font rasteriser and the rectangle packer.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define STBRP_STATIC
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace tumblo {

namespace {

constexpr int kPadding = 1;     // empty texels around each glyph, so filtering never bleeds
constexpr int kWhiteBlock = 3;  // the opaque block at the atlas origin

// The size and weight share the low 16 bits: at the largest size, 256, they reach 256 * 2 + 1 =
// 513, far below the code point's bits. Code point 65 at size 20 in bold gives 65 * 65536 + 40 + 1
// = 4259881.
uint64_t GlyphKey(uint32_t codepoint, int pixelSize, bool bold) {
    return (static_cast<uint64_t>(codepoint) << 16) | (static_cast<uint64_t>(pixelSize) << 1) | (bold ? 1u : 0u);
}

uint32_t SetKey(int pixelSize, bool bold) { return (static_cast<uint32_t>(pixelSize) << 1) | (bold ? 1u : 0u); }

}  // namespace

// The info keeps a pointer into data, so the bytes must live as long as it does and must not be
// resized once the font is initialised.
struct GlyphAtlas::Face {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
};

// The context points into nodes, so any resize of the nodes has to be followed by a new
// stbrp_init_target, as Reset does.
struct GlyphAtlas::Packer {
    stbrp_context context{};
    std::vector<stbrp_node> nodes;
};

// The side is at least 64 and the maximum is never below the starting side: (32, 16) gives 64 for
// both, so Grow can never shrink the atlas.
GlyphAtlas::GlyphAtlas(int initialSize, int maxSize)
    : size_(std::max(64, initialSize)), maxSize_(std::max(std::max(64, initialSize), maxSize)),
      packer_(std::make_unique<Packer>()) {
    Reset(size_);
}

// Defined here because unique_ptr needs the full Face and Packer types to delete them, and the
// header only declares them.
GlyphAtlas::~GlyphAtlas() = default;

namespace {

bool ReadFont(const std::string& path, std::vector<unsigned char>& data, std::string& error) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = "cannot read font " + path + ": " + std::strerror(errno);
        return false;
    }
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    // ftell returns -1 on failure; that and an empty file both leave no data and count as a failed
    // read.
    data.resize(size > 0 ? static_cast<size_t>(size) : 0);
    const bool ok = size > 0 && std::fread(data.data(), 1, data.size(), f) == data.size();
    std::fclose(f);
    if (!ok) error = "cannot read font " + path;
    return ok;
}

}  // namespace

bool GlyphAtlas::LoadFace(const std::string& path, std::unique_ptr<Face>& face, std::string& error) {
    // Loaded into a face of its own and moved over only on success, so a failure leaves the
    // caller's face as it was. Moving the pointer does not move the font bytes the info refers to.
    auto loaded = std::make_unique<Face>();
    if (!ReadFont(path, loaded->data, error)) return false;
    const int offset = stbtt_GetFontOffsetForIndex(loaded->data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&loaded->info, loaded->data.data(), offset)) {
        error = "font " + path + " is not a TrueType font";
        return false;
    }
    face = std::move(loaded);
    return true;
}

bool GlyphAtlas::LoadFonts(const std::string& regularPath, const std::string& boldPath,
                           const std::string& fallbackPath, std::string& error) {
    // The bold and fallback faces are read when a label first needs them; that they are
    // there is checked now, so a missing file is reported at start.
    std::vector<std::string> later{boldPath};
    if (!fallbackPath.empty()) later.push_back(fallbackPath);
    for (const std::string& path : later) {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        if (!f) {
            error = "cannot read font " + path + ": " + std::strerror(errno);
            return false;
        }
        std::fclose(f);
    }
    // The last step that can fail comes before any other member changes, so a failed call keeps
    // the earlier fonts and glyphs.
    if (!LoadFace(regularPath, regular_, error)) return false;
    bold_.reset();
    boldFailed_ = false;
    boldPath_ = boldPath;
    fallback_.reset();
    // With no fallback path the load counts as already failed, so Fallback returns null without
    // touching the disk.
    fallbackFailed_ = fallbackPath.empty();
    fallbackPath_ = fallbackPath;
    // Glyphs baked from earlier faces are dropped, since their keys do not say which font file
    // they came from.
    Reset(size_);
    return true;
}

// Needs regular_ to be loaded. A failed bold load is remembered, so the file is not opened again
// for every glyph.
const GlyphAtlas::Face& GlyphAtlas::FaceOf(bool bold) const {
    if (!bold) return *regular_;
    if (!bold_ && !boldFailed_) {
        std::string error;
        if (!LoadFace(boldPath_, bold_, error)) boldFailed_ = true;  // drawn in the regular face
    }
    return bold_ ? *bold_ : *regular_;
}

const GlyphAtlas::Face* GlyphAtlas::Fallback() const {
    if (!fallback_ && !fallbackFailed_) {
        std::string error;
        if (!LoadFace(fallbackPath_, fallback_, error)) fallbackFailed_ = true;  // missing-glyph boxes
    }
    return fallback_.get();
}

// The fallback is consulted, and so perhaps read from disk, only when the weight's own face lacks
// the character. When both lack it, the own face is returned with the flag false, and glyph index
// 0 there is the missing-glyph box.
const GlyphAtlas::Face& GlyphAtlas::FaceFor(uint32_t codepoint, bool bold, bool& fallback) const {
    const Face& own = FaceOf(bold);
    fallback = false;
    if (stbtt_FindGlyphIndex(&own.info, static_cast<int>(codepoint)) != 0) return own;
    const Face* other = Fallback();
    if (other && stbtt_FindGlyphIndex(&other->info, static_cast<int>(codepoint)) != 0) {
        fallback = true;
        return *other;
    }
    return own;
}

void GlyphAtlas::Reset(int newSize) {
    size_ = newSize;
    pixels_.assign(static_cast<size_t>(size_) * size_, 0);
    // One node per column of width lets the packer work at full resolution, without rounding
    // widths up.
    packer_->nodes.resize(static_cast<size_t>(size_));
    stbrp_init_target(&packer_->context, size_, size_, packer_->nodes.data(), static_cast<int>(packer_->nodes.size()));
    stbrp_rect white{};
    white.w = kWhiteBlock + kPadding;
    white.h = kWhiteBlock + kPadding;
    // Packed first, into an empty target, so the block lands at the origin, where whiteU and
    // whiteV expect it: 1.5 is the centre of the middle of its three texels.
    stbrp_pack_rects(&packer_->context, &white, 1);
    for (int y = white.y; y < white.y + kWhiteBlock; ++y) {
        std::fill_n(pixels_.begin() + static_cast<size_t>(y) * size_ + white.x, kWhiteBlock, uint8_t{255});
    }
    glyphs_.clear();
    unrendered_.clear();
    prebaked_.clear();
    // Every row is dirty, because the whole buffer was rewritten and may have a new size.
    dirtyFirst_ = 0;
    dirtyEnd_ = size_;
}

// At the maximum size this still clears the atlas, which makes room by dropping the glyphs no
// longer in use along with the rest; those still needed are baked again on request.
void GlyphAtlas::Grow() {
    ++generation_;
    Reset(std::min(size_ * 2, maxSize_));
}

bool GlyphAtlas::HasGlyph(uint32_t codepoint, bool bold) const {
    if (!regular_) return false;
    bool fallback = false;
    return stbtt_FindGlyphIndex(&FaceFor(codepoint, bold, fallback).info, static_cast<int>(codepoint)) != 0;
}

GlyphAtlas::Metrics GlyphAtlas::FontMetrics(int pixelSize, bool bold) const {
    Metrics m;
    if (!regular_) return m;
    const Face& face = FaceOf(bold);
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&face.info, &ascent, &descent, &lineGap);
    const float scale = stbtt_ScaleForMappingEmToPixels(&face.info, static_cast<float>(pixelSize));
    m.ascent = ascent * scale;
    // The font gives the descent as a negative number below the baseline; Metrics holds it
    // positive, so that lineHeight can add it.
    m.descent = -descent * scale;
    m.lineGap = lineGap * scale;
    return m;
}

float GlyphAtlas::Kerning(const Glyph& left, const Glyph& right, int pixelSize, bool bold) const {
    // Glyph indices mean something only within their own font, so a pair from two faces cannot be
    // looked up.
    if (!regular_ || left.fallback != right.fallback) return 0.0f;  // no pairs across faces
    const Face* fallback = left.fallback ? Fallback() : nullptr;
    const Face& face = fallback ? *fallback : FaceOf(bold);
    const float scale = stbtt_ScaleForMappingEmToPixels(&face.info, static_cast<float>(pixelSize));
    return stbtt_GetGlyphKernAdvance(&face.info, static_cast<int>(left.glyphIndex), static_cast<int>(right.glyphIndex)) *
           scale;
}

// Fills in all but the atlas position, which PackSet sets after packing. The box is relative to
// the pen with y down: one from y0 = -14 to y1 = 3 gives offsetY -14 and height 17. An empty glyph
// such as a space keeps its advance but has no size.
GlyphAtlas::Glyph GlyphAtlas::Measure(uint32_t codepoint, int pixelSize, bool bold) const {
    Glyph g;
    const Face& face = FaceFor(codepoint, bold, g.fallback);
    const float scale = stbtt_ScaleForMappingEmToPixels(&face.info, static_cast<float>(pixelSize));
    g.glyphIndex = static_cast<uint32_t>(stbtt_FindGlyphIndex(&face.info, static_cast<int>(codepoint)));
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&face.info, static_cast<int>(g.glyphIndex), &advance, &bearing);
    g.advance = advance * scale;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (!stbtt_IsGlyphEmpty(&face.info, static_cast<int>(g.glyphIndex))) {
        stbtt_GetGlyphBitmapBox(&face.info, static_cast<int>(g.glyphIndex), scale, scale, &x0, &y0, &x1, &y1);
    }
    g.offsetX = x0;
    g.offsetY = y0;
    g.width = std::max(0, x1 - x0);
    g.height = std::max(0, y1 - y0);
    return g;
}

void GlyphAtlas::Render(const Glyph& glyph, int pixelSize, bool bold) {
    if (glyph.width == 0 || glyph.height == 0) return;
    const Face* fallback = glyph.fallback ? Fallback() : nullptr;
    const Face& face = fallback ? *fallback : FaceOf(bold);
    // The face and scale must match those used in Measure, or the bitmap would not fit the
    // rectangle reserved for it.
    const float scale = stbtt_ScaleForMappingEmToPixels(&face.info, static_cast<float>(pixelSize));
    unsigned char* target = pixels_.data() + static_cast<size_t>(glyph.y) * size_ + glyph.x;
    stbtt_MakeGlyphBitmap(&face.info, target, glyph.width, glyph.height, size_, scale, scale,
                          static_cast<int>(glyph.glyphIndex));
    // The range is half-open and covers whole rows: a glyph at y 40 with height 12, drawn after
    // the rows were taken, leaves 40 to 52.
    dirtyFirst_ = std::min(dirtyFirst_, glyph.y);
    dirtyEnd_ = std::max(dirtyEnd_, glyph.y + glyph.height);
}

// Packs a set of glyphs of one size and weight in one go (better packing than one by one),
// rendering them now or (`render` false) when each is first asked for: rasterising is the
// dear part, and a screen uses a few letters of each set; false when the atlas has no room
// for all of them.
bool GlyphAtlas::PackSet(const std::vector<uint32_t>& codepoints, int pixelSize, bool bold, bool render) {
    std::vector<uint32_t> wanted;
    std::vector<Glyph> measured;
    std::vector<stbrp_rect> rects;
    for (uint32_t cp : codepoints) {
        if (glyphs_.count(GlyphKey(cp, pixelSize, bold))) continue;
        Glyph g = Measure(cp, pixelSize, bold);
        stbrp_rect r{};
        r.id = static_cast<int>(measured.size());
        // The padding goes on the right and bottom only, which is enough to part neighbours; an
        // empty glyph takes no room.
        r.w = g.width > 0 ? g.width + kPadding : 0;
        r.h = g.height > 0 ? g.height + kPadding : 0;
        wanted.push_back(cp);
        measured.push_back(g);
        rects.push_back(r);
    }
    if (rects.empty()) return true;
    // On failure some rectangles may already have taken space in the packer though no glyph is
    // recorded, so the caller must reset the atlas before packing again; Get does so through Grow.
    if (!stbrp_pack_rects(&packer_->context, rects.data(), static_cast<int>(rects.size()))) return false;
    for (const stbrp_rect& r : rects) {
        // The id ties a rectangle to its measured glyph and code point, whatever order the packer
        // leaves them in.
        Glyph& g = measured[static_cast<size_t>(r.id)];
        g.x = r.x;
        g.y = r.y;
        const uint64_t key = GlyphKey(wanted[static_cast<size_t>(r.id)], pixelSize, bold);
        if (render) {
            Render(g, pixelSize, bold);
        } else {
            unrendered_.insert(key);
        }
        glyphs_[key] = g;
    }
    return true;
}

GlyphAtlas::Glyph GlyphAtlas::Get(uint32_t codepoint, int pixelSize, bool bold) {
    if (!regular_) return Glyph{};
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    // With the default sizes the three attempts see sides of 1024, 2048 and 4096. The ASCII set is
    // packed anew after each Grow, since Reset forgets which sets were done.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const uint32_t set = SetKey(pixelSize, bold);
        bool ok = true;
        if (!prebaked_.count(set)) {
            std::vector<uint32_t> ascii;
            for (uint32_t c = 32; c < 127; ++c) ascii.push_back(c);
            ok = PackSet(ascii, pixelSize, bold, false);
            if (ok) prebaked_[set] = true;
        }
        if (ok) {
            const uint64_t key = GlyphKey(codepoint, pixelSize, bold);
            auto it = glyphs_.find(key);
            if (it != glyphs_.end()) {
                // erase reports whether the glyph was still waiting, so it is rasterised exactly
                // once for each time it is packed.
                if (unrendered_.erase(key)) Render(it->second, pixelSize, bold);
                return it->second;
            }
            ok = PackSet({codepoint}, pixelSize, bold, true);
            if (ok) return glyphs_.at(GlyphKey(codepoint, pixelSize, bold));
        }
        Grow();
    }
    return Glyph{};  // larger than an empty atlas of the largest size
}

bool GlyphAtlas::PeekDirtyRows(int& firstRow, int& endRow) const {
    if (dirtyEnd_ <= dirtyFirst_) return false;
    firstRow = dirtyFirst_;
    endRow = dirtyEnd_;
    return true;
}

bool GlyphAtlas::TakeDirtyRows(int& firstRow, int& endRow) {
    if (dirtyEnd_ <= dirtyFirst_) return false;
    firstRow = dirtyFirst_;
    endRow = dirtyEnd_;
    // An empty range is stored as first = size and end = 0, so the min and max in Render take the
    // next glyph's rows as they are.
    dirtyFirst_ = size_;
    dirtyEnd_ = 0;
    return true;
}

}  // namespace tumblo
