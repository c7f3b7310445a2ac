/*
 * Measures where things lie on the screen and returns the boxes by name. LayoutOfScreen writes the
 * board first, finds the root canvases of the scene, sorts them from bottom to top and walks each
 * one. WindowBox converts each box to window pixels on the way out.
 */
#include "main/DumpLayout.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "board/_3DMgr.h"
#include "engine/Engine.h"
#include "engine/EngineModules.h"
#include "platform/GameObject.h"
#include "platform/UI.h"

namespace tumblo {
namespace {

using Json = nlohmann::ordered_json;

// Screen pixels (origin bottom-left of the game's screen) to the window's, origin top left.
Json WindowBox(const Engine& engine, float x0, float y0, float x1, float y1) {
    const Vector2 a = engine.ScreenToWindow(Vector2(x0, y0));
    const Vector2 b = engine.ScreenToWindow(Vector2(x1, y1));
    const float height = static_cast<float>(engine.windowHeight());
    // Edges are rounded before the size is taken, so boxes that share an edge still meet: 10.4 to
    // 20.6 gives left 10, right 21, width 11.
    const long left = std::lround(std::min(a.x, b.x)), right = std::lround(std::max(a.x, b.x));
    // Flips the y axis: in a window 600 high, y from 100 to 150 becomes top 450, bottom 500.
    const long top = std::lround(height - std::max(a.y, b.y)), bottom = std::lround(height - std::min(a.y, b.y));
    return Json::array({left, top, right - left, bottom - top});
}

// A click handler is enough, even without text; a label counts only while it has text.
bool Listed(const GameObject* object) {
    if (object->GetComponent<IPointerClickHandler>() != nullptr) return true;
    const Text* label = object->GetComponent<Text>();
    return label != nullptr && !label->text.empty();
}

void Collect(const Engine& engine, GameObject* object, Json& out) {
    if (!object->activeInHierarchy()) return;
    Rect r;
    if (object->transform()->rectTransform() && Listed(object) && EventSystem::RectOnScreen(object, r)) {
        // Assigning to a name already present replaces its box but keeps its place in the order.
        out[object->name()] = WindowBox(engine, r.x, r.y, r.x + r.width, r.y + r.height);
    }
    for (Transform* child : object->transform()->children()) Collect(engine, child->gameObject(), out);
}

// Stops at a root canvas, since Collect walks everything below it.
void RootCanvases(GameObject* object, std::vector<Canvas*>& out) {
    if (!object->activeInHierarchy()) return;
    if (auto* canvas = object->GetComponent<Canvas>(); canvas && canvas->isRootCanvas()) {
        out.push_back(canvas);
        return;
    }
    for (Transform* child : object->transform()->children()) RootCanvases(child->gameObject(), out);
}

}  // namespace

Json LayoutOfScreen(const Engine& engine) {
    Json out = Json::object();
    const _3DMgr* board = _3DMgr::Instacne();
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // ScreenBounds fills the four coordinates before WindowBox reads them; without a board or
    // bounds the entry is null.
    out["board"] = board && board->ScreenBounds(x0, y0, x1, y1) ? WindowBox(engine, x0, y0, x1, y1) : Json(nullptr);
    // Bottom canvas first, each drawn in sibling order: what comes later lies on top.
    std::vector<Canvas*> canvases;
    for (GameObject* root : engine::SceneRoots()) RootCanvases(root, canvases);
    // Stable, so canvases of equal order stay in scene order.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    for (Canvas* canvas : canvases) Collect(engine, canvas->gameObject(), out);
    return out;
}

}  // namespace tumblo
