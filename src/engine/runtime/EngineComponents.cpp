/*
 * Registers the engine's own component types with ComponentRegistry, through which
 * GameObject::AddComponent creates a component from its type name. It has to run before the first
 * such call for one of these types, which would otherwise throw.
 */
#include "platform/Audio.h"
#include "platform/Camera.h"
#include "platform/ComponentRegistry.h"
#include "platform/Rendering.h"
#include "platform/UI.h"

namespace tumblo {

void RegisterEngineComponents() {
    ComponentRegistry::Register<Camera>();
    ComponentRegistry::Register<MeshRenderer>();
    ComponentRegistry::Register<SpriteRenderer>();
    ComponentRegistry::Register<ParticleSystem>();
    ComponentRegistry::Register<RectTransform>();
    ComponentRegistry::Register<Canvas>();
    ComponentRegistry::Register<GraphicRaycaster>();
    ComponentRegistry::Register<Image>();
    ComponentRegistry::Register<Text>();
    ComponentRegistry::Register<CanvasGroup>();
    ComponentRegistry::Register<ScrollRect>();
    ComponentRegistry::Register<AudioSource>();
}

}  // namespace tumblo
