#include "screens/HandStroke.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/Device.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/UI.h"

namespace tumblo {
namespace {

// Below this group alpha, late in the hand's fade, the trail is gone: the next stroke's first
// frame (shown before this component sees it) must not carry the last one's trail.
constexpr float kTrailGoneAlpha = 0.15f;

float EaseOut(float t) { return 1.0f - (1.0f - t) * (1.0f - t); }

Vector2 Flat(Vector3 v) { return Vector2(v.x, v.y); }

}  // namespace

void HandStroke::Awake() {
    auto part = [this](const char* name) {
        Transform* child = transform()->Find(name);
        if (child == nullptr) {
            throw std::runtime_error("HandStroke: " + gameObject()->Path() + " has no child \"" + name + "\"");
        }
        return child;
    };
    hand_ = part("Hand");
    Transform* trail = part("Trail");
    trail_ = trail->rectTransform();
    if (trail_ == nullptr) throw std::runtime_error("HandStroke: " + trail->gameObject()->Path() + " has no RectTransform");
    trailSize_ = trail_->sizeDelta;
    trailOffset_ = Flat(trail->localPosition() - hand_->localPosition());
    ripple_ = part("Ripple");
    rippleOffset_ = Flat(ripple_->localPosition() - hand_->localPosition());
    rippleImage_ = ripple_->gameObject()->GetComponent<Image>();
    if (rippleImage_ != nullptr) rippleAlpha_ = rippleImage_->color.a;
    group_ = gameObject()->GetComponent<CanvasGroup>();
    Restore();
}

void HandStroke::OnEnable() { fresh_ = true; }

void HandStroke::OnDisable() {
    Restore();
    fresh_ = true;
}

void HandStroke::Restore() {
    hand_->SetLocalScale(Vector3(1.0f));
    ripple_->gameObject()->SetActive(false);
    trail_->sizeDelta = Vector2(0.0f, trailSize_.y);
    sinceTouch_ = -1.0f;
    moved_ = false;
}

void HandStroke::Touch(Vector3 at) {
    sinceTouch_ = 0.0f;
    const Vector3 was = ripple_->localPosition();
    ripple_->SetLocalPosition(Vector3(at.x + rippleOffset_.x, at.y + rippleOffset_.y, was.z));
}

void HandStroke::Update() {
    const Vector3 tip = hand_->localPosition();
    const float alpha = group_ != nullptr ? group_->alpha : 1.0f;
    const bool tap = !trail_->gameObject()->activeSelf();
    if (sinceTouch_ >= 0.0f) sinceTouch_ += Time::deltaTime();

    if (fresh_ || (alpha >= 1.0f && lastAlpha_ < 1.0f)) {
        // A stroke begins where the animation has just put the hand.
        fresh_ = false;
        Restore();
        start_ = tip;
        if (!tap) Touch(tip);  // a swipe touches first, then moves
    } else if (tip != last_) {
        moved_ = true;
    } else if (tap && moved_ && sinceTouch_ < 0.0f) {
        Touch(tip);  // a tap touches where it comes to rest
    }

    // Pressed in while it touches; it lets go as it fades.
    const float press = sinceTouch_ >= 0.0f ? std::min(1.0f, sinceTouch_ / kPressTime) * alpha : 0.0f;
    const float scale = 1.0f + (kPressedScale - 1.0f) * EaseOut(press);
    hand_->SetLocalScale(Vector3(scale, scale, 1.0f));

    const bool rippling = sinceTouch_ >= 0.0f && sinceTouch_ < kRippleTime;
    if (ripple_->gameObject()->activeSelf() != rippling) ripple_->gameObject()->SetActive(rippling);
    if (rippling) {
        const float t = sinceTouch_ / kRippleTime;
        // For a player who asked for less motion it marks the touch without ringing out.
        const float grown = Motion::reduced() ? 0.5f : EaseOut(t);
        const float size = kRippleFrom + (kRippleTo - kRippleFrom) * grown;
        ripple_->SetLocalScale(Vector3(size, size, 1.0f));
        if (rippleImage_ != nullptr) rippleImage_->color.a = rippleAlpha_ * (1.0f - t);
    }

    if (!tap) {
        const Vector2 way(tip.x - start_.x, tip.y - start_.y);
        const float length = glm::length(way);
        if (length < 0.5f || alpha < kTrailGoneAlpha) {
            trail_->sizeDelta = Vector2(0.0f, trailSize_.y);
        } else {
            // From where it touched to just under the fingertip, pointing the way it goes.
            const Vector2 along = way / length;
            trail_->sizeDelta = Vector2(length + kTrailLead, trailSize_.y);
            const Vector3 was = trail_->transform()->localPosition();
            trail_->transform()->SetLocalPosition(Vector3(tip.x + trailOffset_.x + along.x * kTrailLead,
                                                          tip.y + trailOffset_.y + along.y * kTrailLead, was.z));
            const float degrees = std::atan2(along.y, along.x) * 180.0f / 3.14159265f;
            trail_->transform()->SetLocalEulerAngles(Vector3(0.0f, 0.0f, degrees));
        }
    }
    last_ = tip;
    lastAlpha_ = alpha;
}

}  // namespace tumblo
