#pragma once
// Escape, a phone's Back and the browser's Back, in one place: an advert over the game
// takes the key first (closing as its X does), then the screen on top of the stack (a
// popup or the level list closes, the play screen goes Home); on the start screen the key
// does nothing. Every frame it also tells the host whether the key would do something, so
// that the browser keeps a history entry for it just while it would.
#include "platform/Component.h"

namespace tumblo {

class BackKey : public Component {
public:
    TUMBLO_COMPONENT(BackKey)

    void Update() override;
    // The key's effect, as Update applies it on a press; true when it did something.
    static bool Press();
    static bool WouldDoSomething();
};

}  // namespace tumblo
