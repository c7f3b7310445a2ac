#pragma once
// What the renderer draws: meshes with shared materials, flat sprites, particle effects.
// The headless run keeps all of this as plain data.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

namespace tumblo {

// A material is shared by every renderer that names it: a colour set on it shows on all of
// them. Materials live for the whole run, by name.
class Material {
public:
    // The material of that name, created (white "_Color" and "_Diffuse") on first use.
    static Material* Get(const std::string& name);
    static Material* Find(const std::string& name);  // nullptr when never created

    const std::string& name() const { return name_; }
    void SetColor(const std::string& property, const Color& color);
    // White for a property never set.
    Color GetColor(const std::string& property) const;
    bool HasProperty(const std::string& property) const;
    // The colour the renderer uses: "_Diffuse" if set, else "_Color".
    Color mainColor() const;

    explicit Material(std::string name) : name_(std::move(name)) {}

private:
    std::string name_;
    std::map<std::string, Color> colors_;
};

class Renderer : public Component {
public:
    int32_t sortingOrder = 0;  // draw order among transparent and flat renderers
    void Fields(FieldVisitor& v) override;
};

enum class MeshKind : int32_t { Cube = 0, Quad = 1 };

// A lit unit mesh (cube of edge 1 centred on the pivot, or a unit quad in the x-y plane),
// coloured by its material.
class MeshRenderer : public Renderer {
public:
    TUMBLO_COMPONENT(MeshRenderer)
    MeshKind mesh = MeshKind::Cube;
    Material* material = nullptr;
    // Whether its faces show their edges (a dark rim, a bevel catching the light): off for
    // pieces that butt together into one solid, whose joints would show.
    bool edges = true;
    void Fields(FieldVisitor& v) override;
};

// A flat, unlit, unit-size sprite in the local x-y plane, centred on its pivot.
class SpriteRenderer : public Renderer {
public:
    TUMBLO_COMPONENT(SpriteRenderer)
    Color color = Color::White();
    // World units inside its edges over which the sprite fades in from nothing, its
    // corners rounded by as much: a soft shadow. 0: a hard edge.
    float softEdge = 0.0f;
    void Fields(FieldVisitor& v) override;
};

// A burst of coloured square particles, simulated on the engine clock. Under a canvas it
// is drawn in canvas units with the overlay; elsewhere in world units.
class ParticleSystem : public Component {
public:
    TUMBLO_COMPONENT(ParticleSystem)

    struct Particle {
        Vector3 position{0.0f};  // local to the effect's transform
        Vector3 velocity{0.0f};
        Color color;
        float size = 1.0f;
        float age = 0.0f;
        float lifetime = 1.0f;
    };

    void Play();
    void Stop();  // stops emitting and clears the particles
    bool isPlaying() const { return playing_; }
    const std::vector<Particle>& particles() const { return particles_; }

    // Settings (template fields).
    int32_t burstCount = 60;
    float duration = 1.5f;     // seconds of emission after Play
    float lifetime = 1.2f;
    float speed = 600.0f;      // units per second
    float size = 18.0f;
    float gravity = -900.0f;   // along local y, units per second squared
    bool playOnAwake = false;
    std::vector<Color> colors{Color(1.0f, 0.84f, 0.22f), Color(0.43f, 0.67f, 0.86f), Color(0.94f, 0.4f, 0.6f)};

    void Awake() override;
    void Update() override;
    void Fields(FieldVisitor& v) override;

private:
    bool playing_ = false;
    float elapsed_ = 0.0f;
    int32_t emitted_ = 0;
    uint32_t seed_ = 1;
    std::vector<Particle> particles_;
};

}  // namespace tumblo
