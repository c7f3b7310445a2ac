#pragma once
// The base of reusable widgets that screens build from parts of their panels: a plain
// object that binds (or creates) its scene objects, takes data, and is shown, hidden and
// destroyed by its owner. Widgets reach the message bus as screens do.
#include <any>
#include <map>
#include <string>
#include <vector>

#include "ui/MessageMgr.h"

namespace tumblo {

class GameObject;
class Transform;

class UIComponentBase {
public:
    UIComponentBase() = default;
    virtual ~UIComponentBase() = default;
    UIComponentBase(const UIComponentBase&) = delete;
    UIComponentBase& operator=(const UIComponentBase&) = delete;

    // The operations below are declared in this order on purpose: it is the widget
    // contract's slot order.
protected:
    virtual void ComponentInfor() = 0;

public:
    // Builds the widget under `Parent` when `IsCreat`, else binds the existing
    // `CurrentComponent`.
    virtual void BindComponent(Transform* Parent, bool IsCreat, Transform* CurrentComponent) = 0;

protected:
    virtual void CreatComponent(Transform* Parent) = 0;
    virtual void GetComponent(Transform* Parent, Transform* CurrentComponent) = 0;

public:
    virtual void SetComponent(const std::vector<std::any>& Data) = 0;
    virtual bool GetComponentState() = 0;
    virtual void Update() = 0;
    virtual void FixedUpdate() = 0;
    virtual void ShowComponent() = 0;
    virtual void HideComponent() = 0;
    virtual void DestroyComponent() = 0;
    virtual void ReceiveMessage() = 0;

protected:
    void SendMsg(const std::string& msgType, const std::string& msgKey, std::any msgValue);
    void ReceiveMsg(const std::string& msgType, const MessageDelegate& receiveAct);

    GameObject* ThisComponent = nullptr;
    std::map<std::string, GameObject*> UIObjects;
    bool ComponentState = false;
};

}  // namespace tumblo
