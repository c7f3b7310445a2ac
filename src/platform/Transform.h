#pragma once
// Transforms: placement in the parent's frame and the hierarchy.
//
// The world is y-up and left-handed as the game's numbers assume: x to the right, y up,
// z forward (away from a camera with no rotation). Euler angles are degrees, applied Z,
// then X, then Y. Zero scales are normal; nothing here inverts a singular matrix (a
// direction with zero scale maps to 0 when going from world to local).
#include <string>
#include <vector>

#include "platform/Math.h"

namespace tumblo {

class GameObject;
class RectTransform;

class Transform {
public:
    GameObject* gameObject() const { return gameObject_; }

    // --- hierarchy ---
    Transform* parent() const { return parent_; }
    // worldPositionStays: keep the world placement (position, rotation, scale as far as a
    // non-uniform parent allows); otherwise keep the local placement.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;  // throws std::out_of_range
    // A direct child by name, or a path "a/b/c"; nullptr when there is none.
    Transform* Find(const std::string& nameOrPath) const;
    int GetSiblingIndex() const;
    // An index at or past the number of siblings places it last.
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();

    // --- local placement ---
    Vector3 localPosition() const;
    void SetLocalPosition(const Vector3& position);
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(const Vector3& scale);
    Vector3 localEulerAngles() const { return localEuler_; }
    void SetLocalEulerAngles(const Vector3& degrees);
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& rotation);

    // --- world placement ---
    Vector3 position() const;
    void SetPosition(const Vector3& worldPosition);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& worldRotation);
    Vector3 lossyScale() const;
    Matrix4 localToWorldMatrix() const;
    Vector3 TransformPoint(const Vector3& localPoint) const;
    Vector3 InverseTransformPoint(const Vector3& worldPoint) const;
    Vector3 forward() const;
    Vector3 up() const;
    Vector3 right() const;

    // The UI rectangle of this object, when it has one. Its anchored position is the
    // source of truth for a UI object's local x and y (localPosition reads it back).
    RectTransform* rectTransform() const { return rect_; }

    // --- engine side ---
    explicit Transform(GameObject* owner) : gameObject_(owner) {}
    void SetRectTransform(RectTransform* rect) { rect_ = rect; }
    const std::vector<Transform*>& children() const { return children_; }

private:
    friend class World;

    GameObject* gameObject_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    RectTransform* rect_ = nullptr;
    Vector3 localPosition_{0.0f};
    Vector3 localScale_{1.0f};
    Vector3 localEuler_{0.0f};
    Quaternion localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

// Euler degrees (Z, then X, then Y) to a rotation, and back.
Quaternion EulerToQuaternion(const Vector3& degrees);
Vector3 QuaternionToEuler(const Quaternion& rotation);

}  // namespace tumblo
