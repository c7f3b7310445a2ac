// Pointer events: each touch phase of the frame (the mouse comes as touch 0) goes through
// the overlay hit test to the handlers of the objects it concerns.
//
// A gesture remembers, from its press, the object that took the pointer-down, the click
// handler and the drag handler; the release sends pointer-up to the pressed object wherever
// it is, and a click only when the pointer never left a tap's travel of the press and the
// click handler under the release point is the one that was pressed. An event goes to the
// nearest object, the hit one or an ancestor, that has an active handler for it, and to
// every such handler on that object.
//
// A press on something that drags nothing itself (a button) over a drag catcher of its own
// screen (ICatchDragHandler) is the button's only while it stays a tap: at a tap's travel
// the button hears its pointer-up and the catcher takes the gesture, from its press point.
// So a swipe may start on a button, and a button fires only for a tap.
//
// A wheel step goes to the nearest scroll handler under the pointer.
//
// Objects kept from an earlier frame are checked against the scene before use: one that
// was destroyed since is forgotten, never touched.
#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Time.h"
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
    GameObject* catcher = nullptr;  // takes the gesture once it is no tap (see above)
};

std::map<int32_t, Gesture>& Gestures() {
    static std::map<int32_t, Gesture> gestures;
    return gestures;
}

template <class I>
bool Handles(const I*) {
    return true;
}
bool Handles(const IDragHandler* h) { return h->TakesDrags(); }

template <class I>
bool HasHandler(const GameObject* object) {
    for (const auto& c : object->components()) {
        const I* handler = dynamic_cast<I*>(c.get());
        if (handler && c->isActiveAndEnabled() && Handles(handler)) return true;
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
        if (!handler || !Handles(handler)) continue;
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
        any = any || g.hovered || g.enterHandler || g.clickHandler || g.dragHandler || g.catcher || g.data.pointerPress;
    }
    if (!any) return;
    const auto live = engine::ui::LiveObjects();
    for (auto& [id, g] : gestures) {
        Forget(g.hovered, live);
        Forget(g.enterHandler, live);
        Forget(g.clickHandler, live);
        Forget(g.dragHandler, live);
        Forget(g.catcher, live);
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

// How far the pointer is from its press, in canvas units along the further axis. The
// canvas is 1080 units across the screen; a grid of 1/1024 unit keeps a travel of exactly
// a tap's from coming out a hair short.
float Travel(const PointerEventData& data) {
    const Vector2 d = glm::abs(data.position - data.pressPosition);
    const float width = static_cast<float>(Screen::width());
    const float units = std::max(d.x, d.y) * (width > 0.0f ? Canvas::ReferenceSize().x / width : 1.0f);
    return std::round(units * 1024.0f) / 1024.0f;
}

bool IsAncestorOf(const Transform* ancestor, const Transform* t) {
    for (; t != nullptr; t = t->parent()) {
        if (t == ancestor) return true;
    }
    return false;
}

// The catcher that a press on `pressed` hands its drag to: below it at the press point,
// whose parent holds `pressed`. None when the press is on a catcher already.
GameObject* CatcherBelow(GameObject* pressed, const std::vector<engine::ui::Hit>& hits) {
    if (pressed == nullptr || FindHandler<ICatchDragHandler>(pressed) != nullptr) return nullptr;
    for (size_t i = 1; i < hits.size(); ++i) {
        GameObject* catcher = FindHandler<ICatchDragHandler>(hits[i].graphic->gameObject());
        if (catcher == nullptr) continue;
        const Transform* screen = catcher->transform()->parent();
        if (screen != nullptr && IsAncestorOf(screen, pressed->transform())) return catcher;
    }
    return nullptr;
}

void Press(const Touch& touch) {
    Gesture& g = Gestures()[touch.fingerId];
    g = Gesture{};
    g.data.pointerId = touch.fingerId;
    g.data.position = touch.position;
    g.data.pressPosition = touch.position;
    g.data.delta = Vector2(0.0f);
    const std::vector<engine::ui::Hit> hits = engine::ui::RaycastAll(touch.position);
    const engine::ui::Hit hit = hits.empty() ? engine::ui::Hit{} : hits.front();
    g.data.pressEventCamera = hit.camera;
    if (UpdateHover(g, hit)) DeliverEnter(g);
    GameObject* over = g.hovered && !g.hovered->destroyed() ? g.hovered : nullptr;

    GameObject* down = FindHandler<IPointerDownHandler>(over);
    g.clickHandler = FindHandler<IPointerClickHandler>(over);
    g.dragHandler = FindHandler<IDragHandler>(over);
    if (g.dragHandler == nullptr) g.catcher = CatcherBelow(over, hits);
    g.data.pointerPress = down ? down : g.clickHandler;
    Deliver<IPointerDownHandler>(down, "pointer down", [&](IPointerDownHandler& h) { h.OnPointerDown(g.data); });
}

// The gesture is no tap any more: no click will come of it, and a catcher takes it.
void LeaveTap(Gesture& g) {
    g.data.eligibleForClick = false;
    GameObject* catcher = g.catcher;
    g.catcher = nullptr;
    if (catcher == nullptr || catcher->destroyed()) return;
    GameObject* pressed = g.data.pointerPress;
    if (pressed && !pressed->destroyed()) {
        Deliver<IPointerUpHandler>(pressed, "pointer up", [&](IPointerUpHandler& h) { h.OnPointerUp(g.data); });
    }
    g.clickHandler = nullptr;
    if (catcher->destroyed()) return;  // a pointer-up handler may have taken it away
    g.data.pointerPress = catcher;
    PointerEventData press = g.data;
    press.position = press.pressPosition;
    press.delta = Vector2(0.0f);
    Deliver<ICatchDragHandler>(catcher, "catch drag", [&](ICatchDragHandler& h) { h.OnCatchDrag(press); });
}

void CheckTravel(Gesture& g) {
    if ((g.data.eligibleForClick || g.catcher) && Travel(g.data) >= EventSystem::kTapTravel) LeaveTap(g);
}

void Move(const Touch& touch) {
    auto it = Gestures().find(touch.fingerId);
    if (it == Gestures().end()) return;  // pressed before the overlay was listening
    Gesture& g = it->second;
    g.data.position = touch.position;
    g.data.delta = touch.deltaPosition;
    CheckTravel(g);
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
    CheckTravel(g);
    UpdateHover(g, engine::ui::RaycastTop(touch.position));
    GameObject* over = g.hovered;

    GameObject* pressed = g.data.pointerPress;
    if (pressed && !pressed->destroyed()) {
        Deliver<IPointerUpHandler>(pressed, "pointer up", [&](IPointerUpHandler& h) { h.OnPointerUp(g.data); });
    }
    if (g.data.eligibleForClick && g.clickHandler && !g.clickHandler->destroyed() && over && !over->destroyed() &&
        FindHandler<IPointerClickHandler>(over) == g.clickHandler) {
        Deliver<IPointerClickHandler>(g.clickHandler, "pointer click",
                                      [&](IPointerClickHandler& h) { h.OnPointerClick(g.data); });
    }
    if (g.dragged && g.dragHandler && !g.dragHandler->destroyed()) {
        Deliver<IEndDragHandler>(g.dragHandler, "end drag", [&](IEndDragHandler& h) { h.OnEndDrag(g.data); });
    }
}

void Wheel() {
    const float lines = Input::wheelLines();
    if (lines == 0.0f) return;
    const engine::ui::Hit hit = engine::ui::RaycastTop(Input::wheelPosition());
    GameObject* target = FindHandler<IScrollHandler>(hit.graphic ? hit.graphic->gameObject() : nullptr);
    if (target == nullptr) return;
    PointerEventData data;
    data.position = Input::wheelPosition();
    data.pressEventCamera = hit.camera;
    data.pointerEnter = hit.graphic->gameObject();
    data.scrollDelta = Vector2(0.0f, lines);
    Deliver<IScrollHandler>(target, "scroll", [&](IScrollHandler& h) { h.OnScroll(data); });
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
    Wheel();
}

void UIDispatchReset() { Gestures().clear(); }

}  // namespace engine

}  // namespace tumblo
