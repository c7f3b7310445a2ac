// The animation registry and its shortcuts, and the block's bump and stretch on
// simulated time.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "anim/AnimationExtend.h"
#include "anim/AnimationMgr.h"
#include "anim/CollideAnimation.h"
#include "anim/RushAnimation.h"
#include "board/Register.h"
#include "engine/Engine.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "support/ExpectVec.h"

namespace tumblo::test {
namespace {

// Runs logging probes and the two real animations through the AnimationExtend shortcuts and the
// AnimationMgr registry. Each test first builds a Stage, which starts an engine and empties the
// shared call log. Probes append to that log, and the registry tests compare it whole, so an
// extra, missing or reordered call fails them. The bump and stretch tests instead move time with
// Frame, in microseconds, and compare scales at chosen moments.
constexpr float kEps = 1e-4f;

// One log for all probes, so the order of calls between different animations can be checked too.
std::vector<std::string> calls;

// Writes each call it gets as "<name>.<call>"; may be told to throw from Update.
class Probe : public AnimationBase {
public:
    // The id is what the registry looks up, while the name only labels log entries. Two probes can
    // thus share an id and still be told apart.
    Probe(std::string id, std::string name) : name_(std::move(name)) { SetAnimationID(id); }
    // The base call comes first so that State() changes as it does for a real animation; the tests
    // read both the state and the log.
    void Play() override { AnimationBase::Play(); Note("Play"); }
    void Stop() override { AnimationBase::Stop(); Note("Stop"); }
    void Kill() override { AnimationBase::Kill(); Note("Kill"); }
    // Logs before throwing, so the failing call itself still shows in the log.
    void Update() override {
        Note("Update");
        if (throwOnUpdate) throw std::runtime_error("probe failed");
    }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    bool throwOnUpdate = false;

private:
    void Note(const char* call) { calls.push_back(name_ + "." + call); }
    std::string name_;
};

// Tests declare it before their animations, so the engine is destroyed after the local shared
// pointers to them.
struct Stage {
    Stage() {
        EngineOptions options;
        options.quietLog = true;
        engine = std::make_unique<Engine>(options);
        RegisterEngineComponents();
        RegisterBoardComponents();
        // The log is global and would otherwise still hold entries from an earlier test.
        calls.clear();
    }
    GameObject* WithRegistry(const char* name) {
        GameObject* obj = GameObject::Create(name);
        obj->AddComponent<AnimationMgr>();
        return obj;
    }
    std::unique_ptr<Engine> engine;
};

TEST(AnimationMgr, RegistrationAndControlByIdentifier) {
    Stage stage;
    GameObject* obj = stage.WithRegistry("Obj");
    auto first = std::make_shared<Probe>("Bump", "first");
    auto second = std::make_shared<Probe>("Bump", "second");
    // Both probes carry the id "Bump": the first one registered keeps it, and the duplicate and
    // the null are skipped without an error.
    AnimationMgr* mgr = AnimationExtend::AddAni(obj, {first, second, nullptr});
    ASSERT_EQ(mgr, obj->GetComponent<AnimationMgr>());
    ASSERT_EQ(mgr->Anis.size(), 1u);
    EXPECT_EQ(mgr->Find("Bump"), first.get());

    // Identifiers are case-sensitive and unknown ones are ignored. Of these three only "Bump"
    // plays, and the registry is returned all the same.
    EXPECT_EQ(AnimationExtend::PlayAni(obj, {"Bump", "bump", "Nothing"}), mgr);
    EXPECT_EQ(AnimationExtend::StopAni(obj, {"Bump"}), mgr);
    EXPECT_EQ(AnimationExtend::KillAni(obj, {"Bump"}), mgr);
    EXPECT_EQ(calls, (std::vector<std::string>{"first.Play", "first.Stop", "first.Kill"}));
    EXPECT_EQ(first->State(), AniState::Killed);
    // The rejected duplicate was never reached by any of the calls, so it is still in its initial
    // state.
    EXPECT_EQ(second->State(), AniState::Waiting);

    calls.clear();
    EXPECT_EQ(AnimationExtend::PlayAni(obj, {}), mgr);
    EXPECT_TRUE(calls.empty());

    // No object, or an object without a registry: nothing is created, registered or played.
    GameObject* bare = GameObject::Create("Bare");
    EXPECT_EQ(AnimationExtend::AddAni(bare, {second}), nullptr);
    EXPECT_EQ(AnimationExtend::PlayAni(bare, {"Bump"}), nullptr);
    EXPECT_EQ(AnimationExtend::AddAni(nullptr, {second}), nullptr);
    EXPECT_EQ(AnimationExtend::KillAni(nullptr, {"Bump"}), nullptr);
    EXPECT_EQ(bare->GetComponent<AnimationMgr>(), nullptr);
    EXPECT_TRUE(calls.empty());
}

// Engine events reach every animation in registration order, once per registry that
// holds it; a failing animation ends that pass and the failure is not swallowed.
TEST(AnimationMgr, ForwardsEngineEventsInRegistrationOrder) {
    Stage stage;
    GameObject* a = stage.WithRegistry("A");
    GameObject* b = stage.WithRegistry("B");
    auto shared = std::make_shared<Probe>("Shared", "shared");
    auto late = std::make_shared<Probe>("Late", "late");
    // The same probe sits in two registries, so one frame updates it twice: shared and late from
    // A, then shared from B.
    AnimationExtend::AddAni(a, {shared, late});
    AnimationExtend::AddAni(b, {shared});
    stage.engine->StepFrames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"shared.Update", "late.Update", "shared.Update"}));

    calls.clear();
    AnimationMgr* mgr = a->GetComponent<AnimationMgr>();
    // The single frame above logged no FixedUpdate, so the event is sent to the registry directly.
    mgr->FixedUpdate();
    EXPECT_EQ(calls, (std::vector<std::string>{"shared.FixedUpdate", "late.FixedUpdate"}));

    calls.clear();
    shared->throwOnUpdate = true;
    // Called directly so the exception arrives here. Late is registered after shared and must be
    // missing from the log.
    EXPECT_THROW(mgr->Update(), std::runtime_error);
    EXPECT_EQ(calls, (std::vector<std::string>{"shared.Update"}));
    shared->throwOnUpdate = false;

    calls.clear();
    a->SetActive(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"shared.OnDisable", "late.OnDisable"}));
    calls.clear();
    GameObject::Destroy(b);
    // The log is read only after a frame has followed Destroy. A is inactive by now, so nothing of
    // its own is added, and B's probe gets OnDisable before OnDestroy with no Update.
    stage.engine->StepFrames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"shared.OnDisable", "shared.OnDestroy"}));
}

// The landing's squash: x to 0.85 in 0.085 s and back in another 0.085 s on a horizontal
// hit, z on a vertical one, the other two bulging by kBulge meanwhile. It hits fast (more
// than half of the squash in the first half of its time) and springs back evenly.
TEST(CollideAnimation, BumpTimingPerAxis) {
    Stage stage;
    for (const MoveAniDir dir : {MoveAniDir::LeftOrRight, MoveAniDir::UpOrDown}) {
        GameObject* pivot = stage.WithRegistry("Pivot");
        const Vector3 rest(1.2f, 1.3f, 1.4f);
        pivot->transform()->SetLocalScale(rest);
        auto bump = std::make_shared<CollideAnimation>(pivot);
        AnimationExtend::AddAni(pivot, {bump});
        bump->SetAniDir(dir);
        AnimationExtend::PlayAni(pivot, {"CollideAnimation"});
        EXPECT_EQ(bump->State(), AniState::Playing);

        const bool x = dir == MoveAniDir::LeftOrRight;
        const float b = CollideAnimation::kBulge;
        const Vector3 squashed = x ? Vector3(0.85f, 1.3f * b, 1.4f * b) : Vector3(1.2f * b, 1.3f * b, 0.85f);
        const int axis = x ? 0 : 2;
        stage.engine->Frame(42500);
        const Vector3 half = pivot->transform()->localScale();
        EXPECT_LT(half[axis], (rest[axis] + 0.85f) * 0.5f) << "more than half squashed";
        EXPECT_GT(half[axis], 0.85f);
        EXPECT_GT(half.y, rest.y);
        stage.engine->Frame(42500);
        ExpectVec(pivot->transform()->localScale(), squashed);
        stage.engine->Frame(42500);
        ExpectVec(pivot->transform()->localScale(), (rest + squashed) * 0.5f);  // back evenly
        stage.engine->Frame(42500);
        ExpectVec(pivot->transform()->localScale(), rest);
        EXPECT_EQ(bump->State(), AniState::Playing);  // still, after the tweens ended

        // Playing again does nothing until it has been killed.
        AnimationExtend::PlayAni(pivot, {"CollideAnimation"});
        stage.engine->Frame(42500);
        ExpectVec(pivot->transform()->localScale(), rest);
        bump->Kill();
        AnimationExtend::PlayAni(pivot, {"CollideAnimation"});
        stage.engine->Frame(85000);
        ExpectVec(pivot->transform()->localScale(), squashed);
    }
}

TEST(CollideAnimation, StopResumesKillRestoresAndRetargetKeepsTheFirstScale) {
    Stage stage;
    GameObject* left = stage.WithRegistry("Left");
    GameObject* right = stage.WithRegistry("Right");
    right->transform()->SetLocalScale({2.0f, 2.0f, 2.0f});
    auto bump = std::make_shared<CollideAnimation>(left);
    AnimationExtend::AddAni(left, {bump});
    AnimationExtend::AddAni(right, {bump});

    // A stop before any play leaves nothing to resume: Play then starts nothing.
    bump->Stop();
    bump->Play();
    EXPECT_EQ(bump->State(), AniState::Playing);
    stage.engine->Frame(85000);
    ExpectVec(left->transform()->localScale(), {1, 1, 1});

    bump->Kill();
    bump->Play();
    stage.engine->Frame(42500);
    bump->Stop();
    const float paused = left->transform()->localScale().x;
    EXPECT_LT(paused, 1.0f);
    EXPECT_GT(paused, 0.85f);
    stage.engine->Frame(100000);
    EXPECT_EQ(left->transform()->localScale().x, paused);
    bump->Play();
    stage.engine->Frame(42500);
    EXPECT_NEAR(left->transform()->localScale().x, 0.85f, kEps);
    bump->Kill();
    ExpectVec(left->transform()->localScale(), {1, 1, 1});

    // Aimed at another pivot it squashes from, and restores, the scale captured from the
    // first one.
    bump->ResetTarget(right);
    bump->Play();
    stage.engine->Frame(85000);
    const float b = CollideAnimation::kBulge;
    ExpectVec(right->transform()->localScale(), {0.85f, b, b});
    bump->Kill();
    ExpectVec(right->transform()->localScale(), {1, 1, 1});
}

// Hiding the object kills the animation through the registry, so the next Play starts
// afresh; the stretch restores the block even though it never played.
TEST(CollideAnimation, DisablingTheObjectKillsAndRestores) {
    Stage stage;
    GameObject* block = stage.WithRegistry("Block");
    auto rush = std::make_shared<RushAnimation>(block);
    auto bump = std::make_shared<CollideAnimation>(block);
    AnimationExtend::AddAni(block, {rush, bump});
    AnimationExtend::PlayAni(block, {"CollideAnimation"});
    stage.engine->Frame(42500);
    // Makes sure a squeeze is under way, since otherwise the restore check below would prove
    // nothing.
    ASSERT_LT(block->transform()->localScale().x, 1.0f);
    block->SetActive(false);
    EXPECT_EQ(bump->State(), AniState::Killed);
    EXPECT_EQ(rush->State(), AniState::Killed);
    ExpectVec(block->transform()->localScale(), {1, 1, 1});
    // Longer than the whole 0.17 s bump, so a surviving tween would have had time to change the
    // scale.
    stage.engine->Frame(200000);
    ExpectVec(block->transform()->localScale(), {1, 1, 1});  // no tween left behind

    block->SetActive(true);
    AnimationExtend::PlayAni(block, {"CollideAnimation"});
    stage.engine->Frame(85000);
    EXPECT_NEAR(block->transform()->localScale().x, 0.85f, kEps);
}

TEST(RushAnimation, StretchesAlongTheAxisAndStaysUntilKilled) {
    Stage stage;
    for (const MoveAniDir dir : {MoveAniDir::LeftOrRight, MoveAniDir::UpOrDown}) {
        GameObject* block = stage.WithRegistry("Block");
        // A y that differs from x and z shows that the stretch keeps the height and that Kill
        // brings back the captured scale, not a unit one.
        block->transform()->SetLocalScale({1.0f, 0.5f, 1.0f});
        auto rush = std::make_shared<RushAnimation>(block);
        AnimationExtend::AddAni(block, {rush});
        rush->SetAniDir(dir);
        AnimationExtend::PlayAni(block, {"RushAnimation"});
        stage.engine->Frame(100000);
        const Vector3 want = dir == MoveAniDir::LeftOrRight ? Vector3(1.15f, 0.5f, 0.85f) : Vector3(0.85f, 0.5f, 1.15f);
        ExpectVec(block->transform()->localScale(), want);
        // Unlike the bump, the stretch has no way back of its own: half a second later the scale
        // is the same, and Kill has to undo it.
        stage.engine->Frame(500000);
        ExpectVec(block->transform()->localScale(), want);
        rush->Kill();
        ExpectVec(block->transform()->localScale(), {1.0f, 0.5f, 1.0f});
    }
}

}  // namespace
}  // namespace tumblo::test
