/*
 * Creates, destroys, activates and extends game objects, leaving the bookkeeping to the current
 * World. An object counts as active only if it and its ancestors are, an answer cached until the
 * activity epoch changes. SetActive moves that epoch on, then has the World refresh the object.
 */
#include "platform/GameObject.h"

#include <stdexcept>

#include "engine/EngineModules.h"
#include "engine/runtime/World.h"
#include "platform/ComponentRegistry.h"

namespace tumblo {

GameObject::GameObject(const std::string& name) : name_(name), transform_(this) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(const std::string& name, Transform* parent) {
    return World::Current().CreateObject(name, parent, true);
}

void GameObject::Destroy(GameObject* object) {
    if (object) World::Current().MarkDestroyed(object);
}

void GameObject::DontDestroyOnLoad(GameObject* object) {
    if (object) object->dontDestroyOnLoad_ = true;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // Makes the cached answer stale before the calls below can ask for it.
    ++activityEpoch_;
    engine::SceneChanged();
    World::Current().Refresh(this);
}

bool GameObject::activeInHierarchy() const {
    if (activeCacheEpoch_ == activityEpoch_) return activeCache_;
    bool active = activeSelf_ && !destroyed_;
    // The recursion stops at the first inactive ancestor or a valid cache.
    if (active && transform_.parent()) active = transform_.parent()->gameObject()->activeInHierarchy();
    activeCache_ = active;
    activeCacheEpoch_ = activityEpoch_;
    return active;
}

Component* GameObject::AddComponent(const std::string& typeName) {
    std::unique_ptr<Component> component = ComponentRegistry::Create(typeName);
    // An unknown name throws here, before the World is touched.
    if (!component) throw std::runtime_error("unknown component type \"" + typeName + "\"");
    return AddComponent(std::move(component));
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
    if (!component) throw std::invalid_argument("AddComponent on " + Path() + ": no component");
    World& world = World::Current();
    // Ownership goes to Attach; the raw pointer kept here serves the refresh and the caller.
    Component* raw = world.Attach(this, std::move(component));
    world.RefreshComponent(raw);
    return raw;
}

std::string GameObject::Path() const {
    std::string path;
    // Walks upwards, prepending: "/Child" becomes "/Root/Child".
    for (const Transform* t = &transform_; t; t = t->parent()) path.insert(0, "/" + t->gameObject()->name());
    return path;
}

}  // namespace tumblo
