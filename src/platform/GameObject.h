#pragma once
// Scene objects. The engine's world owns every object; the hierarchy links them through
// their transforms, so re-parenting never moves ownership.
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/Component.h"
#include "platform/Transform.h"

namespace tumblo {

class GameObject {
public:
    // A new, active, empty object under `parent` (nullptr: the scene root), placed at the
    // parent's origin.
    static GameObject* Create(const std::string& name, Transform* parent = nullptr);
    // A copy of `original` and its whole subtree under `parent`, keeping the original's
    // local placement. References inside the copied subtree point into the copy.
    static GameObject* Instantiate(const GameObject* original, Transform* parent);
    // Destroyed at the end of the frame; deactivated at once.
    static void Destroy(GameObject* object);
    // Marks the object as surviving scene changes (the game loads one scene; kept for
    // the panel manager, which asks for it).
    static void DontDestroyOnLoad(GameObject* object);

    const std::string& name() const { return name_; }
    void SetName(const std::string& name) { name_ = name; }

    Transform* transform() { return &transform_; }
    const Transform* transform() const { return &transform_; }

    void SetActive(bool active);
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;

    // Hidden objects are skipped by hierarchy dumps (the audio manager's carrier object).
    void SetHideInHierarchy(bool hidden) { hidden_ = hidden; }
    bool hiddenInHierarchy() const { return hidden_; }

    bool destroyed() const { return destroyed_; }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }

    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
        return out;
    }

    // Depth first, this object first, in sibling order.
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    template <class T>
        requires std::is_base_of_v<Component, T>
    T* AddComponent() {
        return static_cast<T*>(AddComponent(std::make_unique<T>()));
    }
    // By registered type name; throws std::runtime_error for an unknown type.
    Component* AddComponent(const std::string& typeName);
    // Attaches and runs the creation and enable steps as the object's state asks.
    Component* AddComponent(std::unique_ptr<Component> component);

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // "/Root/Child/Name", for the diagnostic log.
    std::string Path() const;

    // --- engine side ---
    explicit GameObject(const std::string& name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

private:
    friend class World;
    std::string name_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool hidden_ = false;
    bool destroyed_ = false;
    bool dontDestroyOnLoad_ = false;
    // activeInHierarchy is asked for every component every frame; the answer is kept until
    // anything changes an object's active flag, parent or destruction (the epoch moves).
    static inline uint64_t activityEpoch_ = 1;
    mutable uint64_t activeCacheEpoch_ = 0;
    mutable bool activeCache_ = false;
};

template <class T>
T* Component::GetComponent() const {
    return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy()) return out;
    for (auto* t : GetComponents<T>()) out.push_back(t);
    for (int i = 0; i < transform_.childCount(); ++i) {
        for (auto* t : transform_.GetChild(i)->gameObject()->GetComponentsInChildren<T>(includeInactive)) {
            out.push_back(t);
        }
    }
    return out;
}

template <class T>
void FieldVisitor::Ref(const char* name, T*& value) {
    GameObject* object = value ? value->gameObject() : nullptr;
    GameObject* before = object;
    Field(name, object);
    if (object != before) value = object ? object->template GetComponent<T>() : nullptr;
}

}  // namespace tumblo
