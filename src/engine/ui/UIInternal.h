#pragma once
// What the toolkit's files share: canvas placement and the hit test in drawing order.
#include <cstring>
#include <unordered_set>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Math.h"

namespace tumblo {
class Camera;
class Canvas;
class GameObject;
class Graphic;
}  // namespace tumblo

namespace tumblo::engine::ui {

// The toolkit's own component types are never derived from, so they are found by their
// registered name: the hit test and the layout ask often, and a name check is far cheaper
// than a dynamic_cast per component.
inline bool IsType(const Component* c, const char* typeName) {
    const char* name = c->TypeName();
    return name == typeName || (name[0] == typeName[0] && std::strcmp(name, typeName) == 0);
}

template <class T>
T* FindEnabled(const GameObject* object) {
    for (const auto& c : object->components()) {
        if (IsType(c.get(), T::kTypeName) && c->enabled()) return static_cast<T*>(c.get());
    }
    return nullptr;
}

// The canvas that draws `object`: the nearest enabled Canvas on it or above it, and the
// root of that chain (whose camera draws them all). Both nullptr when there is none.
Canvas* NearestCanvas(const GameObject* object);
Canvas* RootCanvasOf(const GameObject* object);

// Puts a root canvas in front of its camera so that its 1080 units span the screen width
// (without a camera: on the screen's pixel plane, centred on the screen).
void PlaceRootCanvas(Canvas* canvas);
// Every active root canvas of the scene.
void PlaceRootCanvases();

struct Hit {
    Graphic* graphic = nullptr;
    Camera* camera = nullptr;  // the drawing canvas's camera
};
// The topmost hit-testable graphic under a screen point, in drawing order.
Hit RaycastTop(const Vector2& screenPoint);
// Every hit-testable graphic under the point, topmost first.
std::vector<Hit> RaycastAll(const Vector2& screenPoint);

// Every object of the scene, for checking that a pointer kept from an earlier frame still
// addresses a live object.
std::unordered_set<const GameObject*> LiveObjects();

}  // namespace tumblo::engine::ui
