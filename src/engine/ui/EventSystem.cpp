// The overlay's hit test in drawing order.
//
// Drawing order: canvases by sorting order (a nested canvas that overrides sorting draws
// its subtree as a canvas of its own order; equal orders keep scene order, later on top),
// and inside a canvas, depth first in sibling order, later on top. The hit test walks that
// order backwards and takes the first target whose rectangle holds the point.
#include <algorithm>
#include <iterator>
#include <vector>

#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/UI.h"
#include "engine/EngineModules.h"
#include "engine/ui/UIInternal.h"

namespace tumblo {
namespace {

struct DrawGroup {
    int32_t order = 0;
    Camera* camera = nullptr;            // the root canvas's camera
    std::vector<Graphic*> targets;       // hit-testable graphics, in drawing order
};

struct Walk {
    std::vector<DrawGroup> groups;  // in the order they were met
    int group = -1;                 // the group being filled; -1 outside any canvas
    bool raycaster = false;         // a GraphicRaycaster on this canvas or one above
    bool blocked = false;           // under a CanvasGroup that stops hit tests
};

void Collect(GameObject* object, Walk w, std::vector<DrawGroup>& groups) {
    using engine::ui::IsType;
    if (!object->activeSelf() || object->destroyed()) return;

    // One pass over the components; the canvas decides the group before any graphic joins.
    Canvas* canvas = nullptr;
    bool raycaster = false;
    Graphic* graphics[4];
    size_t graphicCount = 0;
    for (const auto& owned : object->components()) {
        Component* c = owned.get();
        if (!c->enabled()) continue;
        if (IsType(c, Canvas::kTypeName)) {
            if (!canvas) canvas = static_cast<Canvas*>(c);
        } else if (IsType(c, GraphicRaycaster::kTypeName)) {
            raycaster = true;
        } else if (IsType(c, CanvasGroup::kTypeName)) {
            if (!static_cast<CanvasGroup*>(c)->blocksRaycasts) w.blocked = true;
        } else if (IsType(c, RectTransform::kTypeName) || IsType(c, ScrollRect::kTypeName)) {
            continue;
        } else if (IsType(c, Image::kTypeName) || IsType(c, Text::kTypeName)) {
            if (graphicCount < std::size(graphics)) graphics[graphicCount++] = static_cast<Graphic*>(c);
        } else if (auto* g = dynamic_cast<Graphic*>(c)) {
            if (graphicCount < std::size(graphics)) graphics[graphicCount++] = g;
        }
    }
    if (canvas) {
        const bool nested = w.group >= 0;
        if (!nested || canvas->overrideSorting) {
            DrawGroup g;
            g.order = canvas->sortingOrder;
            g.camera = nested ? groups[static_cast<size_t>(w.group)].camera : canvas->worldCamera;
            groups.push_back(g);
            w.group = static_cast<int>(groups.size()) - 1;
        }
        w.raycaster = (nested && w.raycaster) || raycaster;
    }
    if (w.group >= 0 && w.raycaster && !w.blocked && object->transform()->rectTransform()) {
        auto& targets = groups[static_cast<size_t>(w.group)].targets;
        for (size_t i = 0; i < graphicCount; ++i) {
            if (graphics[i]->raycastTarget) targets.push_back(graphics[i]);
        }
    }
    for (Transform* child : object->transform()->children()) Collect(child->gameObject(), w, groups);
}

void CollectLive(const GameObject* object, std::unordered_set<const GameObject*>& out) {
    out.insert(object);
    for (const Transform* child : object->transform()->children()) CollectLive(child->gameObject(), out);
}

}  // namespace

namespace engine::ui {

namespace {

// Every hit of the point, topmost first; with `firstOnly`, at most that one.
std::vector<Hit> Raycast(const Vector2& screenPoint, bool firstOnly) {
    std::vector<DrawGroup> groups;
    for (GameObject* root : engine::SceneRoots()) Collect(root, Walk{}, groups);

    std::vector<size_t> order(groups.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return groups[a].order < groups[b].order; });

    std::vector<Hit> hits;
    for (auto gi = order.rbegin(); gi != order.rend(); ++gi) {
        const DrawGroup& g = groups[*gi];
        for (auto it = g.targets.rbegin(); it != g.targets.rend(); ++it) {
            const RectTransform* rect = (*it)->transform()->rectTransform();
            if (RectTransformUtility::RectangleContainsScreenPoint(rect, screenPoint, g.camera)) {
                hits.push_back(Hit{*it, g.camera});
                if (firstOnly) return hits;
            }
        }
    }
    return hits;
}

}  // namespace

Hit RaycastTop(const Vector2& screenPoint) {
    const std::vector<Hit> hits = Raycast(screenPoint, true);
    return hits.empty() ? Hit{} : hits.front();
}

std::vector<Hit> RaycastAll(const Vector2& screenPoint) { return Raycast(screenPoint, false); }

std::unordered_set<const GameObject*> LiveObjects() {
    std::unordered_set<const GameObject*> out;
    for (const GameObject* root : engine::SceneRoots()) CollectLive(root, out);
    return out;
}

}  // namespace engine::ui

GameObject* EventSystem::RaycastTop(const Vector2& screenPoint) {
    engine::ui::PlaceRootCanvases();
    const engine::ui::Hit hit = engine::ui::RaycastTop(screenPoint);
    return hit.graphic ? hit.graphic->gameObject() : nullptr;
}

bool EventSystem::CenterOnScreen(const GameObject* object, Vector2& screenPoint) {
    if (!object) return false;
    const RectTransform* rect = object->transform()->rectTransform();
    const Canvas* root = engine::ui::RootCanvasOf(object);
    if (!rect || !root) return false;
    engine::ui::PlaceRootCanvases();
    const Rect r = rect->rect();
    const Vector3 world = object->transform()->TransformPoint(Vector3(r.x + r.width * 0.5f, r.y + r.height * 0.5f, 0.0f));
    if (root->worldCamera) {
        const Vector3 screen = root->worldCamera->WorldToScreenPoint(world);
        if (screen.z <= 0.0f) return false;  // behind the camera
        screenPoint = Vector2(screen.x, screen.y);
    } else {
        screenPoint = Vector2(world.x, world.y);
    }
    return true;
}

bool EventSystem::RectOnScreen(const GameObject* object, Rect& screenRect) {
    if (!object) return false;
    const RectTransform* rect = object->transform()->rectTransform();
    const Canvas* root = engine::ui::RootCanvasOf(object);
    if (!rect || !root) return false;
    engine::ui::PlaceRootCanvases();
    const Rect r = rect->rect();
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const Vector2 corner : {Vector2(r.x, r.y), Vector2(r.x + r.width, r.y), Vector2(r.x, r.y + r.height),
                                 Vector2(r.x + r.width, r.y + r.height)}) {
        const Vector3 world = object->transform()->TransformPoint(Vector3(corner, 0.0f));
        Vector2 p(world.x, world.y);
        if (root->worldCamera) {
            const Vector3 screen = root->worldCamera->WorldToScreenPoint(world);
            if (screen.z <= 0.0f) return false;  // behind the camera
            p = Vector2(screen.x, screen.y);
        }
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    screenRect = Rect{x0, y0, x1 - x0, y1 - y0};
    return true;
}

}  // namespace tumblo
