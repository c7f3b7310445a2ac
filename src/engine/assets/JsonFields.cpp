/*
 * Moves component values between JSON and C++ through the named fields that a component lists in
 * Fields. For reading, Apply hands a reader to the component, whose calls to Field pick the
 * overload by C++ type; that overload checks the JSON kind and stores the value. Take records the
 * names asked for, so leftover keys can be refused afterwards. Writing runs the same list the
 * other way and gathers the values in one object. When reading, an absent key leaves the member as
 * it was.
 */
#include "engine/assets/JsonFields.h"

#include <cmath>
#include <limits>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Rendering.h"

namespace tumblo {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

float Number(const std::string& key, const Json& v, const char* expected) {
    if (!v.is_number()) throw FieldError(key, std::string("expected ") + expected + ", got " + v.dump());
    return v.get<float>();
}

// Demands exactly N entries, so [1, 2] is refused for a Vector3 instead of leaving z unset.
template <int N>
glm::vec<N, float> NumberArray(const std::string& key, const Json& v) {
    static const char* kExpected = N == 2 ? "[x, y]" : "[x, y, z]";
    if (!v.is_array() || v.size() != static_cast<size_t>(N)) {
        throw FieldError(key, std::string("expected ") + kExpected + ", got " + v.dump());
    }
    glm::vec<N, float> out;
    for (int i = 0; i < N; ++i) out[i] = Number(key, v[static_cast<size_t>(i)], kExpected);
    return out;
}

}  // namespace

// Writes color only on success, so the caller's value survives a bad string. The digits are
// checked first because the lambdas below do no checking; a lone "#" passes that loop and is
// refused by its length.
bool ParseHtmlColor(const std::string& text, Color& color) {
    if (text.empty() || text[0] != '#') return false;
    const std::string hex = text.substr(1);
    for (char c : hex) {
        if (HexDigit(c) < 0) return false;
    }
    // "80" gives 8 * 16 + 0 = 128, and 128 / 255 is about 0.502.
    auto pair = [&](size_t i) { return static_cast<float>(HexDigit(hex[i]) * 16 + HexDigit(hex[i + 1])) / 255.0f; };
    // Multiplying by 17 doubles the digit: "8" gives 136, the same as "88".
    auto single = [&](size_t i) { return static_cast<float>(HexDigit(hex[i]) * 17) / 255.0f; };
    if (hex.size() == 3) {
        color = Color(single(0), single(1), single(2), 1.0f);
    } else if (hex.size() == 6) {
        color = Color(pair(0), pair(2), pair(4), 1.0f);
    } else if (hex.size() == 8) {
        color = Color(pair(0), pair(2), pair(4), pair(6));
    } else {
        return false;
    }
    return true;
}

// --- reader ---

void JsonFieldReader::Apply(Component& component, const Json& data, const ReferenceResolver& refs,
                            const std::string& where) {
    JsonFieldReader reader(data, refs, where);
    // This must run before the loop below, since it fills consumed_. Values are stored as they are
    // met, so an error found later leaves earlier fields already set.
    component.Fields(reader);
    for (const auto& item : data.items()) {
        if (item.key() == "type" || reader.consumed_.count(item.key())) continue;
        // The empty key says that no single field is to blame; TemplateBuilder then reports the
        // component's path alone.
        throw FieldError("", "unknown field \"" + item.key() + "\" for " + component.TypeName());
    }
}

// nullptr tells the caller to keep the current value. Otherwise the pointer leads into data_,
// which must outlive the reader.
const Json* JsonFieldReader::Take(const char* name) {
    consumed_.insert(name);
    auto it = data_.find(name);
    return it == data_.end() ? nullptr : &*it;
}

// A FieldError keeps the key it already carries; another standard exception is rewrapped with this
// field's key, so that the caller can build a full path.
GameObject* JsonFieldReader::Resolve(const std::string& key, const Json& value) const {
    try {
        return refs_.Resolve(value);
    } catch (const FieldError&) {
        throw;
    } catch (const std::exception& e) {
        throw FieldError(key, e.what());
    }
}

void JsonFieldReader::Field(const char* name, bool& value) {
    if (const Json* v = Take(name)) {
        if (!v->is_boolean()) throw FieldError(name, "expected true or false, got " + v->dump());
        value = v->get<bool>();
    }
}

void JsonFieldReader::Field(const char* name, int32_t& value) {
    if (const Json* v = Take(name)) {
        // Going through double lets 3.0 pass as 3, while 2.5 fails the floor test and 2147483648
        // the range test. A double holds both int32_t limits exactly.
        const double d = v->is_number() ? v->get<double>() : std::nan("");
        if (!v->is_number() || d != std::floor(d) || d < std::numeric_limits<int32_t>::min() ||
            d > std::numeric_limits<int32_t>::max()) {
            throw FieldError(name, "expected a 32-bit integer, got " + v->dump());
        }
        value = static_cast<int32_t>(d);
    }
}

void JsonFieldReader::Field(const char* name, float& value) {
    if (const Json* v = Take(name)) value = Number(name, *v, "a number");
}

void JsonFieldReader::Field(const char* name, std::string& value) {
    if (const Json* v = Take(name)) {
        if (!v->is_string()) throw FieldError(name, "expected a string, got " + v->dump());
        value = v->get<std::string>();
    }
}

void JsonFieldReader::Field(const char* name, Vector2& value) {
    if (const Json* v = Take(name)) value = NumberArray<2>(name, *v);
}

void JsonFieldReader::Field(const char* name, Vector3& value) {
    if (const Json* v = Take(name)) value = NumberArray<3>(name, *v);
}

void JsonFieldReader::Field(const char* name, Color& value) {
    const Json* v = Take(name);
    if (!v) return;
    static const char* kExpected = "expected a colour \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a], got ";
    if (v->is_string()) {
        if (!ParseHtmlColor(v->get<std::string>(), value)) throw FieldError(name, kExpected + v->dump());
        return;
    }
    if (!v->is_array() || (v->size() != 3 && v->size() != 4)) throw FieldError(name, kExpected + v->dump());
    // The fourth entry stays 1 for a three-number list, so [1, 0, 0] is opaque red.
    float c[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    for (size_t i = 0; i < v->size(); ++i) {
        if (!(*v)[i].is_number()) throw FieldError(name, kExpected + v->dump());
        c[i] = (*v)[i].get<float>();
    }
    value = Color(c[0], c[1], c[2], c[3]);
}

void JsonFieldReader::Field(const char* name, GameObject*& value) {
    if (const Json* v = Take(name)) value = Resolve(name, *v);
}

void JsonFieldReader::Field(const char* name, Transform*& value) {
    if (const Json* v = Take(name)) {
        GameObject* object = Resolve(name, *v);
        value = object ? object->transform() : nullptr;
    }
}

void JsonFieldReader::Field(const char* name, std::vector<GameObject*>& value) {
    const Json* v = Take(name);
    if (!v) return;
    if (!v->is_array()) throw FieldError(name, "expected a list of object paths, got " + v->dump());
    // Filled aside and moved in at the end, so a bad entry leaves the old list whole. The index
    // joins the key: the third entry of "links" is reported as "links/2".
    std::vector<GameObject*> out;
    for (size_t i = 0; i < v->size(); ++i) out.push_back(Resolve(std::string(name) + "/" + std::to_string(i), (*v)[i]));
    value = std::move(out);
}

void JsonFieldReader::Field(const char* name, Material*& value) {
    const Json* v = Take(name);
    if (!v) return;
    if (v->is_null()) {
        value = nullptr;
        return;
    }
    if (!v->is_string()) throw FieldError(name, "expected a material name, got " + v->dump());
    const std::string material = v->get<std::string>();
    // Find has to come before Get, which supplies a material even for an unknown name; asked
    // afterwards, it could not tell.
    if (!Material::Find(material)) {
        Log::Warning(where_ + "/" + name + ": material \"" + material + "\" was not defined before; it starts white");
    }
    value = Material::Get(material);
}

// --- writer ---

Json JsonFieldWriter::Write(Component& component, const Encoder& encode) {
    JsonFieldWriter writer(encode);
    component.Fields(writer);
    return std::move(writer.out_);
}

void JsonFieldWriter::Field(const char* name, Transform*& value) {
    // Written as the owning object because the reader resolves an object and takes its transform.
    // The encoder must accept nullptr, which stands for an unset field.
    out_[name] = encode_(value ? value->gameObject() : nullptr);
}

void JsonFieldWriter::Field(const char* name, std::vector<GameObject*>& value) {
    Json list = Json::array();
    for (const GameObject* o : value) list.push_back(encode_(o));
    out_[name] = std::move(list);
}

void JsonFieldWriter::Field(const char* name, Material*& value) {
    out_[name] = value ? Json(value->name()) : Json(nullptr);
}

}  // namespace tumblo
