#pragma once
// The coin's animation slot: it takes part in the registry like any animation but moves
// nothing yet (the coin reward has no artwork in this game).
#include "anim/TweenedAnimation.h"

namespace tumblo {

class GameObject;

class CoinAni : public TweenedAnimation {
public:
    explicit CoinAni(GameObject* obj);

protected:
    void StartAni() override { PlayAni(); }

private:
    void PlayAni() {}
    void Reset() {}
};

}  // namespace tumblo
