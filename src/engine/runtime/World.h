#pragma once
// The scene: owner of every object, keeper of the root order and of the live components,
// and the one place where lifecycle steps are scheduled (engine-internal).
//
// Every step goes through Refresh or one of the frame passes, so the order rules live here
// and nowhere else:
//   - a component wakes (Awake) the first time its object is active in the hierarchy;
//   - it is enabled (OnEnable) while it is enabled, awake and its object active, and
//     disabled (OnDisable) when that stops holding — only if its OnEnable was delivered;
//   - a subtree that changes state is brought up to date in three passes over a snapshot:
//     every due OnDisable, then every due Awake, then every due OnEnable;
//   - Start runs once, at the next frame's start pass or just before the first frame step;
//   - a destroyed object is disabled at once and gets OnDestroy at the end of the frame.
// A step that throws is logged with its component and object path; the pass goes on.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"

namespace tumblo {

class Camera;

// The engine's side of a component's private bookkeeping.
class ComponentLifecycle {
public:
    static void SetOwner(Component& c, GameObject* owner) { c.gameObject_ = owner; }
    static bool awoken(const Component& c) { return c.awoken_; }
    static bool enableDelivered(const Component& c) { return c.enableDelivered_; }
    static bool started(const Component& c) { return c.started_; }
    static bool destroyed(const Component& c) { return c.destroyed_; }
    static void SetAwoken(Component& c) { c.awoken_ = true; }
    static void SetEnableDelivered(Component& c, bool v) { c.enableDelivered_ = v; }
    static void SetStarted(Component& c) { c.started_ = true; }
    static void SetDestroyed(Component& c) { c.destroyed_ = true; }
    static void SetEnabledFlag(Component& c, bool v) { c.enabled_ = v; }
};

enum class LifecycleStep : int32_t {
    Awake, OnEnable, Start, Update, FixedUpdate, OnDisable, OnDestroy, ApplicationPause, ApplicationResume
};
const char* LifecycleStepName(LifecycleStep step);

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The engine's world; before any engine exists, a world of its own so that objects can
    // be made and inspected in plain tests.
    static World& Current();
    static void SetCurrent(World* world);  // nullptr: back to the stand-alone world

    // A new object at the parent's origin, last among its siblings. No steps run.
    GameObject* CreateObject(const std::string& name, Transform* parent, bool activeSelf);
    // Attaches without running any step (template and clone building).
    Component* Attach(GameObject* object, std::unique_ptr<Component> component);
    // Ends a build made under an inactive root: sets the root's own active flag, then runs
    // every due Awake and then every due OnEnable of the tree.
    void FinishBuild(GameObject* root, bool activeSelf);
    // Local position, rotation, Euler angles and scale exactly as stored.
    static void CopyPlacement(const Transform* from, Transform* to);

    // Brings the lifecycle of the subtree (or one component) in line with its state.
    void Refresh(GameObject* root);
    void RefreshComponent(Component* component);

    // Destroy: disabled now, OnDestroy and freed at the end of the frame.
    void MarkDestroyed(GameObject* object);
    // Frees a subtree now without any step: for trees whose build failed (nothing woke).
    void DestroyImmediate(GameObject* object);

    // The frame passes.
    void RunPendingStarts();
    void RunFixedUpdates();
    void RunUpdates();
    // Tells every enabled component that the application paused or resumed.
    void RunApplicationPause(bool paused);
    void RunDestruction();
    // Shutting down: every object destroyed with its steps, then freed.
    void Clear();

    // Calls one step, catching and logging what it throws.
    static void Call(Component* component, LifecycleStep step);

    // Hierarchy bookkeeping for Transform.
    std::vector<Transform*>& roots() { return roots_; }
    const std::vector<Transform*>& roots() const { return roots_; }
    void Reparent(Transform* child, Transform* newParent);  // appends as last sibling
    std::vector<Transform*>& SiblingsOf(Transform* t);

    const std::vector<Camera*>& cameras() const { return cameras_; }
    size_t objectCount() const { return objects_.size(); }
    // Live components in creation order (destroyed ones drop out at the end of the frame).
    const std::vector<Component*>& components() const { return components_; }

private:
    void Free(const std::vector<GameObject*>& subtreeRoots);
    void Compact();

    std::vector<std::unique_ptr<GameObject>> objects_;  // creation order
    std::vector<Transform*> roots_;                      // sibling order of the scene root
    std::vector<Component*> components_;                 // creation order; nullptr = freed
    std::vector<Camera*> cameras_;
    std::vector<GameObject*> pendingDestroy_;
};

// Depth first, this object first, components in their order.
void CollectComponents(GameObject* root, std::vector<Component*>& out);
void CollectObjects(GameObject* root, std::vector<GameObject*>& out);

}  // namespace tumblo
