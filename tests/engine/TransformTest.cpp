// Placement math: Euler order, re-parenting, zero scales, sibling order.
#include <cmath>

#include "EngineFixture.h"
#include "engine/EngineModules.h"
#include "platform/UI.h"
#include "support/ExpectVec.h"

namespace tumblo::test {
namespace {

using Transforms = EngineTest;

// False for NaN as well as infinity, the two results a division by a zero scale can give.
bool AllFinite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

TEST(EulerAngles, ApplyZThenXThenYAsTheGameExpects) {
    struct Case {
        Vector3 euler;
        Vector3 input;
        Vector3 expected;
    };
    // Turns about one axis fix the signs, turns about two fix the order. For {90, 90, 0}, X first
    // takes forward to -y, which Y leaves alone; Y first would take it to +x, which X leaves
    // alone, giving {1, 0, 0}.
    const Case cases[] = {
        {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},    // yaw right: forward turns to +x
        {{90, 0, 0}, {0, 0, 1}, {0, -1, 0}},   // pitch down: forward turns to -y
        {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},    // roll: right turns to up
        {{90, 90, 0}, {0, 0, 1}, {0, -1, 0}},  // X before Y: forward goes down and stays down
        {{90, 90, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, 90, 90}, {1, 0, 0}, {0, 1, 0}},  // Z before Y: right goes up and stays up
        {{90, 0, 90}, {1, 0, 0}, {0, 0, 1}},  // Z before X: right goes up, then forward
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "euler " << c.euler.x << "," << c.euler.y << "," << c.euler.z);
        ExpectVec(EulerToQuaternion(c.euler) * c.input, c.expected);
    }
}

TEST(EulerAngles, ReadBackInZeroTo360AndSurviveGimbalLock) {
    // A rotation can be spelled in two ways: {100, 0, 0} is also {80, 180, 180}. These pitches lie
    // within 90 degrees of level (350 is -10), so the same triple is expected back.
    const Vector3 plain[] = {{10, 20, 30}, {350, 200, 5}, {0, 270, 0}, {45, 0, 180}, {0, 0, 0}};
    for (const Vector3& e : plain) {
        SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
        ExpectVec(QuaternionToEuler(EulerToQuaternion(e)), e, 1e-3f);
    }
    // At ±90 degrees of pitch only the rotation is kept, not the split between y and z.
    const Vector3 locked[] = {{90, 30, 0}, {270, 10, 40}, {90, 0, 25}};
    // At pitch 90 only y minus z counts: {90, 30, 0} and {90, 40, 10} are one rotation. At 270 it
    // is y plus z, so {270, 10, 40} equals {270, 50, 0}. Comparing angles could fail on a correct
    // answer.
    for (const Vector3& e : locked) {
        SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
        const Quaternion q = EulerToQuaternion(e);
        const Quaternion back = EulerToQuaternion(QuaternionToEuler(q));
        // q and -q are the same rotation, hence the absolute value. The dot is the cosine of half
        // the angle between the two, so 1e-4 allows about 1.6 degrees.
        EXPECT_NEAR(std::fabs(glm::dot(q, back)), 1.0f, 1e-4f);
    }
}

TEST_F(Transforms, SetParentKeepsTheWorldPlacementUnderARotatedScaledParent) {
    GameObject* parent = GameObject::Create("Parent");
    parent->transform()->SetLocalPosition({1, 2, 3});
    parent->transform()->SetLocalEulerAngles({0, 90, 0});
    parent->transform()->SetLocalScale({2, 2, 2});
    Transform* child = GameObject::Create("Child")->transform();
    child->SetLocalPosition({4, 2, 3});
    child->SetLocalEulerAngles({0, 30, 0});

    // The child lies {3, 0, 0} from the parent in the world. Undoing the 90 degree yaw makes that
    // {0, 0, 3}, and halving it for the scale gives {0, 0, 1.5}. The yaw becomes 30 - 90 = -60,
    // read back as 300, and the scale 1 / 2.
    child->SetParent(parent->transform(), true);
    ExpectVec(child->position(), {4, 2, 3});
    ExpectVec(child->localPosition(), {0, 0, 1.5f});
    ExpectVec(child->localEulerAngles(), {0, 300, 0}, 1e-3f);
    ExpectVec(child->localScale(), {0.5f, 0.5f, 0.5f});
    ExpectVec(child->lossyScale(), {1, 1, 1});
    ExpectVec(child->forward(), EulerToQuaternion({0, 30, 0}) * Vector3(0, 0, 1));
    ExpectVec(parent->transform()->InverseTransformPoint(child->position()), child->localPosition());
    ExpectVec(Vector3(parent->transform()->localToWorldMatrix() * Vector4(child->localPosition(), 1.0f)),
               child->position());

    // Without keeping the world placement the local one is kept.
    child->SetParent(nullptr, false);
    ExpectVec(child->position(), {0, 0, 1.5f});
    EXPECT_EQ(child->parent(), nullptr);
}

TEST_F(Transforms, AZeroScaleParentStaysFiniteEverywhere) {
    GameObject* flat = GameObject::Create("Flat");
    flat->transform()->SetLocalPosition({1, 1, 1});
    flat->transform()->SetLocalScale({0, 1, 1});
    Transform* child = GameObject::Create("Child")->transform();
    child->SetLocalPosition({5, 3, 2});
    child->SetLocalScale({2, 2, 2});

    child->SetParent(flat->transform(), true);
    EXPECT_TRUE(AllFinite(child->localPosition()));
    EXPECT_TRUE(AllFinite(child->localScale()));
    // The world offset is {4, 2, 1}. Its x cannot be divided by the zero scale and becomes 0, so
    // the child's world x goes from 5 to the parent's 1.
    ExpectVec(child->localPosition(), {0, 2, 1});
    ExpectVec(child->localScale(), {2, 2, 2});  // the zero axis keeps the child's own scale
    ExpectVec(child->position(), {1, 3, 2});

    flat->transform()->SetLocalScale({0, 0, 0});
    ExpectVec(flat->transform()->InverseTransformPoint({7, 8, 9}), {0, 0, 0});
    child->SetPosition({9, 9, 9});
    EXPECT_TRUE(AllFinite(child->localPosition()));
    ExpectVec(child->position(), {1, 1, 1});  // everything under a zero scale sits on the pivot
    // Normalising the axes of a zero-scaled matrix would divide 0 by 0, so a rotation taken from
    // there would not be finite.
    child->SetRotation(EulerToQuaternion({0, 45, 0}));
    EXPECT_TRUE(std::isfinite(child->localRotation().w));
}

TEST_F(Transforms, SiblingOrderOperations) {
    Transform* parent = GameObject::Create("P")->transform();
    Transform* a = GameObject::Create("a", parent)->transform();
    Transform* b = GameObject::Create("b", parent)->transform();
    Transform* c = GameObject::Create("c", parent)->transform();
    Transform* d = GameObject::Create("d", parent)->transform();
    auto order = [&] {
        std::string s;
        for (int i = 0; i < parent->childCount(); ++i) s += parent->GetChild(i)->gameObject()->name();
        return s;
    };
    EXPECT_EQ(order(), "abcd");
    c->SetSiblingIndex(0);
    EXPECT_EQ(order(), "cabd");
    a->SetAsLastSibling();
    EXPECT_EQ(order(), "cbda");
    // An index past the end means the last place here, while GetChild below throws for one outside
    // 0 to 3.
    c->SetSiblingIndex(99);
    EXPECT_EQ(order(), "bdac");
    a->SetAsFirstSibling();
    EXPECT_EQ(order(), "abdc");
    d->SetSiblingIndex(1);
    EXPECT_EQ(order(), "adbc");
    EXPECT_EQ(b->GetSiblingIndex(), 2);
    EXPECT_THROW(parent->GetChild(4), std::out_of_range);
    EXPECT_THROW(parent->GetChild(-1), std::out_of_range);

    GameObject::Create("e", b);
    EXPECT_EQ(parent->Find("b/e")->gameObject()->name(), "e");
    EXPECT_EQ(parent->Find("b/x"), nullptr);
    // The new parent is a grandchild of the object being moved, so accepting it would close a loop
    // in the tree.
    EXPECT_THROW(parent->SetParent(b->GetChild(0)), std::invalid_argument);

    // The scene root keeps its order too.
    Transform* q = GameObject::Create("Q")->transform();
    q->SetAsFirstSibling();
    EXPECT_EQ(engine::SceneRoots().front(), q->gameObject());
    // An object without a parent counts its index among the scene roots; P was made first and
    // gives way to Q.
    EXPECT_EQ(parent->GetSiblingIndex(), 1);
}

TEST_F(Transforms, AUIObjectsLocalXYIsItsAnchoredPlacement) {
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<RectTransform>()->sizeDelta = {1000, 800};
    GameObject* item = GameObject::Create("Item", canvas->transform());
    auto* rect = item->AddComponent<RectTransform>();
    ASSERT_EQ(item->transform()->rectTransform(), rect);
    rect->anchorMin = rect->anchorMax = {0, 0};
    rect->anchoredPosition = {10, 20};
    // Read from the rect, not written as numbers, so the test holds wherever this point falls.
    // Local x and y are this point plus anchoredPosition, and it works both ways: writing
    // reference + {5, -5} must store {5, -5}, while z is kept as given.
    const Vector2 reference = rect->AnchorReference();
    EXPECT_EQ(Vector2(item->transform()->localPosition()), reference + Vector2(10, 20));
    item->transform()->SetLocalPosition({reference.x + 5, reference.y - 5, 7});
    EXPECT_EQ(rect->anchoredPosition, Vector2(5, -5));
    EXPECT_EQ(item->transform()->localPosition().z, 7.0f);
}

}  // namespace
}  // namespace tumblo::test
