// Pointer events: each touch phase of the frame (the mouse comes as touch 0) goes through
// the overlay hit test to the handlers of the objects it concerns.
//
// A gesture remembers, from its press, the object that took the pointer-down, the click
// handler and the drag handler; the release sends pointer-up to the pressed object wherever
// it is, and a click only when the click handler under the release point is the one that
// was pressed. An event goes to the nearest object, the hit one or an ancestor, that has an
// active handler for it, and to every such handler on that object.
//
// Objects kept from an earlier frame are checked against the scene before use: one that
// was destroyed since is forgotten, never touched.
#include <exception>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/UI.h"
#include "engine/EngineModules.h"
#include "engine/runtime/GoOn.h"
#include "engine/ui/UIInternal.h"

namespace tumblo {
namespace {

struct Gesture {
    PointerEventData data;
    GameObject* hovered = nullptr;
    GameObject* enterHandler = nullptr;
    GameObject* clickHandler = nullptr;
    GameObject* dragHandler = nullptr;
    bool dragged = false;
};

std::map<int32_t, Gesture>& Gestures() {
    static std::map<int32_t, Gesture> gestures;
    return gestures;
}

template <class I>
bool HasHandler(const GameObject* object) {
    for (const auto& c : object->components()) {
        if (dynamic_cast<I*>(c.get()) && c->isActiveAndEnabled()) return true;
    }
    return false;
}

template <class I>
GameObject* FindHandler(GameObject* object) {
    for (Transform* t = object ? object->transform() : nullptr; t; t = t->parent()) {
        if (!t->gameObject()->destroyed() && HasHandler<I>(t->gameObject())) return t->gameObject();
    }
    return nullptr;
}

template <class I, class Call>
void Deliver(GameObject* object, const char* what, Call call) {
    if (!object) return;
    // A handler may add or remove components: walk a snapshot, re-checking each one.
    std::vector<Component*> components;
    for (const auto& c : object->components()) components.push_back(c.get());
    for (Component* c : components) {
        if (object->destroyed()) return;
        bool stillThere = false;
        for (const auto& owned : object->components()) stillThere = stillThere || owned.get() == c;
        if (!stillThere || !c->isActiveAndEnabled()) continue;
        I* handler = dynamic_cast<I*>(c);
        if (!handler) continue;
        engine::LogAndGoOn([&] { return std::string(what) + " on " + object->Path() + " (" + c->TypeName() + ")"; },
                           [&] { call(*handler); });
    }
}

void Forget(GameObject*& object, const std::unordered_set<const GameObject*>& live) {
    if (object && (!live.count(object) || object->destroyed())) object = nullptr;
}

// Drops every object of the gestures that is no longer in the scene.
void ForgetDeparted() {
    auto& gestures = Gestures();
    bool any = false;
    for (auto& [id, g] : gestures) {
        any = any || g.hovered || g.enterHandler || g.clickHandler || g.dragHandler || g.data.pointerPress;
    }
    if (!any) return;
    const auto live = engine::ui::LiveObjects();
    for (auto& [id, g] : gestures) {
        Forget(g.hovered, live);
        Forget(g.enterHandler, live);
        Forget(g.clickHandler, live);
        Forget(g.dragHandler, live);
        Forget(g.data.pointerPress, live);
        Forget(g.data.pointerEnter, live);
    }
}

// Takes the object under the pointer as the hovered one; true when its enter handler
// differs from the last one (so an enter is due).
bool UpdateHover(Gesture& g, const engine::ui::Hit& hit) {
    g.hovered = hit.graphic ? hit.graphic->gameObject() : nullptr;
    g.data.pointerEnter = g.hovered;
    // Moving onto another object below the same enter handler enters nothing new.
    GameObject* handler = FindHandler<IPointerEnterHandler>(g.hovered);
    if (handler == g.enterHandler) return false;
    g.enterHandler = handler;
    return handler != nullptr;
}

void DeliverEnter(Gesture& g) {
    Deliver<IPointerEnterHandler>(g.enterHandler, "pointer enter",
                                  [&](IPointerEnterHandler& h) { h.OnPointerEnter(g.data); });
}

void Press(const Touch& touch) {
    Gesture& g = Gestures()[touch.fingerId];
    g = Gesture{};
    g.data.pointerId = touch.fingerId;
    g.data.position = touch.position;
    g.data.pressPosition = touch.position;
    g.data.delta = Vector2(0.0f);
    const engine::ui::Hit hit = engine::ui::RaycastTop(touch.position);
    g.data.pressEventCamera = hit.camera;
    if (UpdateHover(g, hit)) DeliverEnter(g);
    GameObject* over = g.hovered && !g.hovered->destroyed() ? g.hovered : nullptr;

    GameObject* down = FindHandler<IPointerDownHandler>(over);
    g.clickHandler = FindHandler<IPointerClickHandler>(over);
    g.dragHandler = FindHandler<IDragHandler>(over);
    g.data.pointerPress = down ? down : g.clickHandler;
    Deliver<IPointerDownHandler>(down, "pointer down", [&](IPointerDownHandler& h) { h.OnPointerDown(g.data); });
}

void Move(const Touch& touch) {
    auto it = Gestures().find(touch.fingerId);
    if (it == Gestures().end()) return;  // pressed before the overlay was listening
    Gesture& g = it->second;
    g.data.position = touch.position;
    g.data.delta = touch.deltaPosition;
    if (UpdateHover(g, engine::ui::RaycastTop(touch.position))) DeliverEnter(g);
    if (g.dragHandler && !g.dragHandler->destroyed()) {
        g.dragged = true;
        Deliver<IDragHandler>(g.dragHandler, "drag", [&](IDragHandler& h) { h.OnDrag(g.data); });
    }
}

void Release(const Touch& touch) {
    auto it = Gestures().find(touch.fingerId);
    if (it == Gestures().end()) return;
    Gesture g = it->second;
    Gestures().erase(it);
    g.data.position = touch.position;
    g.data.delta = touch.deltaPosition;
    UpdateHover(g, engine::ui::RaycastTop(touch.position));
    GameObject* over = g.hovered;

    GameObject* pressed = g.data.pointerPress;
    if (pressed && !pressed->destroyed()) {
        Deliver<IPointerUpHandler>(pressed, "pointer up", [&](IPointerUpHandler& h) { h.OnPointerUp(g.data); });
    }
    if (g.clickHandler && !g.clickHandler->destroyed() && over && !over->destroyed() &&
        FindHandler<IPointerClickHandler>(over) == g.clickHandler) {
        Deliver<IPointerClickHandler>(g.clickHandler, "pointer click",
                                      [&](IPointerClickHandler& h) { h.OnPointerClick(g.data); });
    }
    if (g.dragged && g.dragHandler && !g.dragHandler->destroyed()) {
        Deliver<IEndDragHandler>(g.dragHandler, "end drag", [&](IEndDragHandler& h) { h.OnEndDrag(g.data); });
    }
}

}  // namespace

namespace engine {

void UIDispatchPointerEvents() {
    ui::PlaceRootCanvases();
    ForgetDeparted();
    const int count = Input::touchCount();
    for (int i = 0; i < count; ++i) {
        const Touch touch = Input::GetTouch(i);
        switch (touch.phase) {
            case TouchPhase::Began: Press(touch); break;
            case TouchPhase::Moved: Move(touch); break;
            case TouchPhase::Stationary: break;
            case TouchPhase::Ended:
            case TouchPhase::Canceled: Release(touch); break;
        }
    }
}

void UIDispatchReset() { Gestures().clear(); }

}  // namespace engine

}  // namespace tumblo
