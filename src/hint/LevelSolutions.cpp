/*
 * Keeps one book of solutions, filled from a resource file on first use and extended by Remember.
 * Shortest, Remaining and Remember each call Load first, so callers need no set-up step. Without a
 * usable file the book starts empty, and lookups depend on what Remember has added since.
 */
#include "hint/LevelSolutions.h"

#include <exception>
#include <string>
#include <utility>

#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Singleton.h"

namespace tumblo {

LevelSolutions& LevelSolutions::Instance() {
    return PlainInstance(instance_, [] { return new LevelSolutions(); });
}

void LevelSolutions::Reset() {
    LevelSolutions& s = Instance();
    s.loaded_ = false;
    s.book_ = SolutionBook();
}

void LevelSolutions::Load() {
    if (loaded_) return;
    // Set before the reading, so that a missing or unreadable file is tried once, not on every
    // lookup; Reset clears it for another try.
    loaded_ = true;
    const std::string file = Resources::TextFileOf(kResource);
    // A level set without solutions is played all the same: each level is solved when it
    // starts, silently.
    if (!FileSystem::Exists(file)) return;
    std::string text;
    try {
        text = Resources::LoadText(kResource);
    } catch (const std::exception& e) {
        Log::Error(std::string("solutions file not used, levels are solved when they start: ") + e.what());
        return;
    }
    SolutionBookLoad load = ParseSolutionBook(text, file);
    if (!load.firstError.empty()) {
        Log::Error("solutions file: " + std::to_string(load.badLines) + " bad line(s) skipped, the first: " +
                   load.firstError + "; those levels are solved when they start");
    }
    book_ = std::move(load.book);
}

std::optional<std::vector<FingerDir>> LevelSolutions::Shortest(const Level& level) {
    Load();
    return book_.Shortest(level);
}

std::optional<std::vector<FingerDir>> LevelSolutions::Remaining(const Level& level,
                                                                const std::vector<CubeItem>& mapState,
                                                                Vector2Int block) {
    Load();
    return book_.Remaining(level, mapState, block);
}

void LevelSolutions::Remember(const Level& level, std::vector<FingerDir> moves) {
    // Load replaces the whole book, so it has to run before the Add, or a later first load would
    // wipe the new entry.
    Load();
    book_.Add(level, std::move(moves));
}

}  // namespace tumblo
