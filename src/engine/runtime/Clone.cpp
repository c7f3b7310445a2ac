// GameObject::Instantiate: the subtree is copied whole under an inactive root (objects,
// placement, components by registered type), then every component's fields are written
// from the original and read onto its copy. A reference into the copied subtree is carried
// as a path of sibling indices from the root and lands on the copy's object; one outside it
// is kept. Then the creation and enable steps run as for a template.
#include <cstdint>
#include <stdexcept>

#include "engine/assets/JsonFields.h"
#include "engine/runtime/World.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"

namespace tumblo {
namespace {

// Sibling indices from `root` down to `object`; false when `object` lies outside.
bool IndexPath(const GameObject* root, const GameObject* object, Json& path) {
    std::vector<int> indices;
    for (const Transform* t = object->transform(); t; t = t->parent()) {
        if (t == root->transform()) {
            path = Json::array();
            for (auto it = indices.rbegin(); it != indices.rend(); ++it) path.push_back(*it);
            return true;
        }
        indices.push_back(t->GetSiblingIndex());
    }
    return false;
}

class CloneResolver final : public ReferenceResolver {
public:
    explicit CloneResolver(GameObject* copyRoot) : copyRoot_(copyRoot) {}
    GameObject* Resolve(const Json& value) const override {
        if (value.is_null()) return nullptr;
        if (value.contains("outside")) {
            return reinterpret_cast<GameObject*>(static_cast<uintptr_t>(value["outside"].get<uint64_t>()));
        }
        Transform* t = copyRoot_->transform();
        for (const Json& index : value["inside"]) t = t->GetChild(index.get<int>());
        return t->gameObject();
    }

private:
    GameObject* copyRoot_;
};

struct ComponentPair {
    Component* original;
    Component* copy;
};

void CopyInto(World& world, const GameObject* original, GameObject* copy, std::vector<ComponentPair>& pairs) {
    copy->SetHideInHierarchy(original->hiddenInHierarchy());
    World::CopyPlacement(original->transform(), copy->transform());
    for (const auto& c : original->components()) {
        std::unique_ptr<Component> made = ComponentRegistry::Create(c->TypeName());
        if (!made) {
            throw std::runtime_error("cannot clone " + original->Path() + ": component type \"" + c->TypeName() +
                                     "\" is not registered");
        }
        Component* attached = world.Attach(copy, std::move(made));
        attached->SetEnabled(c->enabled());  // nothing is awake yet: only the flag changes
        pairs.push_back({c.get(), attached});
    }
    for (const Transform* child : original->transform()->children()) {
        const GameObject* from = child->gameObject();
        CopyInto(world, from, world.CreateObject(from->name(), copy->transform(), from->activeSelf()), pairs);
    }
}

}  // namespace

GameObject* GameObject::Instantiate(const GameObject* original, Transform* parent) {
    if (!original) throw std::invalid_argument("Instantiate: no original");
    World& world = World::Current();
    std::vector<ComponentPair> pairs;
    GameObject* copy = nullptr;
    try {
        // Under an inactive root nothing wakes until the copy is complete.
        copy = world.CreateObject(original->name(), parent, false);
        CopyInto(world, original, copy, pairs);
        const CloneResolver resolver(copy);
        const JsonFieldWriter::Encoder encode = [original](const GameObject* target) -> Json {
            if (!target) return nullptr;
            Json path;
            if (IndexPath(original, target, path)) return Json{{"inside", path}};
            return Json{{"outside", static_cast<uint64_t>(reinterpret_cast<uintptr_t>(target))}};
        };
        for (const ComponentPair& p : pairs) {
            const Json fields = JsonFieldWriter::Write(*p.original, encode);
            JsonFieldReader::Apply(*p.copy, fields, resolver, copy->Path());
        }
    } catch (...) {
        if (copy) world.DestroyImmediate(copy);
        throw;
    }
    world.FinishBuild(copy, original->activeSelf());
    return copy;
}

}  // namespace tumblo
