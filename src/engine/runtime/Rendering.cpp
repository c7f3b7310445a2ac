/*
 * Keeps the shared table of materials by name and the counter that tells whether the picture may
 * have changed. Material::Get creates an entry on first request, while Find only looks one up.
 * Colour changes raise the same counter that other engine code raises through
 * engine::SceneChanged. The renderers' Fields methods hand their settings to a FieldVisitor.
 */
#include "platform/Rendering.h"

#include <memory>

#include "engine/EngineModules.h"

namespace tumblo {
namespace {

// The function-local static is built on first call, so it is ready even when another file's static
// initialiser asks for a material.
std::map<std::string, std::unique_ptr<Material>>& Materials() {
    static std::map<std::string, std::unique_ptr<Material>> materials;
    return materials;
}

// The number itself means nothing; a reader compares it with a value it kept to see whether
// something changed in between.
uint64_t g_sceneRevision = 0;

}  // namespace

namespace engine {

void SceneChanged() { ++g_sceneRevision; }
uint64_t SceneRevision() { return g_sceneRevision; }

}  // namespace engine

Material* Material::Get(const std::string& name) {
    auto& all = Materials();
    auto it = all.find(name);
    if (it != all.end()) return it->second.get();
    // The table owns the material and the caller gets a bare pointer. It stays valid as more names
    // are added, because each material has its own heap allocation.
    return all.emplace(name, std::make_unique<Material>(name)).first->second.get();
}

Material* Material::Find(const std::string& name) {
    auto it = Materials().find(name);
    return it == Materials().end() ? nullptr : it->second.get();
}

void Material::SetColor(const std::string& property, const Color& color) {
    // try_emplace stores the colour only if the property is new. A first set therefore counts as a
    // change even when the colour is the default white.
    const auto [it, added] = colors_.try_emplace(property, color);
    if (!added && it->second == color) return;
    it->second = color;
    engine::SceneChanged();
}

Color Material::GetColor(const std::string& property) const {
    auto it = colors_.find(property);
    return it == colors_.end() ? Color::White() : it->second;
}

// The shader's two colour properties exist from the start (white); others once set.
bool Material::HasProperty(const std::string& property) const {
    return property == "_Color" || property == "_Diffuse" || colors_.count(property) != 0;
}

Color Material::mainColor() const {
    // _Diffuse wins over _Color when both were set; with neither set, GetColor falls back to
    // white.
    auto it = colors_.find("_Diffuse");
    return it != colors_.end() ? it->second : GetColor("_Color");
}

void Renderer::Fields(FieldVisitor& v) { v.Field("sortingOrder", sortingOrder); }

void MeshRenderer::Fields(FieldVisitor& v) {
    // The base fields are visited first, so sortingOrder comes ahead of the mesh's own fields.
    Renderer::Fields(v);
    v.Enum("mesh", mesh);
    v.Field("material", material);
    v.Field("edges", edges);
}

void SpriteRenderer::Fields(FieldVisitor& v) {
    Renderer::Fields(v);
    v.Field("color", color);
    v.Field("softEdge", softEdge);
}

}  // namespace tumblo

namespace tumblo::engine {

// This frees the materials, so pointers obtained earlier from Get or Find must not be used
// afterwards.
void MaterialsReset() { Materials().clear(); }

}  // namespace tumblo::engine
