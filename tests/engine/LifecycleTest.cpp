// Lifecycle order on a template load, activation and enabling, destruction, and that a
// throwing step costs only itself.
#include <algorithm>
#include <fstream>
#include <sstream>

#include "EngineFixture.h"
#include "engine/EngineModules.h"
#include "platform/Device.h"
#include "platform/Tween.h"
#include "platform/UI.h"

namespace tumblo::test {
namespace {

using Lifecycle = EngineTest;
using ::testing::ElementsAre;

// The whole file is read afresh on each call, so a test sees the lines logged so far. If the log
// cannot be opened the result is an empty string, and the searches for a message then fail with
// npos.
std::string LogText() {
    std::ifstream in(FileSystem::DataPath() + "/log.txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(Lifecycle, TemplateLoadWakesEverythingBeforeEnablingAndStartsOnTheFirstFrame) {
    GameObject* scene = engine_.LoadScene("Scenes\\Lifecycle");
    ASSERT_NE(scene, nullptr);
    // The inactive branch does not wake; every Awake comes before every OnEnable.
    EXPECT_THAT(Steps(), ElementsAre("Scene.Awake", "A.Awake", "A.Awake", "B.Awake", "Scene.OnEnable", "A.OnEnable",
                                     "A.OnEnable", "B.OnEnable"));
    // Steps() hands out the shared record itself, so clearing it leaves the next check with just
    // what the following frame adds.
    Steps().clear();
    engine_.StepFrames(1);
    // Every Start comes before the first Update, both in tree order. A appears twice because it
    // carries two probes.
    EXPECT_THAT(Steps(), ElementsAre("Scene.Start", "A.Start", "A.Start", "B.Start", "Scene.Update", "A.Update",
                                     "A.Update", "B.Update"));
}

TEST_F(Lifecycle, TemplateSetsFieldsReferencesMaterialsAndPlacement) {
    GameObject* scene = engine_.LoadScene("Scenes\\Lifecycle");
    GameObject* a = scene->transform()->Find("A")->gameObject();
    GameObject* b = scene->transform()->Find("B")->gameObject();
    auto* probe = b->GetComponent<Probe>();
    EXPECT_TRUE(probe->flag);
    EXPECT_EQ(probe->count, 3);
    EXPECT_FLOAT_EQ(probe->speed, 1.5f);
    EXPECT_EQ(probe->label, "bee");
    EXPECT_EQ(probe->size, Vector2(4, 5));
    EXPECT_EQ(probe->offset, Vector3(1, 2, 3));
    EXPECT_EQ(probe->tint, Color(1.0f, 0.0f, 0.0f, 128.0f / 255.0f));
    // The path leads through the inactive branch: a lookup and a template reference both reach
    // objects that have not woken.
    EXPECT_EQ(probe->target, scene->transform()->Find("Hidden/HiddenChild")->gameObject());
    EXPECT_EQ(probe->anchor, scene->transform());
    // An entry that names nothing keeps its place as null, so the list still has three items and
    // the indices of the others do not shift.
    EXPECT_THAT(probe->items, ElementsAre(a, scene, nullptr));
    // A component reference names the object; a component created after the referring one
    // (A's probe is built before B's fields are read, whatever the order) is found.
    EXPECT_EQ(probe->peer, a->GetComponent<Probe>());
    ASSERT_NE(probe->material, nullptr);
    // Pointers are compared here, not colours: the field, the lookup by name and B's renderer must
    // all share one Material object.
    EXPECT_EQ(probe->material, Material::Find("TestPaint"));
    EXPECT_EQ(probe->material->mainColor(), Color(1.0f, 128.0f / 255.0f, 0.0f, 1.0f));
    auto* mesh = b->GetComponent<MeshRenderer>();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->material, probe->material);
    EXPECT_EQ(mesh->sortingOrder, 2);
    EXPECT_EQ(a->transform()->localPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(a->transform()->localEulerAngles(), Vector3(0, 90, 0));
    EXPECT_EQ(a->transform()->localScale(), Vector3(2, 2, 2));
    EXPECT_EQ(a->GetComponents<Probe>()[1]->label, "second");
}

TEST_F(Lifecycle, ActivationRunsDeferredAwakeAndDisablesDownTheTree) {
    GameObject* scene = engine_.LoadScene("Scenes\\Lifecycle");
    GameObject* hidden = scene->transform()->Find("Hidden")->gameObject();
    // This frame gets the Starts of Scene, A and B out of the way, so the Start check further down
    // can list the hidden branch alone.
    engine_.StepFrames(1);
    Steps().clear();

    hidden->SetActive(true);
    // All of this happens inside SetActive, with no frame stepped. The child wakes along with its
    // parent without a call of its own, and the whole branch wakes before any of it is enabled.
    EXPECT_THAT(Steps(), ElementsAre("Hidden.Awake", "HiddenChild.Awake", "Hidden.OnEnable", "HiddenChild.OnEnable"));
    Steps().clear();
    engine_.StepFrames(1);
    // The same frame also records Updates, hence the filter by step name.
    EXPECT_EQ(StepsOf("Start"), (std::vector<std::string>{"Hidden.Start", "HiddenChild.Start"}));

    Steps().clear();
    scene->SetActive(false);
    EXPECT_THAT(Steps(), ElementsAre("Scene.OnDisable", "A.OnDisable", "A.OnDisable", "Hidden.OnDisable",
                                     "HiddenChild.OnDisable", "B.OnDisable"));
    Steps().clear();
    engine_.StepFrames(2);
    EXPECT_TRUE(Steps().empty()) << "nothing runs under an inactive root";

    scene->SetActive(true);
    EXPECT_EQ(StepsOf("Awake").size(), 0u);
    // Six is one probe each on Scene, Hidden, HiddenChild and B, plus the two on A. The hidden
    // branch counts now because it was activated above.
    EXPECT_EQ(StepsOf("OnEnable").size(), 6u);
    EXPECT_EQ(StepsOf("Start").size(), 0u) << "Start runs once";
}

TEST_F(Lifecycle, ReparentingUnderAnInactiveObjectDisables) {
    GameObject* scene = engine_.LoadScene("Scenes\\Lifecycle");
    Transform* hidden = scene->transform()->Find("Hidden");
    Transform* a = scene->transform()->Find("A");
    Steps().clear();
    // The switch follows from the new parent's state during SetParent itself. A's own active flag
    // is not touched, which is why moving it back is enough to enable it again, without a second
    // Awake.
    a->SetParent(hidden);
    EXPECT_THAT(Steps(), ElementsAre("A.OnDisable", "A.OnDisable"));
    Steps().clear();
    a->SetParent(scene->transform());
    EXPECT_THAT(Steps(), ElementsAre("A.OnEnable", "A.OnEnable"));
}

TEST_F(Lifecycle, EnabledSwitchTogglesTheEnableStepsAndTheFrameSteps) {
    GameObject* object = GameObject::Create("Solo");
    auto* probe = object->AddComponent<Probe>();
    EXPECT_THAT(Steps(), ElementsAre("Solo.Awake", "Solo.OnEnable"));
    Steps().clear();

    probe->SetEnabled(false);
    // The repeated call changes nothing, so the list below holds a single OnDisable.
    probe->SetEnabled(false);
    EXPECT_THAT(Steps(), ElementsAre("Solo.OnDisable"));
    engine_.StepFrames(2);
    EXPECT_EQ(probe->updates, 0);
    EXPECT_EQ(StepsOf("Start").size(), 0u) << "a disabled component does not start";

    Steps().clear();
    probe->SetEnabled(true);
    engine_.StepFrames(1);
    // The Start missed while disabled is put off, not lost: it runs in the first frame after
    // enabling, ahead of that frame's Update.
    EXPECT_THAT(Steps(), ElementsAre("Solo.OnEnable", "Solo.Start", "Solo.Update"));

    // A component disabled before its object ever woke still wakes with the object.
    GameObject* later = GameObject::Create("Later");
    // The object must be inactive before the probe is added, since adding one to an active object
    // wakes it at once, as with Solo above.
    later->SetActive(false);
    auto* sleeper = later->AddComponent<Probe>();
    sleeper->SetEnabled(false);
    Steps().clear();
    later->SetActive(true);
    // The component's own switch holds back OnEnable but not Awake.
    EXPECT_THAT(Steps(), ElementsAre("Later.Awake"));
}

// Spawns a probed object from its first frame step.
class Spawner : public Component {
public:
    TUMBLO_COMPONENT(Spawner)
    void Update() override {
        // Without this guard the second frame would spawn another object, and its steps would turn
        // up in the second list of the test below.
        if (done_) return;
        done_ = true;
        GameObject::Create("Spawned")->AddComponent<Probe>();
    }

private:
    bool done_ = false;
};

TEST_F(Lifecycle, AComponentAddedDuringAFrameStartsAtTheNextFrameBeforeItsFirstUpdate) {
    GameObject::Create("Spawner")->AddComponent<Spawner>();
    GameObject::Create("Early")->AddComponent<Probe>();
    engine_.StepFrames(1);
    // The spawner runs first: the new probe wakes at once but waits for the next frame.
    EXPECT_THAT(Steps(), ElementsAre("Early.Awake", "Early.OnEnable", "Early.Start", "Spawned.Awake",
                                     "Spawned.OnEnable", "Early.Update"));
    Steps().clear();
    engine_.StepFrames(1);
    // Spawned.Start precedes even Early.Update, because the starts of a frame are finished before
    // its updates begin.
    EXPECT_THAT(Steps(), ElementsAre("Spawned.Start", "Early.Update", "Spawned.Update"));
}

TEST_F(Lifecycle, DestroyDisablesAtOnceAndFreesAtTheEndOfTheFrame) {
    GameObject* scene = engine_.LoadScene("Scenes\\Lifecycle");
    engine_.StepFrames(1);
    Transform* a = scene->transform()->Find("A");
    // Ten seconds is far longer than the test steps, so the tween can end early only through the
    // Destroy below.
    Tweens::LocalMove(a, Vector3(5, 5, 5), 10.0f);
    ASSERT_EQ(Tweens::ActiveCount(), 1);
    Steps().clear();

    GameObject::Destroy(a->gameObject());
    // Destroying twice is deliberate: the second call must add no further OnDisable.
    GameObject::Destroy(a->gameObject());
    EXPECT_THAT(Steps(), ElementsAre("A.OnDisable", "A.OnDisable"));
    EXPECT_EQ(Tweens::ActiveCount(), 0) << "a destroyed object's tweens end with it";
    EXPECT_TRUE(a->gameObject()->destroyed());
    EXPECT_FALSE(a->gameObject()->activeInHierarchy());
    EXPECT_EQ(scene->transform()->Find("A"), a) << "still in the tree until the frame ends";

    Steps().clear();
    // The object goes away within this step, so the checks after it look A up by path and no
    // longer use the pointer.
    engine_.StepFrames(1);
    EXPECT_EQ(std::count(Steps().begin(), Steps().end(), "A.Update"), 0);
    EXPECT_EQ(std::count(Steps().begin(), Steps().end(), "A.OnDestroy"), 2);
    // The last entry being OnDestroy shows that the objects still alive had their updates first.
    EXPECT_EQ(Steps().back(), "A.OnDestroy");
    EXPECT_EQ(scene->transform()->Find("A"), nullptr);
    EXPECT_EQ(scene->transform()->childCount(), 2);

    // Never-woken components get no OnDestroy, and their tweens still end with them.
    Steps().clear();
    GameObject* hidden = scene->transform()->Find("Hidden")->gameObject();
    Tweens::Fade(hidden->AddComponent<CanvasGroup>(), 0.0f, 10.0f);
    GameObject::Destroy(hidden);
    engine_.StepFrames(1);
    EXPECT_EQ(StepsOf("OnDestroy").size(), 0u);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(Lifecycle, AChildMovedOutOfADestroyedTreeBeforeTheFrameEndsLivesOn) {
    GameObject* scene = engine_.LoadScene("Scenes\\Lifecycle");
    GameObject* a = scene->transform()->Find("A")->gameObject();
    GameObject::Destroy(scene);
    // A is cut loose after the Destroy but before the end of the frame, when the tree under Scene
    // is freed. As a root of its own it is active again.
    a->transform()->SetParent(nullptr);
    Steps().clear();
    engine_.StepFrames(1);
    // Hidden and HiddenChild are freed too but never woke, so they leave no step here.
    EXPECT_EQ(StepsOf("OnDestroy"), (std::vector<std::string>{"Scene.OnDestroy", "B.OnDestroy"}));
    EXPECT_FALSE(a->destroyed());
    EXPECT_TRUE(a->activeInHierarchy());
    EXPECT_EQ(engine::SceneRoots(), std::vector<GameObject*>{a});
    // The rescued probe misses the Update of the frame that frees its old tree and gets its first
    // one in the next.
    EXPECT_EQ(a->GetComponent<Probe>()->updates, 0);
    engine_.StepFrames(1);
    EXPECT_EQ(a->GetComponent<Probe>()->updates, 1);
}

TEST_F(Lifecycle, ApplicationPauseReachesEveryEnabledComponentOnceAChange) {
    GameObject* scene = engine_.LoadScene("Scenes\\Lifecycle");
    ASSERT_NE(scene, nullptr);
    engine_.StepFrames(1);
    Steps().clear();
    // The pause is delivered during the call, without waiting for a frame.
    engine_.SetApplicationPaused(true);
    engine_.SetApplicationPaused(true);  // hidden twice is one pause
    // The inactive branch hears nothing, as it hears no frame either.
    EXPECT_THAT(Steps(), ElementsAre("Scene.Pause", "A.Pause", "A.Pause", "B.Pause"));
    EXPECT_TRUE(engine_.applicationPaused());
    Steps().clear();
    engine_.SetApplicationPaused(false);
    EXPECT_THAT(Steps(), ElementsAre("Scene.Resume", "A.Resume", "A.Resume", "B.Resume"));
}

TEST_F(Lifecycle, AThrowingStepIsLoggedWithTypeAndPathAndTheRestGoesOn) {
    GameObject* scene = engine_.LoadScene("Scenes\\Lifecycle");
    GameObject* a = scene->transform()->Find("A")->gameObject();
    // This is the first of A's two probes. The second stays sound and serves to show that the
    // error does not spread within the object.
    auto* thrower = a->GetComponent<Probe>();
    thrower->throwIn = "Update";
    bool delayedRan = false;
    Tweens::DelayedCall(0.0f, [&] { delayedRan = true; });
    // The count is a running total, so the checks compare against its value here rather than
    // against zero.
    const int before = Log::ErrorCount();

    engine_.StepFrames(1);
    EXPECT_EQ(Log::ErrorCount(), before + 1);
    EXPECT_NE(LogText().find("error: Probe on /Scene/A in Update: boom"), std::string::npos) << LogText();
    EXPECT_EQ(a->GetComponents<Probe>()[1]->updates, 1) << "the next component on the same object still updates";
    EXPECT_EQ(scene->transform()->Find("B")->gameObject()->GetComponent<Probe>()->updates, 1);
    EXPECT_TRUE(delayedRan) << "the frame goes on past the error";

    engine_.StepFrames(1);
    EXPECT_EQ(Log::ErrorCount(), before + 2);
    // The count rises although both updates threw, so the probe counts the call before it throws.
    EXPECT_EQ(thrower->updates, 2) << "a component that threw is called again next frame";
}

TEST_F(Lifecycle, AThrowingAwakeStillLetsTheTemplateFinish) {
    GameObject* object = GameObject::Create("Host");
    // An active object would run Awake inside AddComponent, before throwIn could be set.
    object->SetActive(false);
    auto* probe = object->AddComponent<Probe>();
    probe->throwIn = "Awake";
    const int before = Log::ErrorCount();
    object->SetActive(true);
    EXPECT_EQ(Log::ErrorCount(), before + 1);
    // A failed Awake is not repeated and does not keep the component from being enabled.
    EXPECT_THAT(Steps(), ElementsAre("Host.Awake", "Host.OnEnable"));
    EXPECT_NE(LogText().find("Probe on /Host in Awake: boom"), std::string::npos);
}

}  // namespace
}  // namespace tumblo::test
