#pragma once
// The overlay of one camera as quads in screen pixels, in drawing order: root canvases and
// nested canvases that override sorting are layers ordered by their sorting order (ties:
// hierarchy order); inside a layer, depth first in sibling order, later siblings on top.
// Group alpha multiplies down the tree; inactive objects and disabled graphics are skipped.
#include <vector>

#include "engine/backends/gl/SceneDrawList.h"
#include "platform/Math.h"

namespace tumblo {

class GlyphAtlas;

struct UiQuad {
    Vector2 corner[4];  // screen pixels, origin bottom-left: bottom-left, bottom-right, top-left, top-right
    float u0 = 0.0f, v0 = 0.0f, u1 = 0.0f, v1 = 0.0f;  // atlas texels; (u0, v0) goes with the top-left corner
    Color color;
};

class UiDrawList {
public:
    // Rebuilds the quads of `canvases` for a screen of that size. Texels refer to the atlas
    // as it is at the end of the build (see GlyphAtlas::generation).
    void Build(const std::vector<CanvasDraw>& canvases, int screenWidth, int screenHeight, GlyphAtlas& atlas);

    std::vector<UiQuad> quads;
    // The components the quads were made from, drawn or not (an empty label, a see-through
    // image: their fields may make them show at the next frame).
    std::vector<DrawnFrom> drawnFrom;

private:
    struct Layer {
        int32_t sortingOrder = 0;
        std::vector<UiQuad> quads;
    };
    struct Frame {
        Vector2 origin{0.0f};     // the canvas rectangle's bottom-left corner, canvas units
        float pixelsPerUnit = 1.0f;
        Vector2 ToPixels(const Matrix4& m, float x, float y) const;
    };
    void Visit(const GameObject& object, const Matrix4& parent, float alpha, size_t layer, const Frame& frame,
               GlyphAtlas& atlas);
    void AddRect(size_t layer, const Frame& frame, const Matrix4& m, float x0, float y0, float x1, float y1,
                 const Color& color, const GlyphAtlas& atlas);
    std::vector<Layer> layers_;
};

}  // namespace tumblo
