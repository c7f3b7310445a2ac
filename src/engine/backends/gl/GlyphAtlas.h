#pragma once
// Glyphs baked on demand into one single-channel atlas, for every pixel size and weight
// the overlay actually asks for: the printable ASCII of a size and weight packed at once,
// each glyph drawn when first asked for. Plain memory only: the renderer uploads the pixels, so
// the same atlas serves GLES and WebGL.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tumblo {

class GlyphAtlas {
public:
    struct Glyph {
        int x = 0, y = 0, width = 0, height = 0;  // rectangle in the atlas, rows top-down
        int offsetX = 0, offsetY = 0;              // bitmap's top-left from the pen, y down
        float advance = 0.0f;                      // pixels
        uint32_t glyphIndex = 0;                   // in its font, for kerning
        bool fallback = false;                     // drawn from the fallback face
    };
    struct Metrics {
        float ascent = 0.0f;   // above the baseline, pixels (positive)
        float descent = 0.0f;  // below the baseline, pixels (positive)
        float lineGap = 0.0f;
        float lineHeight() const { return ascent + descent + lineGap; }
    };

    // Glyph bitmaps above this size are baked at it and scaled by the caller.
    static constexpr int kMaxPixelSize = 256;

    GlyphAtlas(int initialSize = 1024, int maxSize = 4096);
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // Reads the regular and the bold face, and a face that draws the characters either
    // lacks (empty: none); false with the file and the reason otherwise.
    bool LoadFonts(const std::string& regularPath, const std::string& boldPath, const std::string& fallbackPath,
                   std::string& error);

    // The glyph of a code point at a pixel size (1..kMaxPixelSize), baked on first use.
    // A code point the face lacks comes from the fallback face at the same size; one that
    // both lack gets the face's missing-glyph box.
    Glyph Get(uint32_t codepoint, int pixelSize, bool bold);
    // Whether the face or its fallback draws the code point rather than a missing-glyph box.
    bool HasGlyph(uint32_t codepoint, bool bold) const;
    Metrics FontMetrics(int pixelSize, bool bold) const;
    float Kerning(const Glyph& left, const Glyph& right, int pixelSize, bool bold) const;

    int size() const { return size_; }  // square, pixels
    const uint8_t* pixels() const { return pixels_.data(); }
    // Bumped whenever the atlas is cleared to make room: rectangles handed out earlier are
    // then stale, and whatever was laid out with them must be laid out again.
    uint32_t generation() const { return generation_; }
    // The rows written since the last call (half-open); false when nothing changed.
    bool TakeDirtyRows(int& firstRow, int& endRow);
    // The same without taking them.
    bool PeekDirtyRows(int& firstRow, int& endRow) const;
    // An opaque block for untextured quads: the centre of its texel.
    float whiteU() const { return 1.5f; }
    float whiteV() const { return 1.5f; }
    int glyphCount() const { return static_cast<int>(glyphs_.size()); }

private:
    struct Face;
    void Reset(int newSize);
    void Grow();
    Glyph Measure(uint32_t codepoint, int pixelSize, bool bold) const;
    void Render(const Glyph& glyph, int pixelSize, bool bold);
    bool PackSet(const std::vector<uint32_t>& codepoints, int pixelSize, bool bold, bool render);
    const Face& FaceOf(bool bold) const;
    // The face that draws the code point: the weight's own, else the fallback when it has it.
    const Face& FaceFor(uint32_t codepoint, bool bold, bool& fallback) const;
    const Face* Fallback() const;

    static bool LoadFace(const std::string& path, std::unique_ptr<Face>& face, std::string& error);

    std::unique_ptr<Face> regular_;
    mutable std::unique_ptr<Face> bold_;  // read on first use
    mutable bool boldFailed_ = false;
    std::string boldPath_;
    mutable std::unique_ptr<Face> fallback_;  // read when a face first lacks a character
    mutable bool fallbackFailed_ = false;
    std::string fallbackPath_;
    int size_;
    int maxSize_;
    uint32_t generation_ = 0;
    std::vector<uint8_t> pixels_;
    struct Packer;
    std::unique_ptr<Packer> packer_;
    std::unordered_map<uint64_t, Glyph> glyphs_;
    std::unordered_map<uint32_t, bool> prebaked_;  // (size, bold) sets packed whole
    std::unordered_set<uint64_t> unrendered_;      // packed, not yet drawn into the pixels
    int dirtyFirst_ = 0;
    int dirtyEnd_ = 0;
};

}  // namespace tumblo
