// Canvases: the drawing roots of the overlay, and where a root canvas stands in the world.
#include <cmath>

#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/UI.h"
#include "engine/EngineModules.h"
#include "engine/ui/UIInternal.h"

namespace tumblo {

namespace {

constexpr float kReferenceWidth = 1080.0f;

Canvas* EnabledCanvasOn(const GameObject* object) { return engine::ui::FindEnabled<Canvas>(object); }

void PlaceUnder(GameObject* object) {
    if (!object->activeSelf()) return;
    if (Canvas* c = EnabledCanvasOn(object)) {
        engine::ui::PlaceRootCanvas(c);
        return;  // canvases below it are nested ones, laid out by it
    }
    for (Transform* child : object->transform()->children()) PlaceUnder(child->gameObject());
}

}  // namespace

bool Canvas::isRootCanvas() const {
    const GameObject* object = gameObject();
    if (!object) return true;
    for (const Transform* t = object->transform()->parent(); t; t = t->parent()) {
        if (EnabledCanvasOn(t->gameObject())) return false;
    }
    return true;
}

Vector2 Canvas::ReferenceSize() {
    const int w = Screen::width();
    const int h = Screen::height();
    if (w <= 0 || h <= 0) return Vector2(kReferenceWidth, kReferenceWidth * 1920.0f / 1080.0f);
    return Vector2(kReferenceWidth, kReferenceWidth * static_cast<float>(h) / static_cast<float>(w));
}

void Canvas::Awake() {
    if (isRootCanvas()) engine::ui::PlaceRootCanvas(this);
}

// Every frame as well as at each pointer dispatch, so that a moved camera or a resized
// screen shows in the same frame.
void Canvas::Update() {
    if (isRootCanvas()) engine::ui::PlaceRootCanvas(this);
}

void Canvas::Fields(FieldVisitor& v) {
    v.Ref("worldCamera", worldCamera);
    v.Field("planeDistance", planeDistance);
    v.Field("sortingOrder", sortingOrder);
    v.Field("overrideSorting", overrideSorting);
}

namespace engine::ui {

Canvas* NearestCanvas(const GameObject* object) {
    for (const Transform* t = object ? object->transform() : nullptr; t; t = t->parent()) {
        if (Canvas* c = EnabledCanvasOn(t->gameObject())) return c;
    }
    return nullptr;
}

Canvas* RootCanvasOf(const GameObject* object) {
    Canvas* root = nullptr;
    for (const Transform* t = object ? object->transform() : nullptr; t; t = t->parent()) {
        if (Canvas* c = EnabledCanvasOn(t->gameObject())) root = c;
    }
    return root;
}

void PlaceRootCanvas(Canvas* canvas) {
    const int w = Screen::width();
    const int h = Screen::height();
    if (w <= 0 || h <= 0) return;
    Transform* t = canvas->transform();
    const Camera* camera = canvas->worldCamera;

    Vector3 position;
    Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float visibleWidth;
    if (camera) {
        const Transform* ct = camera->transform();
        rotation = ct->rotation();
        position = ct->position() + rotation * Vector3(0.0f, 0.0f, canvas->planeDistance);
        const float aspect = static_cast<float>(w) / static_cast<float>(h);
        const float visibleHeight =
            camera->orthographic
                ? 2.0f * camera->orthographicSize
                : 2.0f * canvas->planeDistance * std::tan(glm::radians(camera->fieldOfView) * 0.5f);
        visibleWidth = visibleHeight * aspect;
    } else {
        // An overlay without a camera lives in screen pixels.
        position = Vector3(static_cast<float>(w) * 0.5f, static_cast<float>(h) * 0.5f, 0.0f);
        visibleWidth = static_cast<float>(w);
    }
    const float scale = visibleWidth / kReferenceWidth;

    t->SetPosition(position);
    t->SetRotation(rotation);
    Vector3 local(scale);
    if (const Transform* parent = t->parent()) {
        // Cancel a scaled parent where it can be cancelled; a zero scale stays zero.
        const Vector3 ps = parent->lossyScale();
        for (int i = 0; i < 3; ++i) local[i] = ps[i] != 0.0f ? scale / ps[i] : 0.0f;
    }
    t->SetLocalScale(local);
}

void PlaceRootCanvases() {
    for (GameObject* root : engine::SceneRoots()) PlaceUnder(root);
}

}  // namespace engine::ui

}  // namespace tumblo
