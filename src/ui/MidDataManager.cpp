#include "ui/MidDataManager.h"

#include <stdexcept>

namespace tumblo {

MidDataManager& MidDataManager::Instance() {
    // Created on first use and never destroyed, like every manager of the game.
    if (MidData == nullptr) MidData = new MidDataManager();
    return *MidData;
}

std::any MidDataManager::GetData(const std::string& name) const {
    auto it = Data.find(name);
    if (it == Data.end()) throw std::out_of_range("MidDataManager: no data stored under \"" + name + "\"");
    return it->second;
}

void MidDataManager::AddData(const std::string& name, std::any value) { Data[name] = std::move(value); }

void MidDataManager::DeleteData(const std::string& name) { Data.erase(name); }

void MidDataManager::DeleteAll() { Data.clear(); }

}  // namespace tumblo
