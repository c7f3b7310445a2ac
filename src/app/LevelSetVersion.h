#pragma once
// The shipped level set changes now and then; stars earned on a board that is no longer
// there would be wrong. The store keeps the version of the set its stars belong to
// ("LevelSetVersion"), and at start-up the stars of the levels whose board changed since
// are cleared, once. Levels are still stored by number: CurrentLevel is kept.
//
// Version 1 (no key): the first set. Version 2: levels 1 to 4 kept, every later one new.
#include <cstdint>

namespace tumblo {

inline constexpr int32_t kLevelSetVersion = 2;

// Brings the store to kLevelSetVersion when the game plays the shipped levels (another
// --levels file has stars of its own); a store of the current version is left alone.
void UpgradeStoredLevelSet();

}  // namespace tumblo
