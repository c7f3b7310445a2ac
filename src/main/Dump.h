#pragma once
// The automation's view of the game state: one JSON object on one line.
#include <functional>
#include <string>
#include <vector>

namespace tumblo {

class HouseAdPlugin;
class Engine;
struct PendingNotification;

struct DumpSources {
    Engine* engine = nullptr;
    // The reminders pending on the device, by increasing id (empty: none known).
    std::function<std::vector<PendingNotification>()> pendingNotifications;
    HouseAdPlugin* ads = nullptr;
};

std::string DumpState(const DumpSources& sources);

}  // namespace tumblo
