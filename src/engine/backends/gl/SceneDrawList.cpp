#include "engine/backends/gl/SceneDrawList.h"

#include <algorithm>
#include <cmath>

#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/UI.h"

namespace tumblo {

Matrix4 LocalMatrix(const Transform& transform) {
    Matrix4 m = glm::mat4_cast(transform.localRotation());
    const Vector3 s = transform.localScale();
    m[0] *= s.x;
    m[1] *= s.y;
    m[2] *= s.z;
    m[3] = Vector4(transform.localPosition(), 1.0f);
    return m;
}

void SceneDrawList::Collect(const std::vector<GameObject*>& roots) {
    cameras.clear();
    meshes.clear();
    flats.clear();
    particles.clear();
    canvases.clear();
    order_ = 0;
    for (const GameObject* root : roots) {
        if (root && root->activeSelf() && !root->destroyed()) Visit(*root, Matrix4(1.0f));
    }
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
}

void SceneDrawList::Visit(const GameObject& object, const Matrix4& parent) {
    const Matrix4 model = parent * LocalMatrix(*object.transform());
    for (const auto& component : object.components()) {
        if (const auto* canvas = dynamic_cast<const Canvas*>(component.get())) {
            // The overlay draws this subtree itself (a disabled canvas hides it); the world
            // never sees it.
            if (canvas->enabled()) canvases.push_back({canvas, &object});
            return;
        }
    }
    for (const auto& component : object.components()) {
        if (!component->enabled()) continue;
        const Component* c = component.get();
        if (const auto* camera = dynamic_cast<const Camera*>(c)) {
            cameras.push_back(camera);
        } else if (const auto* mesh = dynamic_cast<const MeshRenderer*>(c)) {
            meshes.push_back({model, mesh->material ? mesh->material->mainColor() : Color::White(), mesh->mesh, mesh->edges});
        } else if (const auto* sprite = dynamic_cast<const SpriteRenderer*>(c)) {
            flats.push_back({model, sprite->color, sprite->sortingOrder, order_++, std::max(0.0f, sprite->softEdge)});
        } else if (const auto* effect = dynamic_cast<const ParticleSystem*>(c)) {
            if (!effect->particles().empty()) particles.push_back({effect, model, order_++});
        }
    }
    for (const Transform* child : object.transform()->children()) {
        const GameObject* go = child->gameObject();
        if (go && go->activeSelf() && !go->destroyed()) Visit(*go, model);
    }
}

bool SceneDrawList::DrawsWorld(const Camera* camera) const {
    if (camera->isMain) return true;
    for (const CanvasDraw& c : canvases) {
        if (c.canvas->worldCamera == camera) return false;
    }
    return true;
}

std::vector<CanvasDraw> SceneDrawList::CanvasesOf(const Camera* camera) const {
    std::vector<CanvasDraw> out;
    for (const CanvasDraw& c : canvases) {
        if (c.canvas->worldCamera == camera) out.push_back(c);
    }
    return out;
}

// A particle's fade: full strength for most of its life, gone at its end.
float ParticleFade(float age, float lifetime) {
    if (lifetime <= 0.0f) return 0.0f;
    const float t = std::clamp(age / lifetime, 0.0f, 1.0f);
    return 1.0f - t * t;
}

std::vector<FlatDraw> SceneDrawList::SortedFlats(const Camera& camera) const {
    std::vector<FlatDraw> out = flats;
    const Transform* eye = camera.transform();
    const Vector3 right = eye->right();
    const Vector3 up = eye->up();
    const Vector3 forward = eye->forward();
    for (const ParticleDraw& p : particles) {
        const float scale = glm::length(Vector3(p.model[0]));
        for (const ParticleSystem::Particle& particle : p.system->particles()) {
            const Vector3 centre = Vector3(p.model * Vector4(particle.position, 1.0f));
            const float s = particle.size * scale;
            FlatDraw d;
            d.model[0] = Vector4(right * s, 0.0f);
            d.model[1] = Vector4(up * s, 0.0f);
            d.model[2] = Vector4(forward, 0.0f);
            d.model[3] = Vector4(centre, 1.0f);
            d.color = particle.color;
            d.color.a *= ParticleFade(particle.age, particle.lifetime);
            d.order = p.order;
            out.push_back(d);
        }
    }
    const Vector3 eyePos = eye->position();
    std::vector<float> depth(out.size());
    std::vector<size_t> index(out.size());
    for (size_t i = 0; i < out.size(); ++i) {
        depth[i] = glm::dot(Vector3(out[i].model[3]) - eyePos, forward);
        if (!std::isfinite(depth[i])) depth[i] = 0.0f;  // a broken placement must not break the sort
        index[i] = i;
    }
    std::stable_sort(index.begin(), index.end(), [&](size_t a, size_t b) {
        if (out[a].sortingOrder != out[b].sortingOrder) return out[a].sortingOrder < out[b].sortingOrder;
        if (depth[a] != depth[b]) return depth[a] > depth[b];
        return out[a].order < out[b].order;
    });
    std::vector<FlatDraw> sorted;
    sorted.reserve(out.size());
    for (size_t i : index) sorted.push_back(out[i]);
    return sorted;
}

}  // namespace tumblo
