// The frame loop on simulated time: integer microseconds, fixed steps, step order.
#include "EngineFixture.h"
#include "platform/Time.h"
#include "platform/Tween.h"

namespace tumblo::test {
namespace {

using Frames = EngineTest;
using ::testing::ElementsAre;

// Drives the engine with hand-fed frame lengths and checks the clock, the order of callbacks and a
// particle burst. A probe component writes each callback into a string list owned by the test,
// which is then compared whole. The list pointer must be set between AddComponent and the first
// frame, since Start already writes through it.
class Order : public Component {
public:
    TUMBLO_COMPONENT(Order)
    std::vector<std::string>* log = nullptr;
    int fixedSteps = 0;
    void Start() override { log->push_back("Start"); }
    void FixedUpdate() override {
        ++fixedSteps;
        log->push_back("FixedUpdate " + std::to_string(Time::deltaTime()));
    }
    void Update() override {
        log->push_back("Update");
        // A zero delay still fires within the same frame, after Update, so "Delayed" ends the
        // expected list.
        Tweens::DelayedCall(0.0f, [this] { log->push_back("Delayed"); });
    }
    void OnDestroy() override { log->push_back("OnDestroy"); }
};

TEST_F(Frames, AtFiftyFramesASecondAFrameIsExactly20000Microseconds) {
    EXPECT_EQ(Application::targetFrameRate(), 60);
    // 1000000 / 60 is 16666.67, cut to whole microseconds.
    EXPECT_EQ(engine_.simulatedFrameMicros(), 16666);
    Application::SetTargetFrameRate(50);
    EXPECT_EQ(engine_.simulatedFrameMicros(), 20000);
    engine_.StepFrames(3);
    EXPECT_EQ(Time::timeMicros(), 60000);
    EXPECT_EQ(Time::frameCount(), 3);
    EXPECT_EQ(Time::deltaTime(), 0.02f);
    // One second is 50 frames of 20000: 60000 + 1000000 microseconds, 3 + 50 frames.
    engine_.StepSeconds(1.0);
    EXPECT_EQ(Time::timeMicros(), 1060000);
    EXPECT_EQ(Time::frameCount(), 53);
}

TEST_F(Frames, StepsRunInFrameOrderAndFixedStepsFollowTheClock) {
    std::vector<std::string> log;
    GameObject* object = GameObject::Create("Ordered");
    auto* order = object->AddComponent<Order>();
    order->log = &log;

    engine_.Frame(20000);
    // Destruction waits for a later frame, so the list checked next holds no "OnDestroy".
    GameObject::Destroy(object);
    EXPECT_THAT(log, ElementsAre("Start", "FixedUpdate 0.020000", "Update", "Delayed"));

    log.clear();
    object = GameObject::Create("Again");
    order = object->AddComponent<Order>();
    order->log = &log;
    engine_.Frame(10000);
    EXPECT_EQ(order->fixedSteps, 0) << "half a step is carried over";
    engine_.Frame(10000);
    EXPECT_EQ(order->fixedSteps, 1);
    // 1000000 microseconds would hold 50 steps of 20000; five run, taking the count from 1 to 6.
    engine_.Frame(1000000);
    EXPECT_EQ(order->fixedSteps, 6) << "a long frame runs at most five fixed steps";
    engine_.Frame(20000);
    EXPECT_EQ(order->fixedSteps, 7) << "and drops the rest";

    GameObject::Destroy(object);
    log.clear();
    engine_.Frame(20000);
    EXPECT_THAT(log, ElementsAre("OnDestroy"));
}

TEST_F(Frames, AParticleBurstIsRepeatableAndDiesOut) {
    auto burst = [&] {
        auto* effect = GameObject::Create("Effect")->AddComponent<ParticleSystem>();
        effect->burstCount = 20;
        effect->lifetime = 0.5f;
        effect->duration = 0.5f;
        effect->Play();
        engine_.StepFrames(3);
        return effect;
    };
    ParticleSystem* one = burst();
    // Making the second burst also steps the first, which is then six frames old, about 0.1 s,
    // well inside its 0.5 s lifetime.
    ParticleSystem* two = burst();
    ASSERT_EQ(one->particles().size(), 20u);
    EXPECT_TRUE(one->isPlaying());
    const ParticleSystem::Particle& p = one->particles()[3];
    EXPECT_NE(p.position, Vector3(0.0f)) << "particles move";
    ASSERT_EQ(two->particles().size(), 20u);
    for (size_t i = 0; i < 20; ++i) {
        EXPECT_EQ(one->particles()[i].lifetime, two->particles()[i].lifetime) << "the same burst every time";
    }
    engine_.StepSeconds(1.0);
    EXPECT_TRUE(one->particles().empty());
    EXPECT_FALSE(one->isPlaying());
    two->Stop();
    EXPECT_TRUE(two->particles().empty());
}

}  // namespace
}  // namespace tumblo::test
