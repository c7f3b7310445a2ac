#pragma once
// The automation's view of the game state: one JSON object on one line.
#include <string>

namespace tumblo {

class HouseAdPlugin;
class Engine;

struct DumpSources {
    Engine* engine = nullptr;
    HouseAdPlugin* ads = nullptr;
};

std::string DumpState(const DumpSources& sources);

}  // namespace tumblo
