/*
 * Writes swipes as words or single letters and reads the letters back. The letter functions undo
 * each other only for the four real directions: the '?' written for another value is refused on
 * reading.
 */
#include "solver/Moves.h"

namespace tumblo {

const char* DirName(FingerDir dir) { return FingerDirName(dir); }

std::string MovesText(const std::vector<FingerDir>& moves) {
    std::string text;
    for (FingerDir dir : moves) {
        // The space goes before each word but the first, so none trails.
        if (!text.empty()) text += ' ';
        text += DirName(dir);
    }
    return text;
}

std::string MoveLetters(const std::vector<FingerDir>& moves) {
    std::string letters;
    letters.reserve(moves.size());
    for (FingerDir dir : moves) {
        switch (dir) {
            case FingerDir::Up: letters += 'U'; break;
            case FingerDir::Down: letters += 'D'; break;
            case FingerDir::Left: letters += 'L'; break;
            case FingerDir::Right: letters += 'R'; break;
            default: letters += '?'; break;
        }
    }
    return letters;
}

std::optional<std::vector<FingerDir>> ParseMoveLetters(std::string_view letters) {
    std::vector<FingerDir> moves;
    moves.reserve(letters.size());
    for (char c : letters) {
        switch (c) {
            case 'U': moves.push_back(FingerDir::Up); break;
            case 'D': moves.push_back(FingerDir::Down); break;
            case 'L': moves.push_back(FingerDir::Left); break;
            case 'R': moves.push_back(FingerDir::Right); break;
            // One other character, a space or lower-case letter included, rejects the whole text;
            // an empty text gives an empty list, not nullopt.
            default: return std::nullopt;
        }
    }
    return moves;
}

}  // namespace tumblo
