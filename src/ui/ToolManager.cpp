/*
 * Converts points between the world and the overlay by way of screen coordinates, projecting with
 * one camera call and unprojecting with another. A missing camera or overlay rectangle ends in a
 * `std::runtime_error` that names the operation. Nothing is cached, so each call uses the cameras
 * and canvas current at that moment.
 */
#include "ui/ToolManager.h"

#include <stdexcept>

#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/UI.h"
#include "ui/UIManager.h"
#include "platform/Singleton.h"

namespace tumblo {

namespace {

Camera* MainCamera(const char* operation) {
    Camera* camera = Camera::main();
    if (camera == nullptr) throw std::runtime_error(std::string(operation) + ": the scene has no main camera");
    return camera;
}

}  // namespace

ToolManager& ToolManager::Instance() {
    return PlainInstance(toolManager, [] { return new ToolManager(); });
}

Vector2 ToolManager::WorldPosToRectPosition(const Vector3& worldPos) const {
    Camera* camera = MainCamera("WorldPosToRectPosition");
    // A null canvas becomes a null rectangle, so one check covers both cases.
    RectTransform* rect = UIManager::Canvas ? UIManager::Canvas->transform()->rectTransform() : nullptr;
    if (rect == nullptr) throw std::runtime_error("WorldPosToRectPosition: the overlay root has no UI rectangle");
    const Vector3 screen = camera->WorldToScreenPoint(worldPos);
    Vector2 local{0.0f};
    RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, Vector2(screen.x, screen.y), camera, local);
    return local;
}

Vector3 ToolManager::UIToWordPosition(const Vector3& uiPos, float zlen) const {
    if (UIManager::UICamera == nullptr) throw std::runtime_error("UIToWordPosition: there is no overlay camera");
    const Vector2 screen = RectTransformUtility::WorldToScreenPoint(UIManager::UICamera, uiPos);
    // The screen point has only x and y, so `zlen` supplies the depth.
    return MainCamera("UIToWordPosition")->ScreenToWorldPoint(Vector3(screen.x, screen.y, zlen));
}

}  // namespace tumblo
