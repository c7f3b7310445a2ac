/*
 * Stores `std::any` values by name in one shared instance, where reading a missing name throws but
 * deleting one does nothing.
 */
#include "ui/MidDataManager.h"
#include "platform/Singleton.h"

#include <stdexcept>

namespace tumblo {

MidDataManager& MidDataManager::Instance() {
    return PlainInstance(MidData, [] { return new MidDataManager(); });
}

// Returns a copy, so changing the result leaves the stored value as it was.
std::any MidDataManager::GetData(const std::string& name) const {
    auto it = Data.find(name);
    if (it == Data.end()) throw std::out_of_range("MidDataManager: no data stored under \"" + name + "\"");
    return it->second;
}

void MidDataManager::AddData(const std::string& name, std::any value) { Data[name] = std::move(value); }

void MidDataManager::DeleteData(const std::string& name) { Data.erase(name); }

void MidDataManager::DeleteAll() { Data.clear(); }

}  // namespace tumblo
