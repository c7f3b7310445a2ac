/*
 * Gives engine tests a quiet engine with a fixed seed and a component whose callbacks leave a
 * trace in one shared list. A test derives from EngineTest, lets the engine drive its probes, then
 * checks the order of events with StepsOf and IndexOf. The list outlives each test, so the fixture
 * empties it before the test body runs. A probe can also be told to throw from a chosen callback.
 */
#pragma once
// A headless engine on the test templates, and a component that records its steps.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Rendering.h"
#include "platform/Resources.h"

namespace tumblo::test {

// Every step of every probe, as "<object>.<Step>", in call order.
inline std::vector<std::string>& Steps() {
    static std::vector<std::string> steps;
    return steps;
}

class Probe : public Component {
public:
    TUMBLO_COMPONENT(Probe)

    // Template fields, one of each kind.
    bool flag = false;
    int32_t count = 0;
    float speed = 0.0f;
    std::string label;
    Vector2 size{0.0f};
    Vector3 offset{0.0f};
    Color tint;
    GameObject* target = nullptr;
    Transform* anchor = nullptr;
    std::vector<GameObject*> items;
    Material* material = nullptr;
    Probe* peer = nullptr;
    // Compared with the names given to Record, so a pause is made to throw with "Pause", not
    // "OnApplicationPause".
    std::string throwIn;  // the step that throws

    int updates = 0;

    void Fields(FieldVisitor& v) override {
        v.Field("flag", flag);
        v.Field("count", count);
        v.Field("speed", speed);
        v.Field("label", label);
        v.Field("size", size);
        v.Field("offset", offset);
        v.Field("tint", tint);
        v.Field("target", target);
        v.Field("anchor", anchor);
        v.Field("items", items);
        v.Field("material", material);
        v.Ref("peer", peer);
        v.Field("throwIn", throwIn);
    }

    void Awake() override { Record("Awake"); }
    void OnEnable() override { Record("OnEnable"); }
    void Start() override { Record("Start"); }
    void Update() override {
        // Counted before Record, which may throw, so a failing update counts too.
        ++updates;
        Record("Update");
    }
    void OnDisable() override { Record("OnDisable"); }
    void OnDestroy() override { Record("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Record(paused ? "Pause" : "Resume"); }

private:
    void Record(const std::string& step) {
        // Logged before the throw, so the failing step is in the list as well.
        Steps().push_back(gameObject()->name() + "." + step);
        if (throwIn == step) throw std::runtime_error("boom");
    }
};

// Steps of one kind only, in order.
inline std::vector<std::string> StepsOf(const std::string& step) {
    std::vector<std::string> out;
    for (const auto& s : Steps()) {
        // The dot before the suffix makes the match exact: "Enable" does not find "a.OnEnable".
        // The strict size test keeps the index of that dot from wrapping below zero.
        if (s.size() > step.size() && s.compare(s.size() - step.size(), step.size(), step) == 0 &&
            s[s.size() - step.size() - 1] == '.') {
            out.push_back(s);
        }
    }
    return out;
}

// Finds the first match only. A missing step fails the test but returns the list size, which
// compares as later than every real step.
inline size_t IndexOf(const std::string& step) {
    const auto& s = Steps();
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == step) return i;
    }
    ADD_FAILURE() << "no step " << step;
    return s.size();
}

class EngineTest : public ::testing::Test {
protected:
    // The engine member is built before this body runs; clearing comes last, so the test starts
    // with an empty list.
    EngineTest() : engine_(Options()) {
        ComponentRegistry::Register<Probe>();
        Resources::SetRoot(TUMBLO_TEST_DIR "/engine/assets");
        Steps().clear();
    }

    static EngineOptions Options() {
        EngineOptions o;
        o.quietLog = true;
        o.seed = 7;
        return o;
    }

    Engine engine_;
};

}  // namespace tumblo::test
