#pragma once
// Relays an overlay object's click, pointer-enter and drag events to plain handlers. Every
// binding goes through Get, so an object carries at most one relay; screens bind OnClick
// by assignment, which replaces the handler bound before.
#include <functional>

#include "platform/Component.h"
#include "platform/UI.h"

namespace tumblo {

class GameObject;

class UIEventManager : public Component,
                       public IPointerClickHandler,
                       public IPointerEnterHandler,
                       public IDragHandler {
public:
    TUMBLO_COMPONENT(UIEventManager)

    using VoidDelegate = std::function<void(GameObject*)>;
    using DragDelegate = std::function<void(GameObject*, PointerEventData&)>;

    VoidDelegate OnClick;
    VoidDelegate OnEnter;
    DragDelegate OnDrags;

    // The relay of that object, added first when it has none.
    static UIEventManager* Get(GameObject* Go);

    void OnPointerClick(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    // A button's relay (OnDrags unbound) leaves its drags to the list or swipe area below.
    bool TakesDrags() const override { return static_cast<bool>(OnDrags); }
};

}  // namespace tumblo
