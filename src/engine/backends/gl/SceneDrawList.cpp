/*
 * Flattens the scene tree into draw lists and puts flat things in order for a given camera.
 * Collect empties the lists and sends the roots through Visit, which carries the accumulated
 * matrix down the tree and records the components it read in drawnFrom. DrawsWorld, CanvasesOf and
 * SortedFlats only read those lists, so they reflect the last Collect. The entries hold plain
 * pointers into the scene and are usable only while those objects live. AppendFieldValues turns a
 * recorded component's current fields into words, so that two moments can be compared.
 */
#include "engine/backends/gl/SceneDrawList.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/UI.h"

namespace tumblo {

// Scaling the rotation's columns and then setting the fourth to the position gives translation *
// rotation * scale: a point is scaled first, then turned, then moved. UiDrawList places child
// objects with the same function.
Matrix4 LocalMatrix(const Transform& transform) {
    Matrix4 m = glm::mat4_cast(transform.localRotation());
    const Vector3 s = transform.localScale();
    m[0] *= s.x;
    m[1] *= s.y;
    m[2] *= s.z;
    m[3] = Vector4(transform.localPosition(), 1.0f);
    return m;
}

namespace {

// Copies the bits instead of converting the number, so 0.25 and 0.75 stay distinct. Compared as
// words, an unchanged NaN equals itself, while 0.0 and -0.0 count as different.
void AppendWord(std::vector<uint32_t>& out, float f) {
    uint32_t w;
    std::memcpy(&w, &f, sizeof w);
    out.push_back(w);
}

void AppendColor(std::vector<uint32_t>& out, const Color& c) {
    for (float f : {c.r, c.g, c.b, c.a}) AppendWord(out, f);
}

void AppendVector(std::vector<uint32_t>& out, const Vector2& v) {
    AppendWord(out, v.x);
    AppendWord(out, v.y);
}

// Takes two words whatever the pointer size, low half first. Only the address is recorded; nothing
// is read through the pointer.
void AppendPointer(std::vector<uint32_t>& out, const void* p) {
    const auto bits = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p));
    out.push_back(static_cast<uint32_t>(bits));
    out.push_back(static_cast<uint32_t>(bits >> 32));
}

}  // namespace

// The kind alone selects the static_cast, so it must match the component's real type, and the
// component must still exist. Words are added behind whatever `out` already holds, without any tag
// for the kind.
void AppendFieldValues(const DrawnFrom& from, std::vector<uint32_t>& out) {
    const Component* c = from.component;
    switch (from.kind) {
        case DrawnFrom::Kind::Camera: {
            const auto* camera = static_cast<const Camera*>(c);
            // One bit per flag: a main, perspective camera that clears its colour buffer gives 1 |
            // 4 = 5.
            out.push_back((camera->isMain ? 1u : 0u) | (camera->orthographic ? 2u : 0u) |
                          (camera->clearColorBuffer ? 4u : 0u));
            for (float f : {camera->fieldOfView, camera->orthographicSize, camera->nearClipPlane, camera->farClipPlane}) {
                AppendWord(out, f);
            }
            out.push_back(static_cast<uint32_t>(camera->depth));
            AppendColor(out, camera->backgroundColor);
            break;
        }
        case DrawnFrom::Kind::Canvas: {
            const auto* canvas = static_cast<const Canvas*>(c);
            AppendPointer(out, canvas->worldCamera);
            out.push_back(static_cast<uint32_t>(canvas->sortingOrder));
            out.push_back(canvas->overrideSorting ? 1u : 0u);
            AppendWord(out, canvas->planeDistance);
            break;
        }
        case DrawnFrom::Kind::CanvasGroup:
            AppendWord(out, static_cast<const CanvasGroup*>(c)->alpha);
            break;
        case DrawnFrom::Kind::Rect: {
            const auto* rect = static_cast<const RectTransform*>(c);
            for (const Vector2& v : {rect->anchorMin, rect->anchorMax, rect->pivot, rect->sizeDelta, rect->anchoredPosition}) {
                AppendVector(out, v);
            }
            break;
        }
        case DrawnFrom::Kind::Graphic:
            AppendColor(out, static_cast<const Graphic*>(c)->color);
            break;
        case DrawnFrom::Kind::Text: {
            const auto* text = static_cast<const Text*>(c);
            AppendColor(out, text->color);
            out.push_back(static_cast<uint32_t>(text->fontSize));
            // The shift binds tighter than the |, so bold takes bit 0 and the alignment starts at
            // bit 1: bold with alignment value 4 gives 1 | 8 = 9.
            out.push_back((text->bold ? 1u : 0u) | static_cast<uint32_t>(text->alignment) << 1);
            // The byte count goes first because the padding below is zeros: without it, a text
            // ending in a zero byte could look like a shorter one.
            out.push_back(static_cast<uint32_t>(text->text.size()));
            const size_t begin = out.size();
            // Rounds up to whole words: 5 bytes take (5 + 3) / 4 = 2 words. resize zeroes them, so
            // the 3 spare bytes are the same on every call.
            out.resize(begin + (text->text.size() + 3) / 4);
            if (!text->text.empty()) std::memcpy(out.data() + begin, text->text.data(), text->text.size());
            break;
        }
        case DrawnFrom::Kind::Sprite: {
            const auto* sprite = static_cast<const SpriteRenderer*>(c);
            AppendColor(out, sprite->color);
            out.push_back(static_cast<uint32_t>(sprite->sortingOrder));
            AppendWord(out, sprite->softEdge);
            break;
        }
        case DrawnFrom::Kind::Mesh: {
            const auto* mesh = static_cast<const MeshRenderer*>(c);
            // The edges flag sits at bit 8, clear of the mesh kind as long as that stays below
            // 256.
            out.push_back(static_cast<uint32_t>(mesh->mesh) | (mesh->edges ? 0x100u : 0u));
            AppendPointer(out, mesh->material);
            break;
        }
    }
}

void SceneDrawList::Collect(const std::vector<GameObject*>& roots) {
    drawnFrom.clear();
    cameras.clear();
    meshes.clear();
    flats.clear();
    particles.clear();
    canvases.clear();
    order_ = 0;
    for (const GameObject* root : roots) {
        // A skipped root takes its whole subtree with it. Visit makes the same check on children,
        // so it can assume that its own object is active.
        if (root && root->activeSelf() && !root->destroyed()) Visit(*root, Matrix4(1.0f));
    }
    // Stable, so cameras of equal depth keep the order of the walk: depths 1, 0, 1 become the
    // second, the first, then the third.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
}

// Handles an object's components before its children, so order_ grows in hierarchy order.
void SceneDrawList::Visit(const GameObject& object, const Matrix4& parent) {
    // A rectangle places its object (its anchored position is the local position).
    if (const auto* rect = object.GetComponent<RectTransform>()) drawnFrom.push_back({rect, DrawnFrom::Kind::Rect});
    // The parent's matrix goes on the left: under a parent at x = 3 with scale 2, a child at local
    // x = 1 lands at 3 + 2 * 1 = 5.
    const Matrix4 model = parent * LocalMatrix(*object.transform());
    // Needs a pass of its own before the renderers: a sprite listed ahead of the canvas on the
    // same object must stay out of the world lists too. Returning here also keeps nested canvases
    // out, so `canvases` holds roots only.
    for (const auto& component : object.components()) {
        if (const auto* canvas = dynamic_cast<const Canvas*>(component.get())) {
            // The overlay draws this subtree itself (a disabled canvas hides it); the world
            // never sees it.
            if (canvas->enabled()) {
                canvases.push_back({canvas, &object});
                drawnFrom.push_back({canvas, DrawnFrom::Kind::Canvas});
            }
            return;
        }
    }
    for (const auto& component : object.components()) {
        if (!component->enabled()) continue;
        const Component* c = component.get();
        if (const auto* camera = dynamic_cast<const Camera*>(c)) {
            cameras.push_back(camera);
            drawnFrom.push_back({camera, DrawnFrom::Kind::Camera});
        } else if (const auto* mesh = dynamic_cast<const MeshRenderer*>(c)) {
            meshes.push_back({model, mesh->material ? mesh->material->mainColor() : Color::White(), mesh->mesh, mesh->edges});
            drawnFrom.push_back({mesh, DrawnFrom::Kind::Mesh});
        } else if (const auto* sprite = dynamic_cast<const SpriteRenderer*>(c)) {
            // Sprites and particle systems draw from one counter, so their order values can be
            // compared with each other. The max turns a negative edge, and a NaN one, into 0.
            flats.push_back({model, sprite->color, sprite->sortingOrder, order_++, std::max(0.0f, sprite->softEdge)});
            drawnFrom.push_back({sprite, DrawnFrom::Kind::Sprite});
        } else if (const auto* effect = dynamic_cast<const ParticleSystem*>(c)) {
            if (!effect->particles().empty()) particles.push_back({effect, model, order_++});
        }
    }
    for (const Transform* child : object.transform()->children()) {
        const GameObject* go = child->gameObject();
        if (go && go->activeSelf() && !go->destroyed()) Visit(*go, model);
    }
}

bool SceneDrawList::DrawsWorld(const Camera* camera) const {
    if (camera->isMain) return true;
    for (const CanvasDraw& c : canvases) {
        if (c.canvas->worldCamera == camera) return false;
    }
    return true;
}

std::vector<CanvasDraw> SceneDrawList::CanvasesOf(const Camera* camera) const {
    std::vector<CanvasDraw> out;
    for (const CanvasDraw& c : canvases) {
        if (c.canvas->worldCamera == camera) out.push_back(c);
    }
    return out;
}

// A particle's fade: full strength for most of its life, gone at its end.
float ParticleFade(float age, float lifetime) {
    // Also keeps the division below from dividing by zero.
    if (lifetime <= 0.0f) return 0.0f;
    const float t = std::clamp(age / lifetime, 0.0f, 1.0f);
    // Falls slowly at first, then fast: 0.75 at half the lifetime, 0.19 at nine tenths.
    return 1.0f - t * t;
}

// Works on a copy, since both the billboards and the depths depend on the camera; the collected
// lists stay unchanged for the next one.
std::vector<FlatDraw> SceneDrawList::SortedFlats(const Camera& camera) const {
    std::vector<FlatDraw> out = flats;
    const Transform* eye = camera.transform();
    const Vector3 right = eye->right();
    const Vector3 up = eye->up();
    const Vector3 forward = eye->forward();
    for (const ParticleDraw& p : particles) {
        // The length of the first column is the scale along x, free of rotation. A system scaled
        // unevenly therefore sizes its particles by x alone.
        const float scale = glm::length(Vector3(p.model[0]));
        for (const ParticleSystem::Particle& particle : p.system->particles()) {
            const Vector3 centre = Vector3(p.model * Vector4(particle.position, 1.0f));
            const float s = particle.size * scale;
            FlatDraw d;
            // The camera's axes replace the system's rotation, so the quad faces the camera:
            // corner (0.5, 0.5) lands half a size to the right of the centre and half a size up.
            // sortingOrder and softEdge keep their defaults of 0.
            d.model[0] = Vector4(right * s, 0.0f);
            d.model[1] = Vector4(up * s, 0.0f);
            d.model[2] = Vector4(forward, 0.0f);
            d.model[3] = Vector4(centre, 1.0f);
            d.color = particle.color;
            d.color.a *= ParticleFade(particle.age, particle.lifetime);
            // All particles of one system share this number; at equal depth the stable sort leaves
            // them in the system's own order.
            d.order = p.order;
            out.push_back(d);
        }
    }
    const Vector3 eyePos = eye->position();
    std::vector<float> depth(out.size());
    std::vector<size_t> index(out.size());
    for (size_t i = 0; i < out.size(); ++i) {
        // Depth is measured along the view direction, not as straight distance: something 4 ahead
        // and 3 to the side has depth 4, not 5. A NaN here would leave the comparison below
        // without a consistent order, which std::stable_sort requires.
        depth[i] = glm::dot(Vector3(out[i].model[3]) - eyePos, forward);
        if (!std::isfinite(depth[i])) depth[i] = 0.0f;  // a broken placement must not break the sort
        index[i] = i;
    }
    // Sorts indices so that depth[i] keeps matching out[i] throughout. Sorting order outranks
    // distance: with (order, depth) pairs (1, 10), (0, 2) and (0, 8), the result is (0, 8), (0,
    // 2), (1, 10).
    std::stable_sort(index.begin(), index.end(), [&](size_t a, size_t b) {
        if (out[a].sortingOrder != out[b].sortingOrder) return out[a].sortingOrder < out[b].sortingOrder;
        if (depth[a] != depth[b]) return depth[a] > depth[b];
        return out[a].order < out[b].order;
    });
    std::vector<FlatDraw> sorted;
    sorted.reserve(out.size());
    for (size_t i : index) sorted.push_back(out[i]);
    return sorted;
}

}  // namespace tumblo
