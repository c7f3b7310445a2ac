/*
 * Maps level keys to move lists and checks a list only when it is asked for. Text lines go through
 * ParseEntry into the map and Add writes to it directly; neither replays the moves, so an entry
 * that solves nothing can sit there unnoticed. Shortest replays the entry to its end, and
 * Remaining builds on Shortest, then replays once more to find the point that matches the board in
 * play.
 */
#include "solver/SolutionBook.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "core/GameLevelMgr.h"
#include "core/LevelText.h"
#include "solver/LevelValidator.h"
#include "solver/Moves.h"
#include "solver/SlideBoard.h"

namespace tumblo {
namespace {

// Replays `moves` from the board's start; `visit(k, play)` sees the play before move k
// and, with k = moves.size(), after the last. Returns false when a move is a zero move.
template <typename Visit>
bool Replay(const SlideBoard& board, const std::vector<FingerDir>& moves, Visit visit) {
    SlideBoard::Play play = board.StartPlay();
    for (size_t k = 0; k < moves.size(); ++k) {
        // A true from `visit` ends the replay early and counts as success, even with moves left.
        if (visit(k, play)) return true;
        if (board.Move(play, moves[k]) == Vector2Int{}) return false;  // a shortest solution never wastes a swipe
    }
    return visit(moves.size(), play);
}

std::optional<SlideBoard> BoardOf(const Level& level) {
    // Tested first because the board's constructor throws on an unsound level, while the lookups
    // answer with nothing.
    if (FindLevelProblem(level)) return std::nullopt;
    return SlideBoard(level);
}

// Why one line of the file is bad, or nothing when it is an entry (`key`, `moves`).
std::optional<std::string> ParseEntry(std::string_view line, std::string& key, std::vector<FingerDir>& moves) {
    const size_t tab = line.find('\t');
    if (tab == std::string_view::npos) return "no TAB between the solution and the level";
    const std::optional<std::vector<FingerDir>> parsed = ParseMoveLetters(line.substr(0, tab));
    if (!parsed) return "the solution \"" + std::string(line.substr(0, std::min<size_t>(tab, 40))) + "\" has a letter other than U D L R";
    const std::string_view rest = line.substr(tab + 1);
    // Written before the key is checked, so after a failed line `moves` may hold that line's
    // letters; use it only when no problem is returned.
    moves = *parsed;
    // Only lowercase digits pass: a key with "A" in it falls through to the TAB test below and is
    // refused.
    if (rest.size() == 16 && rest.find_first_not_of("0123456789abcdef") == std::string_view::npos) {
        key.assign(rest);
        return std::nullopt;
    }
    if (rest.find('\t') == std::string_view::npos) return "the key is neither 16 hex digits nor a level line";
    Level level;
    try {
        level = GameLevelMgr::LevelFromStr(std::string(rest));
    } catch (const LevelParseError& e) {
        return std::string("the level does not parse: ") + e.what();
    }
    // Requires the exact text LevelLine gives back, so a level that parses but is spelled
    // differently is refused.
    if (LevelLine(level) != rest) return "the level is not written as the level tool writes it";
    key = LevelKey(level);
    return std::nullopt;
}

}  // namespace

void SolutionBook::Add(const Level& level, std::vector<FingerDir> moves) { entries_[LevelKey(level)] = std::move(moves); }

std::optional<std::vector<FingerDir>> SolutionBook::Shortest(const Level& level) const {
    const auto it = entries_.find(LevelKey(level));
    if (it == entries_.end()) return std::nullopt;
    const std::optional<SlideBoard> board = BoardOf(level);
    if (!board) return std::nullopt;
    // The visitor is false before the last move, so the replay runs through every move and a zero
    // move anywhere rejects the entry.
    const bool solves = Replay(*board, it->second, [&](size_t k, const SlideBoard::Play& play) {
        return k == it->second.size() && board->Solved(play);
    });
    if (!solves) return std::nullopt;
    return it->second;
}

std::optional<std::vector<FingerDir>> SolutionBook::Remaining(const Level& level, const std::vector<CubeItem>& mapState,
                                                              Vector2Int block) const {
    const std::optional<std::vector<FingerDir>> moves = Shortest(level);
    if (!moves) return std::nullopt;
    const SlideBoard board(level);
    std::optional<SlideBoard> now;
    try {
        now.emplace(mapState, level.x, level.y, block);
    } catch (const std::invalid_argument&) {
        return std::nullopt;
    }
    // Both boards have the level's width and height, so one cell index serves both.
    for (int32_t i = 0; i < board.Area(); ++i) {
        const Vector2Int p = board.PosOf(i);
        if (board.IsObstacle(p) != now->IsObstacle(p)) return std::nullopt;
    }
    std::optional<size_t> at;
    // The result is ignored because `at` already tells whether a position matched.
    Replay(board, *moves, [&](size_t k, const SlideBoard::Play& play) {
        if (play.block != block) return false;
        for (int32_t i = 0; i < board.Area(); ++i) {
            const Vector2Int p = board.PosOf(i);
            // Painted and needing paint must be opposites: a cell painted in the replay that still
            // needs paint in play makes both sides true, a mismatch.
            if (!board.IsObstacle(p) && (play.painted[static_cast<size_t>(i)] != 0) == now->NeedsPaint(p)) return false;
        }
        at = k;
        return true;
    });
    if (!at) return std::nullopt;
    // With three moves and a match at k = 1, the last two are returned; a match after the last
    // move gives an empty list, not nullopt.
    return std::vector<FingerDir>(moves->begin() + static_cast<std::ptrdiff_t>(*at), moves->end());
}

std::string SolutionLine(const Level& level, const std::vector<FingerDir>& moves) {
    return MoveLetters(moves) + '\t' + LevelKey(level);
}

SolutionBookLoad ParseSolutionBook(std::string_view text, const std::string& file) {
    SolutionBookLoad load;
    std::unordered_map<std::string, int32_t> lineOfKey;
    int32_t lineNumber = 0;
    std::string key;
    std::vector<FingerDir> moves;
    while (!text.empty()) {
        const size_t lf = text.find('\n');
        std::string_view line = text.substr(0, lf);
        text = lf == std::string_view::npos ? std::string_view{} : text.substr(lf + 1);
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        std::optional<std::string> problem = ParseEntry(line, key, moves);
        if (!problem) {
            // The first entry of a level wins: emplace leaves the earlier line number in place,
            // and the later line counts as bad.
            const auto [it, added] = lineOfKey.emplace(key, lineNumber);
            if (added) {
                load.book.entries_[key] = std::move(moves);
                continue;
            }
            problem = "the level has an entry on line " + std::to_string(it->second) + " already";
        }
        if (load.badLines++ == 0) load.firstError = file + ":" + std::to_string(lineNumber) + ": " + *problem;
    }
    return load;
}

SolutionBookLoad LoadSolutionBook(const std::string& file) {
    try {
        // A read failure leaves badLines at 0, so only firstError reveals it.
        return ParseSolutionBook(ReadLevelFile(file), file);
    } catch (const std::exception& e) {
        SolutionBookLoad load;
        load.firstError = e.what();
        return load;
    }
}

}  // namespace tumblo
