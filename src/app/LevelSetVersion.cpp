/*
 * Cuts the stored stars, one character a level, back to the levels whose boards are unchanged
 * since the stored version, then records the current version so that the cut is made once.
 */
#include "app/LevelSetVersion.h"

#include <algorithm>
#include <climits>
#include <string>

#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/Resources.h"

namespace tumblo {
namespace {

const char* const kLevelResource = "Data\\LevelData";
const char* const kVersionKey = "LevelSetVersion";
const char* const kLevelStars = "LevelStars";

// Per version, the levels before it whose board it kept, counted from level 1.
int32_t LevelsKeptBy(int32_t version) { return version == 2 ? 4 : 0; }

}  // namespace

void UpgradeStoredLevelSet() {
    if (Resources::TextFileOf(kLevelResource) != Resources::FileOf(kLevelResource, ".txt")) return;
    // A store without the key counts as version 1.
    const int32_t stored = PlayerPrefs::GetInt(kVersionKey, 1);
    if (stored >= kLevelSetVersion) return;
    int32_t kept = INT32_MAX;
    // Stars survive only where every version passed kept the board, hence the smallest count: from
    // 1 to 2 it is min(INT32_MAX, 4) = 4, so ten stars become the first four.
    for (int32_t v = stored + 1; v <= kLevelSetVersion; ++v) kept = std::min(kept, LevelsKeptBy(v));
    const PlayerPrefs::Batch together;  // the stars and the version, or neither
    const std::string stars = PlayerPrefs::GetString(kLevelStars, "");
    if (static_cast<int32_t>(stars.size()) > kept) {
        PlayerPrefs::SetString(kLevelStars, stars.substr(0, static_cast<size_t>(kept)));
        Log::Info("level set " + std::to_string(stored) + " -> " + std::to_string(kLevelSetVersion) +
                  ": stars of levels " + std::to_string(kept + 1) + " on cleared, their boards are new");
    }
    PlayerPrefs::SetInt(kVersionKey, kLevelSetVersion);
}

}  // namespace tumblo
