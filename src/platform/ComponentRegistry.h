#pragma once
// Components are created by type name from this registry (templates name them so).
// Registration is explicit, so that no linker drops a self-registering object: the
// engine's components by RegisterEngineComponents (below), the game's by the Register
// function of four folders — ui/, board/ (with input's and anim's components), app/ (with
// the ads' components) and screens/ — which RegisterGame (screens/Register.h) calls in turn
// for the programs and the tests.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"

namespace tumblo {

class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;

    static void Register(const std::string& typeName, Factory factory);
    template <class T>
    static void Register() {
        Register(T::kTypeName, [] { return std::make_unique<T>(); });
    }
    // nullptr when no such type is registered.
    static std::unique_ptr<Component> Create(const std::string& typeName);
    static bool Has(const std::string& typeName);
};

// The engine's own components (renderers, camera, UI toolkit, audio source, ...).
void RegisterEngineComponents();

}  // namespace tumblo
