#pragma once
// One walk of the scene per frame, into plain lists the renderer batches: the cameras in
// drawing order, the lit meshes, the flat sprites, the world particle effects and the root
// canvases. Objects under a canvas belong to the overlay and never to the world lists.
#include <cstddef>
#include <vector>

#include "platform/Math.h"
#include "platform/Rendering.h"

namespace tumblo {

class Camera;
class Canvas;
class Component;
class GameObject;

// A component a frame was drawn from, with the kind of plain fields the drawing read of it
// (a label's text, an image's colour, a rectangle's anchors). The renderer reads them again
// at the next frame to tell, without walking the scene, whether it would look the same;
// what changes through the engine's calls is counted by engine::SceneRevision instead.
struct DrawnFrom {
    enum class Kind : uint8_t { Camera, Canvas, CanvasGroup, Rect, Graphic, Text, Sprite, Mesh };
    const Component* component = nullptr;
    Kind kind = Kind::Rect;
};

// Appends the values of those fields now, as words.
void AppendFieldValues(const DrawnFrom& from, std::vector<uint32_t>& out);

struct MeshDraw {
    Matrix4 model{1.0f};
    Color color;
    MeshKind mesh = MeshKind::Cube;
    bool edges = true;
};

struct FlatDraw {
    Matrix4 model{1.0f};  // maps the unit quad (x, y in -0.5..0.5) to the world
    Color color;
    int32_t sortingOrder = 0;
    size_t order = 0;     // hierarchy order, the last tie-breaker
    float softEdge = 0.0f;  // world units; 0: a hard edge
};

struct ParticleDraw {
    const ParticleSystem* system = nullptr;
    Matrix4 model{1.0f};
    size_t order = 0;
};

struct CanvasDraw {
    const Canvas* canvas = nullptr;
    const GameObject* object = nullptr;
};

// Translation, rotation and scale of a transform's local placement.
Matrix4 LocalMatrix(const Transform& transform);

// A particle's strength over its life: full for most of it, gone at its end.
float ParticleFade(float age, float lifetime);

class SceneDrawList {
public:
    void Collect(const std::vector<GameObject*>& roots);

    // Active, enabled cameras by increasing depth (ties: hierarchy order).
    std::vector<const Camera*> cameras;
    std::vector<MeshDraw> meshes;
    std::vector<FlatDraw> flats;
    std::vector<ParticleDraw> particles;
    std::vector<CanvasDraw> canvases;  // root canvases, hierarchy order
    // The components the world's lists were made from (the overlay's are UiDrawList's).
    std::vector<DrawnFrom> drawnFrom;

    // Whether a camera draws the world: the main camera does, and so does every camera
    // that no root canvas draws with.
    bool DrawsWorld(const Camera* camera) const;
    // The root canvases a camera draws (nullptr: those without a camera), in hierarchy order.
    std::vector<CanvasDraw> CanvasesOf(const Camera* camera) const;

    // Flat draws of one camera: the sprites plus its billboarded particles, in drawing
    // order (sorting order, then far to near, then hierarchy order).
    std::vector<FlatDraw> SortedFlats(const Camera& camera) const;

private:
    void Visit(const GameObject& object, const Matrix4& parent);
    size_t order_ = 0;
};

}  // namespace tumblo
