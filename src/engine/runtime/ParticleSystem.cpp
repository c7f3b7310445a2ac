/*
 * Simulates a one-shot burst of particles on the CPU. Play fills particles_ with randomised
 * velocity, size, lifetime and colour, and Update then ages and moves them until they expire.
 * Randomness comes from seed_, which advances with each draw. Changes to the particle list are
 * reported through engine::SceneChanged.
 */
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/EngineModules.h"
#include "platform/Rendering.h"
#include "platform/Time.h"

namespace tumblo {
namespace {

// xorshift32: the same burst on every run, so headless runs and screenshots repeat.
float NextUnit(uint32_t& state) {
    // A state of 0 would stay 0 through all three shifts, so the seed must be non-zero.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    // Keeping the top 24 bits fits a float's precision exactly, so the result lies in [0, 1) and
    // never rounds up to 1.
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
}

}  // namespace

void ParticleSystem::Awake() {
    if (playOnAwake) Play();
}

// One burst at Play, spread over a circle in the local x-y plane.
void ParticleSystem::Play() {
    // A replay drops the particles still in flight but leaves seed_ where it was, so a second Play
    // gives a different burst from the first.
    particles_.clear();
    playing_ = true;
    elapsed_ = 0.0f;
    emitted_ = 0;
    for (int32_t i = 0; i < burstCount; ++i) {
        Particle p;
        const float angle = NextUnit(seed_) * glm::two_pi<float>();
        // Pace runs from 40% to just under 100% of speed: with speed 10, a draw of 0.5 gives 10 *
        // (0.4 + 0.3) = 7.
        const float pace = speed * (0.4f + 0.6f * NextUnit(seed_));
        p.velocity = Vector3(std::cos(angle) * pace, std::sin(angle) * pace, 0.0f);
        p.size = size * (0.6f + 0.4f * NextUnit(seed_));
        p.lifetime = lifetime * (0.7f + 0.3f * NextUnit(seed_));
        if (!colors.empty()) {
            // With 3 colours a draw of 0.5 gives 1.5, cut to index 1. The bound on the next line
            // covers a float product that rounds up to the size itself.
            const auto pick = static_cast<size_t>(NextUnit(seed_) * static_cast<float>(colors.size()));
            p.color = colors[pick < colors.size() ? pick : colors.size() - 1];
        } else {
            p.color = Color::White();
        }
        particles_.push_back(p);
        ++emitted_;
    }
    engine::SceneChanged();
}

void ParticleSystem::Stop() {
    playing_ = false;
    // This must come before the clear, since the test needs to know whether there was anything to
    // remove.
    if (!particles_.empty()) engine::SceneChanged();
    particles_.clear();
}

void ParticleSystem::Update() {
    if (!playing_) return;
    const float dt = Time::deltaTime();
    elapsed_ += dt;
    if (!particles_.empty()) engine::SceneChanged();  // they move, or the last ones go
    for (Particle& p : particles_) {
        p.age += dt;
        // Velocity is updated before position, so this frame's gravity already counts in this
        // frame's move.
        p.velocity.y += gravity * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    // Both conditions are needed: particles that outlive duration keep the system updating until
    // the last one expires.
    if (elapsed_ >= duration && particles_.empty()) playing_ = false;
}

void ParticleSystem::Fields(FieldVisitor& v) {
    v.Field("burstCount", burstCount);
    v.Field("duration", duration);
    v.Field("lifetime", lifetime);
    v.Field("speed", speed);
    v.Field("size", size);
    v.Field("gravity", gravity);
    v.Field("playOnAwake", playOnAwake);
}

}  // namespace tumblo
