#pragma once
// Scene components and their lifecycle steps.
//
// Order, kept by the engine for every object tree it builds (a scene or a template):
// the tree is built whole (objects, components, fields), then every creation step
// (Awake) runs, then every enable step (OnEnable) of the components that are active and
// enabled; the start step (Start) runs once before a component's first frame step.
// Deactivating an object runs OnDisable down its tree; activating it runs OnEnable (and a
// deferred Awake for components that never woke). A component destroyed runs OnDisable
// (if it was enabled) and then OnDestroy.
//
// An exception thrown from any step is caught by the engine, written to the diagnostic log
// with the component's type and object path, and only the rest of that call is skipped.
#include <stdexcept>
#include <string>

#include "platform/Fields.h"

namespace tumblo {

class GameObject;
class Transform;

class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // The registered type name (templates create components by it).
    virtual const char* TypeName() const = 0;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    // Enabled, and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;

    // Lifecycle steps, called by the engine only.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // The application was hidden or minimised (true) or came back (false); no frames run
    // in between.
    virtual void OnApplicationPause(bool /*paused*/) {}

    // The serialized fields (template settings); the default has none.
    virtual void Fields(FieldVisitor& /*visitor*/) {}

protected:
    // A scene reference that the template must set: the reference, or an error naming this
    // component's type and the field ("MoveMgr: scene reference Left is not set").
    template <class T>
    T* Required(T* ref, const char* field) const {
        if (ref == nullptr) throw std::runtime_error(std::string(TypeName()) + ": scene reference " + field + " is not set");
        return ref;
    }

private:
    friend class ComponentLifecycle;  // engine-side bookkeeping
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enableDelivered_ = false;  // OnEnable ran and OnDisable has not since
    bool started_ = false;
    bool destroyed_ = false;
};

// Declares the type name of a component class; put it in the public part of the class.
#define TUMBLO_COMPONENT(Name) \
    static constexpr const char* kTypeName = #Name; \
    const char* TypeName() const override { return kTypeName; }

}  // namespace tumblo
