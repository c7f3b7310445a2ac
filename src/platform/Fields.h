#pragma once
// Serialized fields of a component. One method per component class lists its fields;
// the engine uses the same list to set them from a template and to copy them onto a clone.
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/Math.h"

namespace tumblo {

class GameObject;
class Transform;
class Material;
class Component;

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;

    virtual void Field(const char* name, bool& value) = 0;
    virtual void Field(const char* name, int32_t& value) = 0;
    virtual void Field(const char* name, float& value) = 0;
    virtual void Field(const char* name, std::string& value) = 0;
    virtual void Field(const char* name, Vector2& value) = 0;
    virtual void Field(const char* name, Vector3& value) = 0;
    virtual void Field(const char* name, Color& value) = 0;  // "#RRGGBB[AA]" or [r,g,b,a]
    // References: in a template, a path of object names from the template root
    // ("Board/Panels"; "." is the root itself); a clone remaps references inside the
    // cloned subtree to the clone.
    virtual void Field(const char* name, GameObject*& value) = 0;
    virtual void Field(const char* name, Transform*& value) = 0;
    virtual void Field(const char* name, std::vector<GameObject*>& value) = 0;
    // Materials are shared by name across the scene (see Material).
    virtual void Field(const char* name, Material*& value) = 0;

    // A reference to a component: the object path, then that object's component of type T.
    template <class T>
    void Ref(const char* name, T*& value);

    template <class E>
        requires std::is_enum_v<E>
    void Enum(const char* name, E& value) {
        auto raw = static_cast<int32_t>(value);
        Field(name, raw);
        value = static_cast<E>(raw);
    }
};

}  // namespace tumblo
