/*
 * Each positive vibration request is recorded in one shared state, then passed to the motor
 * callback if one is bound.
 */
#include "platform/Haptics.h"

#include <functional>
#include <utility>
#include <vector>

#include "engine/EngineModules.h"

namespace tumblo {
namespace {

struct HapticsState {
    std::function<void(int)> motor;  // the host's; none natively
    std::vector<int> requested;      // since the last HapticsTakeRequested, for tests
};

HapticsState& State() {
    static HapticsState state;
    return state;
}

}  // namespace

void Haptics::Vibrate(int milliseconds) {
    if (milliseconds <= 0) return;
    // Recorded before the motor runs, so the request is kept even if the callback throws.
    State().requested.push_back(milliseconds);
    if (State().motor) State().motor(milliseconds);
}

namespace engine {

void HapticsBind(std::function<void(int)> motor) { State().motor = std::move(motor); }

std::vector<int> HapticsTakeRequested() {
    std::vector<int> out;
    // The swap empties the shared list, so each request is handed out once.
    out.swap(State().requested);
    return out;
}

// The bound motor stays.
void HapticsReset() { State().requested.clear(); }

}  // namespace engine
}  // namespace tumblo
