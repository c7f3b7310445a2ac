#pragma once
// A process-wide store of named values, for screens and components to hand data to one
// another.
#include <any>
#include <map>
#include <string>

namespace tumblo {

class MidDataManager {
public:
    static MidDataManager& Instance();

    // The value stored under the name (possibly an empty value). Throws std::out_of_range
    // naming it when nothing is stored under that name.
    std::any GetData(const std::string& name) const;
    // Replaces any value already stored under the name.
    void AddData(const std::string& name, std::any value);
    // A name that is not stored is ignored.
    void DeleteData(const std::string& name);
    void DeleteAll();

    static inline MidDataManager* MidData = nullptr;
    std::map<std::string, std::any> Data;

private:
    MidDataManager() = default;
};

}  // namespace tumblo
