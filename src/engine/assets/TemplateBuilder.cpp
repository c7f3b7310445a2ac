// Scene and panel templates (docs/templates.md): the whole tree is built under an inactive
// root — objects, components, then every field, so that a reference may name any object of
// the template — and only then do the creation and enable steps run. Anything wrong names
// the file and the JSON path of the item; a failed template leaves nothing behind.
#include <optional>

#include "engine/assets/JsonFields.h"
#include "engine/runtime/World.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/Rendering.h"
#include "platform/Resources.h"

namespace tumblo {
namespace {

// Looks references up from the template's root, so a path is relative to the root object and
// cannot be resolved before the objects it names exist.
class PathResolver final : public ReferenceResolver {
public:
    // Keeps a reference to the builder's pointer, not its value: the pointer is still null when
    // the resolver is made and is set once the root object is created.
    explicit PathResolver(GameObject*& root) : root_(root) {}
    GameObject* Resolve(const Json& value) const override {
        if (value.is_null()) return nullptr;
        if (!value.is_string()) throw std::runtime_error("expected an object path, got " + value.dump());
        const std::string path = value.get<std::string>();
        if (path.empty()) throw std::runtime_error("an empty path names no object");
        Transform* found = root_->transform()->Find(path);
        if (!found) throw std::runtime_error("reference \"" + path + "\" names no object of the template");
        return found->gameObject();
    }

private:
    GameObject*& root_;
};

// Builds one template, once: root_ and the pending lists are filled during Build and not cleared.
// BuildObject creates objects and components and queues their fields and placements, which Build
// applies when the tree is complete.
class TemplateBuilder {
public:
    TemplateBuilder(std::string file, const Json& doc) : file_(std::move(file)), doc_(doc), refs_(root_) {}

    GameObject* Build(Transform* parent) {
        World& world = World::Current();
        try {
            if (!doc_.is_object()) Fail("", "expected an object with a \"root\"");
            for (const auto& item : doc_.items()) {
                if (item.key() != "materials" && item.key() != "root") Fail(item.key(), "unknown key");
            }
            if (!doc_.contains("root")) Fail("", "missing \"root\"");
            // Materials come before the fields, so a field that names one defined in this template
            // finds it and logs no warning.
            BuildMaterials();
            BuildObject(doc_["root"], parent, "root");
            for (const PendingFields& p : fields_) {
                try {
                    JsonFieldReader::Apply(*p.component, *p.data, refs_, file_ + ": " + p.where);
                } catch (const FieldError& e) {
                    // Joins the component's path and the field's key, such as "root/components/0"
                    // and "color" into "root/components/0/color".
                    Fail(e.key.empty() ? p.where : p.where + "/" + e.key, e.what());
                }
            }
            for (const PendingPlacement& p : placements_) {
                Transform* t = p.object->transform();
                if (p.position) t->SetLocalPosition(*p.position);
                if (p.euler) t->SetLocalEulerAngles(*p.euler);
                if (p.scale) t->SetLocalScale(*p.scale);
            }
        } catch (...) {
            // Destroying the root takes the partly built tree with it. root_ is still null when
            // the failure came before the first object, for instance from a bad material.
            if (root_) world.DestroyImmediate(root_);
            throw;
        }
        // Reached only when everything was applied; the root now gets the active state its
        // template asked for, held back until here.
        world.FinishBuild(root_, rootActive_);
        return root_;
    }

private:
    // data points into the parsed document, so that document must stay alive and unchanged until
    // Build has applied the fields.
    struct PendingFields {
        Component* component;
        const Json* data;
        std::string where;
    };
    // An empty optional means the template gave no such key, and the transform then keeps what it
    // has.
    struct PendingPlacement {
        GameObject* object;
        std::optional<Vector3> position;
        std::optional<Vector3> euler;
        std::optional<Vector3> scale;
    };

    [[noreturn]] void Fail(const std::string& where, const std::string& message) const {
        throw ResourceError(file_ + ": " + (where.empty() ? "" : where + ": ") + message);
    }

    Vector3 ReadVector3(const Json& v, const std::string& where) const {
        if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number()) {
            Fail(where, "expected [x, y, z], got " + v.dump());
        }
        return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
    }

    // The first definition of a name wins, for the whole run.
    void BuildMaterials() {
        if (!doc_.contains("materials")) return;
        const Json& materials = doc_["materials"];
        if (!materials.is_object()) Fail("materials", "expected an object of materials");
        for (const auto& m : materials.items()) {
            const std::string where = "materials/" + m.key();
            if (!m.value().is_object()) Fail(where, "expected an object of colour properties");
            // Colours are collected before the material is touched, so a bad property cannot leave
            // it half set.
            std::vector<std::pair<std::string, Color>> colors;
            for (const auto& p : m.value().items()) {
                Color c;
                bool ok = false;
                if (p.value().is_string()) {
                    ok = ParseHtmlColor(p.value().get<std::string>(), c);
                } else if (p.value().is_array() && (p.value().size() == 3 || p.value().size() == 4)) {
                    float ch[4] = {0.0f, 0.0f, 0.0f, 1.0f};
                    ok = true;
                    for (size_t i = 0; i < p.value().size(); ++i) {
                        ok = ok && p.value()[i].is_number();
                        // Once an entry fails, ok stays false and nothing more is read, because
                        // get on a value that is no number would throw.
                        if (ok) ch[i] = p.value()[i].get<float>();
                    }
                    c = Color(ch[0], ch[1], ch[2], ch[3]);
                }
                if (!ok) Fail(where + "/" + p.key(), "expected a colour \"#RRGGBB\" or [r, g, b, a], got " + p.value().dump());
                colors.emplace_back(p.key(), c);
            }
            // Skipped only after the checks above, so a malformed definition is refused even when
            // its name is already taken.
            if (Material::Find(m.key())) continue;
            Material* material = Material::Get(m.key());
            for (const auto& [property, color] : colors) material->SetColor(property, color);
        }
    }

    // Creates the object, then its components, then its children by recursion, parents before
    // children. where grows on the way down: the second component of the root's first child is
    // "root/children/0/components/1".
    void BuildObject(const Json& node, Transform* parent, const std::string& where) {
        static const char* kKeys[] = {"name", "active", "position", "euler", "scale", "components", "children"};
        if (!node.is_object()) Fail(where, "expected an object");
        for (const auto& item : node.items()) {
            bool known = false;
            // An unknown key is an error, so a misspelt "postion" is reported instead of silently
            // leaving the object at its default place.
            for (const char* k : kKeys) known = known || item.key() == k;
            if (!known) Fail(where, "unknown key \"" + item.key() + "\"");
        }
        if (!node.contains("name") || !node["name"].is_string()) Fail(where, "expected a \"name\" string");
        bool active = true;
        if (node.contains("active")) {
            if (!node["active"].is_boolean()) Fail(where + "/active", "expected true or false");
            active = node["active"].get<bool>();
        }
        PendingPlacement placement;
        if (node.contains("position")) placement.position = ReadVector3(node["position"], where + "/position");
        if (node.contains("euler")) placement.euler = ReadVector3(node["euler"], where + "/euler");
        if (node.contains("scale")) placement.scale = ReadVector3(node["scale"], where + "/scale");

        World& world = World::Current();
        // The root stays inactive until the build is complete, so no step runs before then.
        GameObject* object = world.CreateObject(node["name"].get<std::string>(), parent, root_ ? active : false);
        // Only the outermost call finds root_ null. It must be set before the recursion, or a
        // child would be taken for the root.
        if (!root_) {
            root_ = object;
            rootActive_ = active;
        }
        placement.object = object;
        placements_.push_back(placement);

        if (node.contains("components")) {
            const Json& components = node["components"];
            if (!components.is_array()) Fail(where + "/components", "expected a list of components");
            for (size_t i = 0; i < components.size(); ++i) {
                const std::string at = where + "/components/" + std::to_string(i);
                const Json& entry = components[i];
                if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
                    Fail(at, "expected an object with a \"type\" string");
                }
                const std::string type = entry["type"].get<std::string>();
                std::unique_ptr<Component> component = ComponentRegistry::Create(type);
                if (!component) Fail(at, "unknown component type \"" + type + "\"");
                // The component is attached at once but its fields wait, since they may refer to
                // objects further down the template. Attach takes ownership; the list keeps a
                // plain pointer.
                fields_.push_back({world.Attach(object, std::move(component)), &entry, at});
            }
        }
        if (node.contains("children")) {
            const Json& children = node["children"];
            if (!children.is_array()) Fail(where + "/children", "expected a list of objects");
            for (size_t i = 0; i < children.size(); ++i) {
                BuildObject(children[i], object->transform(), where + "/children/" + std::to_string(i));
            }
        }
    }

    std::string file_;
    const Json& doc_;
    GameObject* root_ = nullptr;
    bool rootActive_ = true;
    PathResolver refs_;
    std::vector<PendingFields> fields_;
    std::vector<PendingPlacement> placements_;
};

// nlohmann's message repeats the kind and carries line and column; keep the part after
// "parse error at ", e.g. "line 3, column 7: syntax error while parsing ...".
std::string ParseReason(const Json::parse_error& e) {
    const std::string what = e.what();
    const std::string marker = "parse error at ";
    const size_t at = what.find(marker);
    return at == std::string::npos ? what : what.substr(at + marker.size());
}

}  // namespace

GameObject* Resources::Instantiate(const std::string& path, Transform* parent) {
    const std::string file = FileOf(path, ".json");
    const std::string text = ReadTextFile(file);
    Json doc;
    try {
        doc = Json::parse(text);
    } catch (const Json::parse_error& e) {
        throw ResourceError(file + ": parse error at byte " + std::to_string(e.byte) + ": " + ParseReason(e));
    } catch (const Json::exception& e) {
        // The parser's other refusals, such as a number beyond any double ("1e400").
        throw ResourceError(file + ": " + e.what());
    }
    // doc is a local that the builder only refers to; it lives until Build returns, which covers
    // the pointers queued into it.
    return TemplateBuilder(file, doc).Build(parent);
}

}  // namespace tumblo
