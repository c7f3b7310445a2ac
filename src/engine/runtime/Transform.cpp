/*
 * Stores an object's placement relative to its parent and derives world placement from it. World
 * values are not cached: each query climbs the parent chain, and the world setters convert into
 * the parent's space before calling the local ones. When a RectTransform is attached, x and y come
 * from its anchors instead of the stored position. Parent links and sibling lists are changed
 * through World, and the setters report to engine::SceneChanged so that the picture can be
 * refreshed.
 */
#include "platform/Transform.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/EngineModules.h"
#include "engine/runtime/World.h"
#include "platform/GameObject.h"
#include "platform/UI.h"

namespace tumblo {
namespace {

// World to local divides by the scale; an axis of zero scale has no local extent, so it maps
// to 0 instead of infinity (pop-outs start at scale 0).
Vector3 DivideScale(const Vector3& v, const Vector3& scale) {
    Vector3 out;
    for (int i = 0; i < 3; ++i) out[i] = scale[i] != 0.0f ? v[i] / scale[i] : 0.0f;
    return out;
}

float WrapDegrees(float degrees) {
    // fmod keeps the sign of its input: 725 becomes 5, while -90 stays -90 and needs the added
    // turn to become 270.
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f) d += 360.0f;
    // -0.00001 would read back as 359.99999; what was meant is 0.
    if (d >= 360.0f - 1e-4f) d = 0.0f;
    return d;
}

}  // namespace

Quaternion EulerToQuaternion(const Vector3& degrees) {
    const Quaternion qx = glm::angleAxis(glm::radians(degrees.x), Vector3(1.0f, 0.0f, 0.0f));
    const Quaternion qy = glm::angleAxis(glm::radians(degrees.y), Vector3(0.0f, 1.0f, 0.0f));
    const Quaternion qz = glm::angleAxis(glm::radians(degrees.z), Vector3(0.0f, 0.0f, 1.0f));
    // Quaternion products apply right to left. QuaternionToEuler relies on this exact order, so
    // the two must change together.
    return qy * qx * qz;  // Z first, then X, then Y
}

// R = Ry * Rx * Rz, so R[1][2] = -sin x, R[0][2] / R[2][2] = tan y, R[1][0] / R[1][1] = tan z
// (row, column). At x = ±90 degrees only y ± z is defined; z is taken as 0.
Vector3 QuaternionToEuler(const Quaternion& rotation) {
    const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    auto r = [&](int row, int col) { return m[col][row]; };
    // Rounding can push the matrix entry slightly past 1, where asin would return NaN.
    const float sinX = std::clamp(-r(1, 2), -1.0f, 1.0f);
    const float x = std::asin(sinX);
    float y = 0.0f;
    float z = 0.0f;
    // The limit is reached at about 89.7 degrees of x. Beyond it both arguments of each atan2
    // approach zero and the angles would be mostly rounding noise.
    if (std::fabs(sinX) < 0.99999f) {
        y = std::atan2(r(0, 2), r(2, 2));
        z = std::atan2(r(1, 0), r(1, 1));
    } else {
        // With z fixed at 0, y carries the whole remaining turn: x = 90, y = 30, z = 10 comes back
        // as x = 90, y = 20, z = 0, which is the same rotation.
        y = std::atan2(-r(2, 0), r(0, 0));
    }
    return {WrapDegrees(glm::degrees(x)), WrapDegrees(glm::degrees(y)), WrapDegrees(glm::degrees(z))};
}

// --- hierarchy ---

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // The walk starts at the new parent itself, so it catches both self-parenting and cycles. It
    // throws before anything has been changed.
    for (const Transform* t = parent; t; t = t->parent_) {
        if (t == this) {
            throw std::invalid_argument("SetParent: " + gameObject_->Path() + " cannot go under itself or its own child " +
                                        parent->gameObject()->Path());
        }
    }
    World& world = World::Current();
    // Activity and world placement must be read before Reparent, because all of them are computed
    // through the current parent link.
    const bool wasActive = gameObject_->activeInHierarchy();
    const Vector3 worldPosition = position();
    const Quaternion worldRotation = rotation();
    const Vector3 worldScale = lossyScale();

    world.Reparent(this, parent);

    if (worldPositionStays) {
        // From here on the new parent is in place, and the local values are solved so that the
        // world placement comes out as it was. Without worldPositionStays the stored local values
        // are left alone and the object may jump.
        SetLocalPosition(parent ? parent->InverseTransformPoint(worldPosition) : worldPosition);
        SetLocalRotation(parent ? glm::inverse(parent->rotation()) * worldRotation : worldRotation);
        // Under a zero-scale axis no local scale gives the world scale back; keep ours, so the
        // child shows as before once the parent grows again.
        const Vector3 parentScale = parent ? parent->lossyScale() : Vector3(1.0f);
        for (int i = 0; i < 3; ++i) {
            // A world scale of 3 under a parent scale of 2 gives a local scale of 1.5. The field
            // is written directly because Reparent has already reported the change.
            if (parentScale[i] != 0.0f) localScale_[i] = worldScale[i] / parentScale[i];
        }
    }
    // Lifecycle steps run last, so OnEnable or OnDisable code sees the finished placement. They
    // are only due when the move changed whether the object is active.
    if (wasActive != gameObject_->activeInHierarchy()) world.Refresh(gameObject_);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        throw std::out_of_range("GetChild(" + std::to_string(index) + "): " + gameObject_->Path() + " has " +
                                std::to_string(childCount()) + " children");
    }
    return children_[static_cast<size_t>(index)];
}

Transform* Transform::Find(const std::string& nameOrPath) const {
    const Transform* at = this;
    size_t begin = 0;
    // The <= lets begin reach the end of the string once, and the step to end + 1 then ends the
    // loop.
    while (begin <= nameOrPath.size()) {
        size_t end = nameOrPath.find('/', begin);
        if (end == std::string::npos) end = nameOrPath.size();
        const std::string part = nameOrPath.substr(begin, end - begin);
        begin = end + 1;
        // Empty parts and "." stay at the current level, so "a//b" and "a/./b" both mean "a/b".
        // There is no special case for "..", which is looked up as a name.
        if (part.empty() || part == ".") continue;
        const Transform* next = nullptr;
        for (const Transform* child : at->children_) {
            if (child->gameObject()->name() == part) {
                // The first child of that name in sibling order is taken, and the search does not
                // back up. If two children are called "a" and only the second contains "b", then
                // "a/b" returns null.
                next = child;
                break;
            }
        }
        if (!next) return nullptr;
        at = next;
    }
    return const_cast<Transform*>(at);
}

int Transform::GetSiblingIndex() const {
    const auto& siblings = World::Current().SiblingsOf(const_cast<Transform*>(this));
    auto it = std::find(siblings.begin(), siblings.end(), this);
    // A transform absent from its sibling list reports 0, the same as a first sibling.
    return it == siblings.end() ? 0 : static_cast<int>(it - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
    auto& siblings = World::Current().SiblingsOf(this);
    // The transform is removed before clamping, so index counts places among the others. Moving A
    // to 2 in A, B, C leaves B, C, and inserting at 2 gives B, C, A.
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    const int clamped = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + clamped, this);
    engine::SceneChanged();
}

// The oversized index is clamped to the end of the list by SetSiblingIndex.
void Transform::SetAsLastSibling() { SetSiblingIndex(std::numeric_limits<int>::max()); }

void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

// --- local placement ---

Vector3 Transform::localPosition() const {
    if (rect_) {
        // anchoredPosition is an offset from the anchor reference, so the result follows when that
        // reference moves. Only z is taken from localPosition_.
        const Vector2 xy = rect_->AnchorReference() + rect_->anchoredPosition;
        return {xy.x, xy.y, localPosition_.z};
    }
    return localPosition_;
}

// A placement set to what it already is (a canvas following its camera every frame) is no
// change of the picture.
void Transform::SetLocalPosition(const Vector3& position) {
    // With a rectangle the stored value alone is not enough: the anchors may have moved since, so
    // the resolved position must match too.
    if (position == localPosition_ && (!rect_ || localPosition() == position)) return;
    localPosition_ = position;
    if (rect_) rect_->anchoredPosition = Vector2(position.x, position.y) - rect_->AnchorReference();
    engine::SceneChanged();
}

void Transform::SetLocalScale(const Vector3& scale) {
    if (scale == localScale_) return;
    localScale_ = scale;
    engine::SceneChanged();
}

void Transform::SetLocalEulerAngles(const Vector3& degrees) {
    // The angles are kept as given, so 450 reads back as 450 and not 90. That is why they are
    // stored even when the rotation turns out equal.
    localEuler_ = degrees;
    const Quaternion rotation = EulerToQuaternion(degrees);
    if (rotation == localRotation_) return;
    localRotation_ = rotation;
    engine::SceneChanged();
}

void Transform::SetLocalRotation(const Quaternion& rotation) {
    // InverseTransformPoint uses the conjugate as the inverse, which holds only for unit
    // quaternions.
    const Quaternion normalized = glm::normalize(rotation);
    const bool changed = normalized != localRotation_;
    localRotation_ = normalized;
    localEuler_ = QuaternionToEuler(localRotation_);
    if (changed) engine::SceneChanged();
}

// --- world placement ---

Vector3 Transform::TransformPoint(const Vector3& localPoint) const {
    // Scale, then rotation, then translation. With scale 2, position (1, 0, 0) and no rotation,
    // the point (1, 0, 0) becomes (3, 0, 0) in the parent's space.
    const Vector3 inParent = localPosition() + localRotation_ * (localScale_ * localPoint);
    return parent_ ? parent_->TransformPoint(inParent) : inParent;
}

Vector3 Transform::InverseTransformPoint(const Vector3& worldPoint) const {
    // The parents are undone first, from the root down, and then this transform in reverse order:
    // (3, 0, 0) minus (1, 0, 0), divided by 2, gives (1, 0, 0) again.
    const Vector3 inParent = parent_ ? parent_->InverseTransformPoint(worldPoint) : worldPoint;
    return DivideScale(glm::conjugate(localRotation_) * (inParent - localPosition()), localScale_);
}

Vector3 Transform::position() const { return parent_ ? parent_->TransformPoint(localPosition()) : localPosition(); }

void Transform::SetPosition(const Vector3& worldPosition) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(worldPosition) : worldPosition);
}

Quaternion Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

void Transform::SetRotation(const Quaternion& worldRotation) {
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * worldRotation : worldRotation);
}

// Per-axis product: exact without rotations between non-uniform scales, which is how the
// game's scenes are built.
Vector3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

Matrix4 Transform::localToWorldMatrix() const {
    // The same scale, rotate, translate order as TransformPoint; the two must agree.
    Matrix4 local = glm::translate(Matrix4(1.0f), localPosition()) * glm::mat4_cast(localRotation_) *
                    glm::scale(Matrix4(1.0f), localScale_);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

Vector3 Transform::forward() const { return rotation() * Vector3(0.0f, 0.0f, 1.0f); }
Vector3 Transform::up() const { return rotation() * Vector3(0.0f, 1.0f, 0.0f); }
Vector3 Transform::right() const { return rotation() * Vector3(1.0f, 0.0f, 0.0f); }

}  // namespace tumblo
