#pragma once
// The automation's view of the game state: one JSON object on one line.
#include <string>

namespace tumblo {

class DesktopAndroidBase;
class HouseAdPlugin;
class Engine;

struct DumpSources {
    Engine* engine = nullptr;
    DesktopAndroidBase* notifications = nullptr;  // nullptr: the JVM bridge keeps them
    HouseAdPlugin* ads = nullptr;
    // For the JVM bridge: the schedule file it keeps in the data folder.
    std::string notificationFile;
};

std::string DumpState(const DumpSources& sources);

}  // namespace tumblo
