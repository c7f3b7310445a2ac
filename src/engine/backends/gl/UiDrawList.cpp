/*
 * Turns canvases into one flat list of screen-space quads. Build opens a layer for each root
 * canvas and lets Visit walk its tree, passing the matrix, alpha and layer index down; labels go
 * through LayoutText, images and particles through AddRect. Quads gather in layers_ during the
 * walk, and only when every canvas is done are the layers sorted and joined into `quads`. Particle
 * fading and local matrices come from the scene draw list's functions.
 */
#include "engine/backends/gl/UiDrawList.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/backends/gl/GlyphAtlas.h"
#include "engine/backends/gl/TextLayout.h"
#include "platform/GameObject.h"
#include "platform/UI.h"

namespace tumblo {

// Drops z after the transform, so the overlay is flat. With an origin of x = -540 and 0.5 pixels
// per unit, a point at x = 0 lands on pixel (0 + 540) * 0.5 = 270.
Vector2 UiDrawList::Frame::ToPixels(const Matrix4& m, float x, float y) const {
    const Vector4 p = m * Vector4(x, y, 0.0f, 1.0f);
    return (Vector2(p.x, p.y) - origin) * pixelsPerUnit;
}

void UiDrawList::Build(const std::vector<CanvasDraw>& canvases, int screenWidth, int screenHeight,
                       GlyphAtlas& atlas) {
    layers_.clear();
    quads.clear();
    drawnFrom.clear();
    for (const CanvasDraw& c : canvases) {
        Frame frame;
        Rect area;
        drawnFrom.push_back({c.canvas, DrawnFrom::Kind::Canvas});
        const RectTransform* rt = c.object->GetComponent<RectTransform>();
        if (rt) area = rt->rect();
        if (area.width <= 0.0f || area.height <= 0.0f) {
            // Falls back to a canvas 1080 units wide in the screen's proportions, centred on zero:
            // a 1920 x 1080 screen gives 1080 x 607.5. The width is then positive, which the
            // division below relies on.
            const Vector2 size = screenWidth > 0 && screenHeight > 0
                                     ? Vector2(1080.0f, 1080.0f * screenHeight / screenWidth)
                                     : Vector2(1080.0f, 1920.0f);
            area = {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
        }
        frame.origin = {area.x, area.y};
        // The width alone sets the scale for both axes.
        frame.pixelsPerUnit = static_cast<float>(screenWidth) / area.width;
        // Layers are passed on by index, not by reference, because a nested canvas may grow
        // layers_ during the walk and move its elements.
        layers_.push_back({c.canvas->sortingOrder, {}});
        // Visit reads the groups of children only, so the root's own group has to be applied here.
        const CanvasGroup* group = c.object->GetComponent<CanvasGroup>();
        if (group) drawnFrom.push_back({group, DrawnFrom::Kind::CanvasGroup});
        const float alpha = group && group->enabled() ? group->alpha : 1.0f;
        // The canvas's own placement in the world does not matter: its rectangle is the screen.
        Visit(*c.object, Matrix4(1.0f), alpha, layers_.size() - 1, frame, atlas);
    }
    // Must wait until all canvases are visited, since sorting makes the layer indices meaningless.
    // Being stable, it leaves layers of equal order as they were opened.
    std::stable_sort(layers_.begin(), layers_.end(),
                     [](const Layer& a, const Layer& b) { return a.sortingOrder < b.sortingOrder; });
    size_t total = 0;
    for (const Layer& l : layers_) total += l.quads.size();
    quads.reserve(total);
    for (Layer& l : layers_) quads.insert(quads.end(), l.quads.begin(), l.quads.end());
}

void UiDrawList::AddRect(size_t layer, const Frame& frame, const Matrix4& m, float x0, float y0, float x1, float y1,
                         const Color& color, const GlyphAtlas& atlas) {
    if (color.a <= 0.0f) return;
    UiQuad q;
    q.corner[0] = frame.ToPixels(m, x0, y0);
    q.corner[1] = frame.ToPixels(m, x1, y0);
    q.corner[2] = frame.ToPixels(m, x0, y1);
    q.corner[3] = frame.ToPixels(m, x1, y1);
    // All four corners share one texel, so the quad shows a flat colour through the same atlas as
    // the glyphs.
    q.u0 = q.u1 = atlas.whiteU();
    q.v0 = q.v1 = atlas.whiteV();
    q.color = color;
    layers_[layer].quads.push_back(q);
}

namespace {

// Looks at the x and y axes only; ToPixels is given points at z = 0 and discards the resulting z,
// so the third column has no effect.
bool IsTranslationOnly(const Matrix4& m) {
    const float e = 1e-5f;
    return std::abs(m[0][0] - 1.0f) < e && std::abs(m[1][1] - 1.0f) < e && std::abs(m[0][1]) < e &&
           std::abs(m[1][0]) < e;
}

}  // namespace

void UiDrawList::Visit(const GameObject& object, const Matrix4& parent, float alpha, size_t layer,
                       const Frame& frame, GlyphAtlas& atlas) {
    // The caller has already multiplied in this object's own placement, and its group's alpha as
    // well; applying either again here would count it twice.
    const Matrix4 m = parent;
    const RectTransform* rt = object.GetComponent<RectTransform>();
    if (rt) drawnFrom.push_back({rt, DrawnFrom::Kind::Rect});
    const Rect r = rt ? rt->rect() : Rect{};
    for (const auto& component : object.components()) {
        if (!component->enabled()) continue;
        const Component* c = component.get();
        if (const auto* text = dynamic_cast<const Text*>(c)) {
            drawnFrom.push_back({text, DrawnFrom::Kind::Text});
            Color color = text->color;
            color.a *= alpha;
            // Invisible labels stop before LayoutText, but after being recorded above.
            if (color.a <= 0.0f || text->text.empty()) continue;
            TextStyle style;
            style.fontSize = static_cast<float>(text->fontSize);
            style.bold = text->bold;
            style.alignment = text->alignment;
            style.pixelsPerUnit = frame.pixelsPerUnit;
            std::vector<GlyphQuad> glyphs;
            LayoutText(text->text, style, r.width, r.height, atlas, glyphs);
            // Crisp glyphs: put the layout's origin on a whole pixel when nothing scales or
            // turns the label.
            Vector2 snap(0.0f);
            if (IsTranslationOnly(m)) {
                const Vector2 p = frame.ToPixels(m, r.x, r.y);
                // The same shift is added to every corner, so the spacing of the glyphs is kept:
                // an origin at (10.3, 20.6) moves by (-0.3, 0.4) to (10, 21).
                snap = Vector2(std::round(p.x), std::round(p.y)) - p;
            }
            for (const GlyphQuad& g : glyphs) {
                UiQuad q;
                q.corner[0] = frame.ToPixels(m, r.x + g.x0, r.y + g.y0) + snap;
                q.corner[1] = frame.ToPixels(m, r.x + g.x1, r.y + g.y0) + snap;
                q.corner[2] = frame.ToPixels(m, r.x + g.x0, r.y + g.y1) + snap;
                q.corner[3] = frame.ToPixels(m, r.x + g.x1, r.y + g.y1) + snap;
                q.u0 = g.u0;
                q.v0 = g.v0;
                q.u1 = g.u1;
                q.v1 = g.v1;
                q.color = color;
                layers_[layer].quads.push_back(q);
            }
        } else if (const auto* image = dynamic_cast<const Image*>(c)) {
            drawnFrom.push_back({image, DrawnFrom::Kind::Graphic});
            // Without a rectangle there is no area to fill.
            if (!rt) continue;
            Color color = image->color;
            color.a *= alpha;
            AddRect(layer, frame, m, r.x, r.y, r.x + r.width, r.y + r.height, color, atlas);
        } else if (const auto* effect = dynamic_cast<const ParticleSystem*>(c)) {
            for (const ParticleSystem::Particle& p : effect->particles()) {
                Color color = p.color;
                // The factors multiply: under a group alpha of 0.5, a particle halfway through its
                // life keeps 0.5 * 0.75 = 0.375 of its own alpha.
                color.a *= alpha * ParticleFade(p.age, p.lifetime);
                const float h = p.size * 0.5f;
                // The offset is applied inside the object's matrix, so particles turn and scale
                // with their object instead of facing a camera as in the world.
                const Matrix4 at = m * glm::translate(Matrix4(1.0f), p.position);
                AddRect(layer, frame, at, -h, -h, h, h, color, atlas);
            }
        }
    }
    // Children follow the object's own components, so within a layer they are drawn over their
    // parent.
    for (const Transform* child : object.transform()->children()) {
        const GameObject* go = child->gameObject();
        if (!go || !go->activeSelf() || go->destroyed()) continue;
        const Matrix4 childMatrix = m * LocalMatrix(*child);
        float childAlpha = alpha;
        if (const CanvasGroup* group = go->GetComponent<CanvasGroup>()) {
            drawnFrom.push_back({group, DrawnFrom::Kind::CanvasGroup});
            // A disabled group is recorded but leaves the alpha alone. Nested groups multiply: 0.5
            // inside 0.5 gives 0.25.
            if (group->enabled()) childAlpha *= group->alpha;
        }
        size_t childLayer = layer;
        if (const Canvas* nested = go->GetComponent<Canvas>()) {
            drawnFrom.push_back({nested, DrawnFrom::Kind::Canvas});
            // Hides the whole subtree; the canvas was recorded first, so enabling it can still be
            // noticed.
            if (!nested->enabled()) continue;
            if (nested->overrideSorting) {
                // Only this subtree moves to the new layer; `layer` is untouched, so later
                // siblings go on in the old one. Without the override, a nested canvas stays in
                // its parent's layer.
                layers_.push_back({nested->sortingOrder, {}});
                childLayer = layers_.size() - 1;
            }
        }
        // The frame is passed on unchanged, so nested canvases keep the root's origin and scale.
        Visit(*go, childMatrix, childAlpha, childLayer, frame, atlas);
    }
}

}  // namespace tumblo
