/*
 * Ties a component's enabled flag to its object's active state and has the current World react
 * when the flag changes.
 */
#include "platform/Component.h"

#include "engine/EngineModules.h"
#include "engine/runtime/World.h"
#include "platform/GameObject.h"

namespace tumblo {

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

void Component::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    engine::SceneChanged();
    // A component without an object has no World state to refresh.
    if (gameObject_) World::Current().RefreshComponent(this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && gameObject_ && gameObject_->activeInHierarchy(); }

}  // namespace tumblo
