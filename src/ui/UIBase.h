#pragma once
// The base of every screen: a plain object (not a scene component) that the panel manager
// creates from its tag and drives through the lifecycle calls below.
//
// Every screen builds itself in OnCreate in the same five steps: instantiate the panel
// "UIPrefab\<tag>" under the overlay root (CreatePanel does steps 1 to 3 and returns the
// panel's named children), bind its children, then call ReceiveMessage().
#include <any>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>

#include "platform/GameObject.h"
#include "ui/MessageMgr.h"
#include "ui/UILayer.h"

namespace tumblo {

class UIBase {
public:
    UIBase() = default;
    virtual ~UIBase() = default;
    UIBase(const UIBase&) = delete;
    UIBase& operator=(const UIBase&) = delete;

    // Once, right after construction, with the screen's tag: every screen builds here.
    virtual void OnCreate(const std::string& UITag) = 0;
    // The other steps do nothing unless a screen has something to do in them.
    // Every frame while the screen is shown.
    virtual void Update() {}
    // Never called by the panel manager.
    virtual void FixedUpdate() {}
    // Visible again after having been hidden (not on the first showing).
    virtual void OnShow() {}
    // Shown or brought to the top.
    virtual void OnFocused() {}
    // Being hidden or destroyed.
    virtual void OnLostFocus() {}
    virtual void OnHide() {}
    // Removed for good.
    virtual void OnDestroy() {}

    // Escape or Back while this screen is on top: close it, or leave it. True when it did
    // something; a screen with nothing to go back from keeps the default.
    virtual bool OnBack() { return false; }
    // Whether OnBack would do something now.
    virtual bool TakesBack() const { return false; }

    GameObject* ThisPanel() const { return thisPanel_; }
    UILayer PanelLayer() const { return panelLayer_; }

    // Moves the panel to that index among its parent's children; an index at or past the
    // number of children places it last. Nothing happens before the panel exists.
    void SetUILayer(int32_t layer);

protected:
    // Where a screen subscribes to bus messages; screens call it at the end of OnCreate.
    virtual void ReceiveMessage() {}

    void SetThisPanel(GameObject* panel) { thisPanel_ = panel; }
    void SetPanelLayer(UILayer layer) { panelLayer_ = layer; }

    void SendMsg(const std::string& msgType, const std::string& msgKey, std::any msgValue);
    void ReceiveMsg(const std::string& msgType, const MessageDelegate& receiveAct);

    // Steps 1 to 3 of a screen's creation: instantiates "UIPrefab\<tag>" under the overlay
    // root keeping the template's local placement, makes it ThisPanel, and returns the
    // named children listed by the UIAnalysis on its root. Throws when the template is
    // missing or broken, when the root has no UIAnalysis, or on a duplicate child name;
    // ThisPanel is set as soon as the panel exists, so the manager can take it away again.
    std::map<std::string, GameObject*> CreatePanel(const std::string& tag);

    // Binding: a child from CreatePanel's list, and a component a child must have. Both
    // throw with `screen` (the screen's class name) and the child's name in the message.
    static GameObject* PanelChild(const std::map<std::string, GameObject*>& children, const char* name,
                                  const char* screen);
    template <class T>
    static T* NeedComponent(GameObject* object, const char* typeName, const char* screen) {
        T* component = object->GetComponent<T>();
        if (component == nullptr) {
            throw std::runtime_error(std::string(screen) + ": \"" + object->name() + "\" has no " + typeName);
        }
        return component;
    }

private:
    GameObject* thisPanel_ = nullptr;
    // None of the three layers: every screen of the game stacks at 0.
    UILayer panelLayer_ = static_cast<UILayer>(0);
};

}  // namespace tumblo
