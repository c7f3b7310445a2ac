#pragma once
// Components are created by type name from this registry (templates name them so).
// Registration is explicit — each folder has a Register...() function called by the
// programs and the tests — so that no linker drops a self-registering object.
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
