#pragma once
// The game's two kinds of singleton, made one way each.
//
// A plain manager (PlayMgr, GameLevelMgr, PlayerPrefsManager, ...) is created on the first
// call of its static Instance and kept in its named static field for as long as the World it
// was made in runs: within a run it is never destroyed (tween callbacks and delayed calls may
// reach it late in any frame). When that World ends the instance goes with it, so that
// nothing it holds points into a scene that is gone, and the next World — a test binary runs
// many in one process — starts with a fresh one.
//
// A scene-component manager (_3DMgr, AdsShowManager) sets its static instance in its creation
// step and clears it in its destroy step, if it is still the one set. The end of a World
// destroys every component, so it needs nothing more.
//
// Other static state that points into a World (the panel registry, message handlers) is
// cleared through AtWorldEnd in the same way.
#include <functional>

namespace tumblo {

// Runs `reset` once, when the current World ends (after every destroy step), in the reverse
// order of registration.
void AtWorldEnd(std::function<void()> reset);

// The plain managers' Instance: `slot` is the manager's static field, `make` builds the
// instance (it may throw: nothing is kept, and the next call tries again).
template <class T, class Make>
T& PlainInstance(T*& slot, Make&& make) {
    if (slot == nullptr) {
        T* made = make();
        slot = made;
        AtWorldEnd([&slot, made] {
            if (slot == made) slot = nullptr;
            delete made;
        });
    }
    return *slot;
}

}  // namespace tumblo
