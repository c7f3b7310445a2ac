#pragma once
// Component fields to and from JSON through the components' own Fields lists (engine-internal).
// Templates read fields with the reader; a clone writes the original's fields with the
// writer and reads them onto the copy.
#include <functional>
#include <set>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/Fields.h"

namespace tumblo {

using Json = nlohmann::json;

// A field value that is wrong; `key` is the field's path below the component ("color",
// "Component/2").
class FieldError : public std::runtime_error {
public:
    FieldError(std::string key_, const std::string& message) : std::runtime_error(message), key(std::move(key_)) {}
    std::string key;
};

// Turns a reference value into an object: a path in a template, a remapped handle in a clone.
class ReferenceResolver {
public:
    virtual ~ReferenceResolver() = default;
    // nullptr for JSON null; throws std::runtime_error when the value names no object.
    virtual GameObject* Resolve(const Json& value) const = 0;
};

class JsonFieldReader final : public FieldVisitor {
public:
    // `where` names the place for warnings (file and item).
    JsonFieldReader(const Json& data, const ReferenceResolver& refs, std::string where)
        : data_(data), refs_(refs), where_(std::move(where)) {}

    // Sets every field of `component` that `data` holds; throws FieldError for a value of
    // the wrong kind and for a key that is no field of the component ("type" excepted).
    static void Apply(Component& component, const Json& data, const ReferenceResolver& refs,
                      const std::string& where);

    void Field(const char* name, bool& value) override;
    void Field(const char* name, int32_t& value) override;
    void Field(const char* name, float& value) override;
    void Field(const char* name, std::string& value) override;
    void Field(const char* name, Vector2& value) override;
    void Field(const char* name, Vector3& value) override;
    void Field(const char* name, Color& value) override;
    void Field(const char* name, GameObject*& value) override;
    void Field(const char* name, Transform*& value) override;
    void Field(const char* name, std::vector<GameObject*>& value) override;
    void Field(const char* name, Material*& value) override;

private:
    const Json* Take(const char* name);
    GameObject* Resolve(const std::string& key, const Json& value) const;

    const Json& data_;
    const ReferenceResolver& refs_;
    std::string where_;
    std::set<std::string> consumed_;
};

class JsonFieldWriter final : public FieldVisitor {
public:
    using Encoder = std::function<Json(const GameObject*)>;
    explicit JsonFieldWriter(Encoder encode) : encode_(std::move(encode)) {}

    static Json Write(Component& component, const Encoder& encode);

    void Field(const char* name, bool& value) override { out_[name] = value; }
    void Field(const char* name, int32_t& value) override { out_[name] = value; }
    void Field(const char* name, float& value) override { out_[name] = value; }
    void Field(const char* name, std::string& value) override { out_[name] = value; }
    void Field(const char* name, Vector2& value) override { out_[name] = {value.x, value.y}; }
    void Field(const char* name, Vector3& value) override { out_[name] = {value.x, value.y, value.z}; }
    void Field(const char* name, Color& value) override { out_[name] = {value.r, value.g, value.b, value.a}; }
    void Field(const char* name, GameObject*& value) override { out_[name] = encode_(value); }
    void Field(const char* name, Transform*& value) override;
    void Field(const char* name, std::vector<GameObject*>& value) override;
    void Field(const char* name, Material*& value) override;

private:
    Encoder encode_;
    Json out_ = Json::object();
};

// "#RGB", "#RRGGBB" or "#RRGGBBAA".
bool ParseHtmlColor(const std::string& text, Color& color);

}  // namespace tumblo
