// Cloning copies the subtree and its fields; references inside the subtree land on the copy.
#include "EngineFixture.h"
#include "platform/UI.h"

namespace tumblo::test {
namespace {

using Clone = EngineTest;
using ::testing::ElementsAre;

// The tests clone part of a loaded scene, or objects built by hand, and compare the copy with its
// source, using Probe components that hold references and log their lifecycle calls to a shared
// Steps list. That list must be cleared just before the action under test, or calls from loading
// and deactivating would be counted too. Between them they cover an active original, an inactive
// one and a clone that fails.
TEST_F(Clone, ReferencesInsideTheSubtreeAreRemappedAndOutsideOnesKept) {
    GameObject* outer = engine_.LoadScene("Scenes\\Clone");
    Transform* original = outer->transform()->Find("Original");
    GameObject* keep = outer->transform()->Find("Keep")->gameObject();
    // Two siblings share a name: the remap must follow position, not name.
    auto* source = original->gameObject()->GetComponent<Probe>();
    // The later of the two children of that name; a lookup by name could stop at the earlier one.
    Transform* secondTile = original->GetChild(2);
    source->anchor = secondTile;
    Steps().clear();

    GameObject* copy = GameObject::Instantiate(original->gameObject(), outer->transform());
    ASSERT_NE(copy, original->gameObject());
    EXPECT_EQ(copy->transform()->parent(), outer->transform());
    // Original and Keep hold indexes 0 and 1, so the copy is appended after them.
    EXPECT_EQ(copy->transform()->GetSiblingIndex(), 2);
    Transform* copyInner = copy->transform()->Find("Inner");
    ASSERT_NE(copyInner, nullptr);
    ASSERT_NE(copyInner, original->Find("Inner"));

    auto* probe = copy->GetComponent<Probe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_NE(probe, source);
    EXPECT_EQ(probe->label, "orig");
    EXPECT_EQ(probe->count, 9);
    EXPECT_EQ(probe->tint, Color(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(probe->target, copyInner->gameObject());
    EXPECT_EQ(probe->anchor, copy->transform()->GetChild(2));
    // One list mixes both kinds of reference: the root and Inner become their copies, while keep
    // lies outside the subtree and stays the same object.
    EXPECT_THAT(probe->items, ElementsAre(copy, copyInner->gameObject(), keep));
    EXPECT_EQ(probe->peer, copyInner->gameObject()->GetComponent<Probe>());
    // This reference points upward, from a child to the root, so the remap has to work against the
    // order of the hierarchy as well.
    EXPECT_EQ(copyInner->gameObject()->GetComponent<Probe>()->target, copy) << "a reference to the clone root";

    // Placement, names and active flags.
    EXPECT_EQ(copy->transform()->localPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(copy->transform()->localEulerAngles(), Vector3(10, 20, 30));
    EXPECT_EQ(copy->transform()->localScale(), Vector3(1, 2, 3));
    ASSERT_EQ(copy->transform()->childCount(), 4);
    // The two siblings differ in their active flag, so copies in swapped order would show here.
    EXPECT_FALSE(copy->transform()->GetChild(1)->gameObject()->activeSelf());
    EXPECT_TRUE(copy->transform()->GetChild(2)->gameObject()->activeSelf());
    EXPECT_EQ(copy->transform()->GetChild(2)->gameObject()->name(), "Tile");

    // The UI rectangle travels by its fields and is the copy's rectangle.
    Transform* panel = copy->transform()->Find("Panel");
    auto* rect = panel->gameObject()->GetComponent<RectTransform>();
    ASSERT_NE(rect, nullptr);
    // The transform's shortcut must lead to the copy's own component, not to the original's.
    EXPECT_EQ(panel->rectTransform(), rect);
    EXPECT_EQ(rect->anchoredPosition, Vector2(10, 20));
    EXPECT_EQ(rect->sizeDelta, Vector2(30, 40));

    // Built whole, then woken, then enabled.
    EXPECT_THAT(Steps(), ElementsAre("Original.Awake", "Inner.Awake", "Original.OnEnable", "Inner.OnEnable"));
    // The original is untouched.
    EXPECT_EQ(source->target, original->Find("Inner")->gameObject());
}

TEST_F(Clone, AnInactiveOriginalGivesAnInactiveCopyThatWakesWhenActivated) {
    GameObject* outer = engine_.LoadScene("Scenes\\Clone");
    GameObject* original = outer->transform()->Find("Original")->gameObject();
    original->SetActive(false);
    // Drops the calls logged by loading and by SetActive(false), so the list shows only what the
    // clone causes.
    Steps().clear();
    GameObject* copy = GameObject::Instantiate(original, nullptr);
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_TRUE(Steps().empty());
    copy->SetActive(true);
    // Two calls, one for the Probe on the root and one for the Probe on Inner: the wake-up that
    // was held back reaches the children too.
    EXPECT_EQ(StepsOf("Awake").size(), 2u);
}

// A component type that is declared but never registered here, which makes cloning it fail.
class Unlisted : public Component {
public:
    TUMBLO_COMPONENT(Unlisted)
};

TEST_F(Clone, AnUnregisteredComponentFailsTheCloneAndLeavesNothing) {
    GameObject* original = GameObject::Create("Thing");
    // The bad component sits on a child, so the clone fails below its root and a half-built copy
    // must not stay under the parent.
    GameObject::Create("Child", original->transform())->AddComponent<Unlisted>();
    GameObject* parent = GameObject::Create("Parent");
    EXPECT_THROW(GameObject::Instantiate(original, parent->transform()), std::runtime_error);
    EXPECT_EQ(parent->transform()->childCount(), 0);
}

}  // namespace
}  // namespace tumblo::test
