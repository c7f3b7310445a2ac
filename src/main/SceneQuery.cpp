/*
 * Finds a UI object by name as the player would see it: the active root canvases are collected
 * from the scene, sorted topmost first, and each is searched backwards through its drawing order
 * until a name matches.
 */
#include "main/SceneQuery.h"

#include <algorithm>
#include <vector>

#include "engine/EngineModules.h"
#include "platform/GameObject.h"
#include "platform/UI.h"

namespace tumblo {
namespace {

void CollectCanvases(GameObject* object, std::vector<Canvas*>& out) {
    if (!object->activeInHierarchy()) return;
    if (auto* canvas = object->GetComponent<Canvas>(); canvas && canvas->isRootCanvas()) {
        out.push_back(canvas);
        // Canvases nested below a root are not listed; FindLastDrawn reaches them through the
        // root's children.
        return;
    }
    for (Transform* child : object->transform()->children()) CollectCanvases(child->gameObject(), out);
}

// Reverse drawing order: later siblings are drawn over earlier ones, children over parents.
GameObject* FindLastDrawn(GameObject* object, const std::string& name) {
    if (!object->activeInHierarchy()) return nullptr;
    const auto& children = object->transform()->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (GameObject* hit = FindLastDrawn((*it)->gameObject(), name)) return hit;
    }
    // Tested after the children, which are drawn over it. An object without a RectTransform is not
    // UI and cannot match.
    if (object->name() == name && object->transform()->rectTransform()) return object;
    return nullptr;
}

}  // namespace

GameObject* FindShownUiObject(const std::string& name) {
    std::vector<Canvas*> canvases;
    for (GameObject* root : engine::SceneRoots()) CollectCanvases(root, canvases);
    // Stable, so canvases with equal sortingOrder keep their scene order.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder > b->sortingOrder; });
    for (Canvas* canvas : canvases) {
        if (GameObject* hit = FindLastDrawn(canvas->gameObject(), name)) return hit;
    }
    return nullptr;
}

}  // namespace tumblo
