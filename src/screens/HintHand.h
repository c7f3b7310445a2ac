#pragma once
// The hint shown over the play screen: a copy of the tutorial's hand panel of its own,
// named "HintHand" so that it is never taken for the tutorial, hidden until a hint is
// earned. Over the board for a swipe; above the Restart button for a dead end.
#include <memory>
#include <string>

#include "core/FingerDir.h"
#include "platform/Math.h"

namespace tumblo {

class GameObject;
class HintHandAnimation;
class RectTransform;
class Transform;

class HintHand {
public:
    // Makes the hint under the play screen's panel, hidden. Throws when the template lacks
    // what the hand needs.
    void Create(Transform* panel);
    // The swipe to make, over the board.
    void ShowSwipe(FingerDir swipe);
    // Restart: pointing at `restartButton` where it stands at rest, at the anchored position
    // `restartHome` (it may still be sliding in).
    void ShowRestart(GameObject* restartButton, Vector2 restartHome);
    void Hide();
    // What the hand shows now, in dump's words: "up", "down", "left", "right" or "restart";
    // "" when hidden.
    const std::string& Move() const { return move_; }

    static constexpr const char* kName = "HintHand";

private:
    // Shows the animation, set up for its move, where the hand now stands.
    void Start();
    GameObject* root_ = nullptr;
    RectTransform* rect_ = nullptr;
    std::shared_ptr<HintHandAnimation> ani_;
    Vector2 home_{0.0f};
    std::string move_;
};

}  // namespace tumblo
