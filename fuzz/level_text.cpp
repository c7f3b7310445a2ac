// Level text from anywhere (a designer's editor, a recorded file, a damaged download)
// must never crash the loader or the rules: it either parses or is reported.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/GameLevelMgr.h"
#include "core/PlayLogic.h"

using namespace tumblo;

namespace {

// Rules and recorder on one parsed level. Sizes are taken as read (even negative or huge
// ones), since the rules must cope with them; only the cell count is bounded to keep each
// input fast.
void Play(const Level& level, const uint8_t* data, size_t size) {
    if (level.cubeItems.size() > 4096) return;
    PlayLogic logic;
    logic.SetMapState(level.cubeItems, level.x, level.y);
    // The input's own bytes choose the swipes, values outside the directions included.
    for (size_t i = 0; i < 16; ++i) {
        const int32_t dir = size ? static_cast<int32_t>(data[i % size] % 6) - 1 : static_cast<int32_t>(i % 4);
        logic.Move(static_cast<FingerDir>(dir));
        if (i == 9) logic.Reset();
    }
    (void)logic.GameSuccess();
    const std::string line = logic.LevelToString();
    // What the recorder writes must load again when the cells themselves were loadable.
    try {
        const Level again = GameLevelMgr::LevelFromStr(line);
        if (again.cubeItems.size() != level.cubeItems.size()) __builtin_trap();
    } catch (const LevelParseError&) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    const LevelTextResult result = GameLevelMgr::ParseLevels(text);
    if (result.errorLine != 0 && result.endedByEmptyLastPiece) __builtin_trap();
    if (result.errorLine == 0 && result.errorReason.size()) __builtin_trap();
    for (const Level& level : result.levels) Play(level, data, size);

    try {
        const Level level = GameLevelMgr::LevelFromStr(text);
        Play(level, data, size);
    } catch (const LevelParseError&) {
    }
    return 0;
}
