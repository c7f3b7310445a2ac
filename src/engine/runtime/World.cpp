/*
 * Owns the scene's objects and drives their components through the lifecycle. Objects are held by
 * objects_ and components by their objects, while the root, component and camera lists hold bare
 * pointers into them. Building with CreateObject and Attach runs no steps; FinishBuild or Refresh
 * then delivers whatever is due. Destruction has two stages: MarkDestroyed flags and disables, and
 * RunDestruction later delivers OnDestroy and frees. Steps may change the scene while it is being
 * walked, so the loops work on snapshots or by index.
 */
#include "engine/runtime/World.h"

#include <algorithm>
#include <exception>
#include <functional>

#include "engine/EngineModules.h"
#include "engine/runtime/GoOn.h"
#include "platform/Camera.h"
#include "platform/Log.h"
#include "platform/Singleton.h"
#include "platform/Tween.h"
#include "platform/UI.h"

namespace tumblo {
namespace {

using L = ComponentLifecycle;

World* g_current = nullptr;

World& StandAlone() {
    // Never freed: objects made before (or without) an engine may outlive every static.
    static World* world = new World();
    return *world;
}


}  // namespace

const char* LifecycleStepName(LifecycleStep step) {
    switch (step) {
        case LifecycleStep::Awake: return "Awake";
        case LifecycleStep::OnEnable: return "OnEnable";
        case LifecycleStep::Start: return "Start";
        case LifecycleStep::Update: return "Update";
        case LifecycleStep::FixedUpdate: return "FixedUpdate";
        case LifecycleStep::OnDisable: return "OnDisable";
        case LifecycleStep::OnDestroy: return "OnDestroy";
        case LifecycleStep::ApplicationPause: return "OnApplicationPause(true)";
        case LifecycleStep::ApplicationResume: return "OnApplicationPause(false)";
    }
    return "?";
}

void CollectObjects(GameObject* root, std::vector<GameObject*>& out) {
    out.push_back(root);
    for (Transform* child : root->transform()->children()) CollectObjects(child->gameObject(), out);
}

void CollectComponents(GameObject* root, std::vector<Component*>& out) {
    for (const auto& c : root->components()) out.push_back(c.get());
    for (Transform* child : root->transform()->children()) CollectComponents(child->gameObject(), out);
}

World::World() = default;

World::~World() {
    // Plain teardown: the engine runs Clear() first when steps are wanted.
    objects_.clear();
}

World& World::Current() { return g_current ? *g_current : StandAlone(); }

// The pointer is only borrowed. Another world or null must be set before this one dies, or Current
// would return a dangling reference.
void World::SetCurrent(World* world) { g_current = world; }

GameObject* World::CreateObject(const std::string& name, Transform* parent, bool activeSelf) {
    auto owned = std::make_unique<GameObject>(name);
    GameObject* object = owned.get();
    object->activeSelf_ = activeSelf;
    // Changes in this file to an active flag, a parent link or a destroyed flag are each followed
    // by raising this shared counter. New code that alters one of them must do the same.
    ++GameObject::activityEpoch_;
    objects_.push_back(std::move(owned));
    Transform* t = object->transform();
    t->parent_ = parent;
    ++GameObject::activityEpoch_;
    (parent ? parent->children_ : roots_).push_back(t);
    engine::SceneChanged();
    return object;
}

Component* World::Attach(GameObject* object, std::unique_ptr<Component> component) {
    Component* raw = component.get();
    L::SetOwner(*raw, object);
    // The rectangle must be known before any field or step reads the object's placement.
    if (auto* rect = dynamic_cast<RectTransform*>(raw)) object->transform()->SetRectTransform(rect);
    if (auto* camera = dynamic_cast<Camera*>(raw)) cameras_.push_back(camera);
    // This list and cameras_ hold bare pointers; ownership goes to the object on the next line.
    // Free must therefore take the component out of both.
    components_.push_back(raw);
    object->components_.push_back(std::move(component));
    engine::SceneChanged();
    return raw;
}

void World::FinishBuild(GameObject* root, bool activeSelf) {
    // The flag is set directly so that one Refresh covers the whole tree, after every object and
    // component of the build is in place.
    root->activeSelf_ = activeSelf;
    ++GameObject::activityEpoch_;
    Refresh(root);
}

std::vector<Transform*>& World::SiblingsOf(Transform* t) {
    // The live list is returned, not a copy. Which list it is depends on parent_ at the moment of
    // the call.
    return t->parent_ ? t->parent_->children_ : roots_;
}

void World::CopyPlacement(const Transform* from, Transform* to) {
    // Rotation and Euler angles are both copied, because angles recomputed from the rotation could
    // differ from those that were set. A RectTransform's anchored position is not part of this
    // copy.
    to->localPosition_ = from->localPosition_;
    to->localScale_ = from->localScale_;
    to->localEuler_ = from->localEuler_;
    to->localRotation_ = from->localRotation_;
    engine::SceneChanged();
}

void World::Reparent(Transform* child, Transform* newParent) {
    // The old list must be fetched before parent_ changes, since SiblingsOf goes by that link. No
    // lifecycle steps run here; Transform::SetParent calls Refresh when the move changed activity.
    auto& old = SiblingsOf(child);
    old.erase(std::remove(old.begin(), old.end(), child), old.end());
    child->parent_ = newParent;
    ++GameObject::activityEpoch_;
    if (newParent) {
        newParent->children_.push_back(child);
    } else {
        roots_.push_back(child);
    }
    engine::SceneChanged();
}

void World::Call(Component* component, LifecycleStep step) {
    const auto where = [&] {
        return std::string(component->TypeName()) + " on " + component->gameObject()->Path() + " in " +
               LifecycleStepName(step);
    };
    // Callers set the matching lifecycle flag before coming here, so a step that throws still
    // counts as delivered and is not repeated on the next refresh.
    engine::LogAndGoOn(where, [&] {
        switch (step) {
            case LifecycleStep::Awake: component->Awake(); break;
            case LifecycleStep::OnEnable: component->OnEnable(); break;
            case LifecycleStep::Start: component->Start(); break;
            case LifecycleStep::Update: component->Update(); break;
            case LifecycleStep::FixedUpdate: component->FixedUpdate(); break;
            case LifecycleStep::OnDisable: component->OnDisable(); break;
            case LifecycleStep::OnDestroy: component->OnDestroy(); break;
            case LifecycleStep::ApplicationPause: component->OnApplicationPause(true); break;
            case LifecycleStep::ApplicationResume: component->OnApplicationPause(false); break;
        }
    });
}

// One snapshot, three passes: a step may change the tree, so every condition is read again
// just before its call.
void World::Refresh(GameObject* root) {
    std::vector<Component*> snapshot;
    // Inactive and disabled components are collected too, since they may have an OnDisable due. A
    // step that destroys objects through MarkDestroyed only flags them, so the snapshot's pointers
    // stay valid.
    CollectComponents(root, snapshot);
    for (Component* c : snapshot) {
        if (!L::destroyed(*c) && L::enableDelivered(*c) && !c->isActiveAndEnabled()) {
            // The flag changes before the call, so a nested Refresh started from inside OnDisable
            // does not deliver it a second time.
            L::SetEnableDelivered(*c, false);
            Call(c, LifecycleStep::OnDisable);
        }
    }
    for (Component* c : snapshot) {
        // Only the object's activity counts here, not the component's own enabled flag: a disabled
        // component on an active object still wakes, and gets OnEnable once it is enabled.
        if (!L::destroyed(*c) && !L::awoken(*c) && c->gameObject()->activeInHierarchy()) {
            L::SetAwoken(*c);
            Call(c, LifecycleStep::Awake);
        }
    }
    for (Component* c : snapshot) {
        // An Awake in the pass above may have disabled this component or deactivated its object,
        // in which case OnEnable is withheld.
        if (!L::destroyed(*c) && L::awoken(*c) && !L::enableDelivered(*c) && c->isActiveAndEnabled()) {
            L::SetEnableDelivered(*c, true);
            Call(c, LifecycleStep::OnEnable);
        }
    }
}

// The single-component form of Refresh, with the same flags and the same order. Both must keep to
// the same conditions.
void World::RefreshComponent(Component* c) {
    if (L::destroyed(*c)) return;
    if (L::enableDelivered(*c) && !c->isActiveAndEnabled()) {
        L::SetEnableDelivered(*c, false);
        Call(c, LifecycleStep::OnDisable);
        return;
    }
    if (!L::awoken(*c) && c->gameObject()->activeInHierarchy()) {
        L::SetAwoken(*c);
        Call(c, LifecycleStep::Awake);
    }
    if (L::awoken(*c) && !L::enableDelivered(*c) && c->isActiveAndEnabled()) {
        L::SetEnableDelivered(*c, true);
        Call(c, LifecycleStep::OnEnable);
    }
}

void World::MarkDestroyed(GameObject* object) {
    // An object already marked, on its own or as part of a destroyed tree, is not queued again. A
    // child destroyed before its parent does leave both in the queue, which the later stages allow
    // for.
    if (object->destroyed_) return;
    std::vector<GameObject*> subtree;
    CollectObjects(object, subtree);
    for (GameObject* o : subtree) {
        // The whole subtree is flagged before any step runs, so an OnDisable that looks at its
        // relatives finds them destroyed as well.
        o->destroyed_ = true;
        ++GameObject::activityEpoch_;
        Tweens::KillAll(o->transform());
    }
    pendingDestroy_.push_back(object);
    engine::SceneChanged();
    Refresh(object);  // only disable steps can be due: nothing in the subtree is active now
}

void World::RunDestruction() {
    if (pendingDestroy_.empty()) return;
    // OnDestroy may destroy more objects; they join this same pass.
    for (size_t i = 0; i < pendingDestroy_.size(); ++i) {
        // The queue is read by index and the subtree copied out, because an OnDestroy step can
        // grow the queue and move its storage.
        std::vector<Component*> snapshot;
        CollectComponents(pendingDestroy_[i], snapshot);
        for (Component* c : snapshot) {
            // When a child and its parent were both queued, the child's components turn up twice;
            // this flag keeps OnDestroy to one call.
            if (L::destroyed(*c)) continue;
            L::SetDestroyed(*c);
            // A component that never woke is marked but gets no OnDestroy, so the step cannot
            // count on running for objects that were never active.
            if (L::awoken(*c)) Call(c, LifecycleStep::OnDestroy);
        }
    }
    std::vector<GameObject*> roots;
    // The queue is emptied before freeing, so anything queued from here on waits for the next run.
    roots.swap(pendingDestroy_);
    Free(roots);
    Compact();
    // An object moved out of a destroyed tree before the frame ended lives on.
    std::vector<GameObject*> escaped;
    for (const auto& o : objects_) {
        if (o->destroyed_) escaped.push_back(o.get());
    }
    // Every flag is cleared before the first Refresh, because an object's activity also depends on
    // those above it. The survivors were disabled when marked, so Refresh gives OnEnable again to
    // those that qualify.
    for (GameObject* o : escaped) o->destroyed_ = false;
    ++GameObject::activityEpoch_;
    for (GameObject* o : escaped) {
        if (!o->transform()->parent() || !o->transform()->parent()->gameObject()->destroyed_) Refresh(o);
    }
}

void World::DestroyImmediate(GameObject* object) {
    // Nothing is compacted here, so the freed components stay as null entries until a later
    // RunDestruction with queued objects, or Clear.
    Free({object});
}

void World::Free(const std::vector<GameObject*>& subtreeRoots) {
    engine::SceneChanged();
    std::unordered_set<GameObject*> doomed;
    std::vector<GameObject*> all;
    for (GameObject* root : subtreeRoots) CollectObjects(root, all);
    // Nested roots put the same object into the list twice; the set makes the membership tests
    // below indifferent to that.
    doomed.insert(all.begin(), all.end());
    for (GameObject* root : subtreeRoots) {
        Transform* t = root->transform();
        // With a parent P and its child C both queued, only P is cut from its sibling list. C
        // stays linked under P and both are freed together.
        if (t->parent_ && doomed.count(t->parent_->gameObject_)) continue;  // goes with its parent
        auto& siblings = SiblingsOf(t);
        siblings.erase(std::remove(siblings.begin(), siblings.end(), t), siblings.end());
        t->parent_ = nullptr;
        ++GameObject::activityEpoch_;
    }
    std::unordered_set<const Component*> gone;
    for (GameObject* o : all) {
        o->destroyed_ = true;
        ++GameObject::activityEpoch_;
        // Also the tweens started by the destroy steps, and those of components that never
        // woke and so never ended their own.
        Tweens::KillAll(o->transform());
        for (const auto& c : o->components()) {
            Tweens::KillAll(c.get());
            gone.insert(c.get());
        }
    }
    // Passes may be iterating components_ by index: freed entries become holes.
    for (Component*& c : components_) {
        if (c && gone.count(c)) c = nullptr;
    }
    std::erase_if(cameras_, [&](Camera* c) { return gone.count(c) != 0; });
    // Ownership ends here, after the bare-pointer lists have been dealt with. Everything above
    // still reads through these objects, so this has to stay last.
    std::erase_if(objects_, [&](const std::unique_ptr<GameObject>& o) { return doomed.count(o.get()) != 0; });
}

void World::Compact() {
    // This shifts the entries that follow a hole, so it must not run while a frame pass is walking
    // the list by index.
    std::erase(components_, nullptr);
}

void World::RunPendingStarts() {
    // The size is read again each time round, so a component added by another's Start can get its
    // own Start in this same pass, unlike in FramePass.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (!c || L::destroyed(*c) || L::started(*c) || !L::enableDelivered(*c) || !c->isActiveAndEnabled()) continue;
        L::SetStarted(*c);
        Call(c, LifecycleStep::Start);
    }
}

namespace {

// Components added during the pass wait for the next frame (their Start comes first then).
template <class Step>
void FramePass(std::vector<Component*>& components, Step step) {
    // The count is fixed at the start to leave out newcomers, while the second test in the loop
    // guards against a list that became shorter.
    const size_t count = components.size();
    for (size_t i = 0; i < count && i < components.size(); ++i) {
        Component* c = components[i];
        if (!c || L::destroyed(*c) || !L::enableDelivered(*c) || !c->isActiveAndEnabled()) continue;
        if (!L::started(*c)) {
            L::SetStarted(*c);
            World::Call(c, LifecycleStep::Start);
            // Start may have freed the component, which leaves null in its slot, or disabled it.
            // The slot is read again and checked before the frame step goes ahead.
            c = components[i];
            if (!c || !L::enableDelivered(*c) || !c->isActiveAndEnabled()) continue;
        }
        step(c);
    }
}

}  // namespace

void World::RunFixedUpdates() {
    FramePass(components_, [](Component* c) { Call(c, LifecycleStep::FixedUpdate); });
}

void World::RunUpdates() {
    FramePass(components_, [](Component* c) { Call(c, LifecycleStep::Update); });
}

void World::RunApplicationPause(bool paused) {
    // Working from a copy means components attached by one of these steps are not told in this
    // round.
    const std::vector<Component*> snapshot = components_;
    for (Component* c : snapshot) {
        if (!c || L::destroyed(*c) || !L::enableDelivered(*c)) continue;
        Call(c, paused ? LifecycleStep::ApplicationPause : LifecycleStep::ApplicationResume);
    }
}

namespace {

std::vector<std::function<void()>>& WorldEndResets() {
    static std::vector<std::function<void()>> resets;
    return resets;
}

}  // namespace

void World::Clear() {
    // Steps may create objects while the scene goes down; a few rounds catch those, and
    // whatever is still left is freed without steps.
    for (int round = 0; round < 8 && !objects_.empty(); ++round) {
        // The roots are copied because MarkDestroyed runs OnDisable steps, which may add, move or
        // reorder root objects.
        const std::vector<Transform*> roots = roots_;
        for (Transform* t : roots) MarkDestroyed(t->gameObject());
        RunDestruction();
    }
    // The bare-pointer lists are emptied before the objects that own what they point to.
    roots_.clear();
    components_.clear();
    cameras_.clear();
    pendingDestroy_.clear();
    objects_.clear();
    // Last, the static state that pointed into this world; a reset may register another
    // (a manager made by a reset's destructor), so the list is taken before it runs.
    while (!WorldEndResets().empty()) {
        std::vector<std::function<void()>> resets;
        resets.swap(WorldEndResets());
        // Resets run in reverse order of registration, so state set up later, which may lean on
        // earlier state, goes first.
        for (auto it = resets.rbegin(); it != resets.rend(); ++it) {
            engine::LogAndGoOn([] { return std::string("world end"); }, *it);
        }
    }
}

// A registration serves one Clear only: the list is emptied as it runs, so state that is built
// again must register again.
void AtWorldEnd(std::function<void()> reset) { WorldEndResets().push_back(std::move(reset)); }

namespace engine {

std::vector<GameObject*> SceneRoots() {
    // The caller gets its own list in sibling order, so it can create or move roots while going
    // through it. The objects still belong to the world.
    std::vector<GameObject*> out;
    for (Transform* t : World::Current().roots()) out.push_back(t->gameObject());
    return out;
}

}  // namespace engine

}  // namespace tumblo
