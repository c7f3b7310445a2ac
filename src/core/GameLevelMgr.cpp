#include "core/GameLevelMgr.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>
#include <system_error>

#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Singleton.h"

namespace tumblo {
namespace {

constexpr const char* kLevelResource = "Data\\LevelData";

// --- white space -----------------------------------------------------------------------
// Numbers may be padded with any Unicode white space, so that a file saved by an editor
// with CR LF line ends or odd spaces still loads. The text is UTF-8: the non-ASCII spaces
// are matched as their byte sequences.

bool IsAsciiSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Length of the UTF-8 white space character starting at s[i], 0 if there is none.
size_t SpaceAt(std::string_view s, size_t i) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[i + k]); };
    const size_t left = s.size() - i;
    if (IsAsciiSpace(b(0))) return 1;
    if (left >= 2 && b(0) == 0xC2 && (b(1) == 0x85 || b(1) == 0xA0)) return 2;  // U+0085, U+00A0
    if (left < 3) return 0;
    const unsigned char c0 = b(0), c1 = b(1), c2 = b(2);
    if (c0 == 0xE1 && c1 == 0x9A && c2 == 0x80) return 3;  // U+1680
    if (c0 == 0xE2 && c1 == 0x80) {
        if (c2 >= 0x80 && c2 <= 0x8A) return 3;               // U+2000..U+200A
        if (c2 == 0xA8 || c2 == 0xA9 || c2 == 0xAF) return 3;  // U+2028, U+2029, U+202F
    }
    if (c0 == 0xE2 && c1 == 0x81 && c2 == 0x9F) return 3;  // U+205F
    if (c0 == 0xE3 && c1 == 0x80 && c2 == 0x80) return 3;  // U+3000
    return 0;
}

// Length of the white space character that ends s, 0 if there is none. A UTF-8 lead byte
// is never a continuation byte, so matching a suffix is unambiguous.
size_t SpaceBeforeEnd(std::string_view s) {
    const size_t n = s.size();
    if (n >= 1 && IsAsciiSpace(static_cast<unsigned char>(s[n - 1]))) return 1;
    if (n >= 2 && SpaceAt(s, n - 2) == 2) return 2;
    if (n >= 3 && SpaceAt(s, n - 3) == 3) return 3;
    return 0;
}

std::string_view TrimSpace(std::string_view s) {
    while (!s.empty()) {
        const size_t k = SpaceAt(s, 0);
        if (k == 0) break;
        s.remove_prefix(k);
    }
    while (!s.empty()) {
        const size_t k = SpaceBeforeEnd(s);
        if (k == 0) break;
        s.remove_suffix(k);
    }
    return s;
}

// --- numbers ---------------------------------------------------------------------------

enum class NumberFault { None, Empty, NotANumber, OutOfRange };

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A decimal integer with an optional sign and surrounding white space, in the signed
// 32-bit range.
NumberFault ParseInt32(std::string_view s, int32_t& out) {
    s = TrimSpace(s);
    if (s.empty()) return NumberFault::Empty;
    // from_chars takes a leading "-" but not "+"; either sign must be followed by digits.
    std::string_view digits = s;
    if (s.front() == '+') {
        s.remove_prefix(1);
        digits = s;
    } else if (s.front() == '-') {
        digits = s.substr(1);
    }
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), IsDigit)) return NumberFault::NotANumber;
    int32_t v = 0;
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec == std::errc::result_out_of_range) return NumberFault::OutOfRange;
    if (ec != std::errc() || ptr != s.data() + s.size()) return NumberFault::NotANumber;
    out = v;
    return NumberFault::None;
}

const char* FaultText(NumberFault fault) {
    switch (fault) {
        case NumberFault::Empty: return "is empty";
        case NumberFault::NotANumber: return "is not a number";
        case NumberFault::OutOfRange: return "is outside the 32-bit integer range";
        case NumberFault::None: break;
    }
    return "";
}

// A piece of the line as it can be shown in a message: control characters escaped, long
// texts cut short.
std::string Quote(std::string_view s) {
    constexpr size_t kMaxShown = 40;
    std::string out = "\"";
    const size_t shown = std::min(s.size(), kMaxShown);
    for (size_t i = 0; i < shown; ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c == '\t') out += "\\t";
        else if (c == '\r') out += "\\r";
        else if (c == '\n') out += "\\n";
        else if (c < 0x20 || c == 0x7F) {
            static constexpr char kHex[] = "0123456789ABCDEF";
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(c);
        }
    }
    if (shown < s.size()) out += "...";
    out += '"';
    return out;
}

[[noreturn]] void FailField(const char* name, NumberFault fault, std::string_view text) {
    throw LevelParseError(std::string(name) + " " + Quote(text) + " " + FaultText(fault));
}

// Next piece of `rest` up to `sep`; `rest` keeps what follows the separator. Returns false
// once the last piece has been taken.
bool NextPiece(std::string_view& rest, bool& done, char sep, std::string_view& piece) {
    if (done) return false;
    const size_t at = rest.find(sep);
    if (at == std::string_view::npos) {
        piece = rest;
        rest = {};
        done = true;
    } else {
        piece = rest.substr(0, at);
        rest.remove_prefix(at + 1);
    }
    return true;
}

void ParseCell(std::string_view cell, size_t index, std::vector<CubeItem>& items) {
    std::string_view parts[3];
    size_t count = 0;
    std::string_view rest = cell;
    bool done = false;
    std::string_view piece;
    while (count < 3 && NextPiece(rest, done, '-', piece)) parts[count++] = piece;
    if (count < 3) {
        throw LevelParseError("cell " + std::to_string(index) + " " + Quote(cell) + ": has " +
                              std::to_string(count) + " \"-\" part" + (count == 1 ? "" : "s") +
                              ", needs 3 (column-row-type)");
    }
    static constexpr const char* kNames[3] = {"column", "row", "type"};
    int32_t v[3] = {0, 0, 0};
    for (size_t k = 0; k < 3; ++k) {
        const NumberFault fault = ParseInt32(parts[k], v[k]);
        if (fault != NumberFault::None) {
            throw LevelParseError("cell " + std::to_string(index) + " " + Quote(cell) + ": " + kNames[k] + " " +
                                  FaultText(fault));
        }
    }
    items.emplace_back(Vector2Int(v[0], v[1]), static_cast<CubeType>(v[2]));
}

// Reads up to nine plain digits; nullptr if there are none or more.
const char* PlainNumber(const char* p, const char* end, int32_t& out) {
    const char* const start = p;
    int32_t v = 0;
    while (p != end && IsDigit(*p) && p - start < 9) v = v * 10 + (*p++ - '0');
    if (p == start || (p != end && IsDigit(*p))) return nullptr;
    out = v;
    return p;
}

// The common cell "column-row-type" in plain digits, ending at "_" or at the end of the
// list. Returns where it ended, or nullptr (nothing appended) for any other form.
const char* ParsePlainCell(const char* p, const char* end, std::vector<CubeItem>& items) {
    int32_t v[3];
    for (int k = 0; k < 3; ++k) {
        p = PlainNumber(p, end, v[k]);
        if (!p) return nullptr;
        if (k < 2) {
            if (p == end || *p != '-') return nullptr;
            ++p;
        }
    }
    if (p != end && *p != '_') return nullptr;
    items.emplace_back(Vector2Int(v[0], v[1]), static_cast<CubeType>(v[2]));
    return p;
}

Level ParseLevelLine(std::string_view line) {
    if (line.empty()) throw LevelParseError("the line is empty");

    std::string_view fields[3];
    size_t count = 0;
    std::string_view rest = line;
    bool done = false;
    std::string_view piece;
    while (count < 3 && NextPiece(rest, done, '\t', piece)) fields[count++] = piece;
    if (count < 3) {
        // A blank line is what a stray CR LF or an editor's trailing spaces leave behind.
        if (TrimSpace(line).empty()) throw LevelParseError("the line is blank");
        throw LevelParseError("has " + std::to_string(count) + " TAB-separated field" + (count == 1 ? "" : "s") +
                              ", needs 3 (width, height, cells)");
    }

    Level level;
    NumberFault fault = ParseInt32(fields[0], level.x);
    if (fault != NumberFault::None) FailField("width", fault, fields[0]);
    fault = ParseInt32(fields[1], level.y);
    if (fault != NumberFault::None) FailField("height", fault, fields[1]);

    const std::string_view cells = fields[2];
    if (cells.empty()) throw LevelParseError("the cell list is empty");
    // A well-formed cell takes at least six bytes with its separator.
    level.cubeItems.reserve(cells.size() / 6 + 1);
    const char* p = cells.data();
    const char* const end = p + cells.size();
    size_t index = 0;
    while (true) {
        ++index;
        const char* next = ParsePlainCell(p, end, level.cubeItems);
        if (!next) {
            // Anything unusual (spaces, signs, extra parts, faults) takes the general path.
            const char* sep = static_cast<const char*>(std::memchr(p, '_', static_cast<size_t>(end - p)));
            next = sep ? sep : end;
            ParseCell(std::string_view(p, static_cast<size_t>(next - p)), index, level.cubeItems);
        }
        if (next == end) break;
        p = next + 1;  // past the "_"
    }
    return level;
}

}  // namespace

GameLevelMgr& GameLevelMgr::Instance() {
    return PlainInstance(instance_, [] { return new GameLevelMgr(); });
}

Level GameLevelMgr::LevelFromStr(const std::string& slevel) { return ParseLevelLine(slevel); }

// The loading rules, one piece of the text at a time: a level a line, up to the first piece
// that does not parse.
bool LevelTextReader::Next(std::string_view text, LevelTextResult& into) {
    if (ended) return false;
    std::string_view rest = text.substr(offset);
    std::string_view line;
    if (!NextPiece(rest, done, '\n', line)) {
        ended = true;
        return false;
    }
    offset = text.size() - rest.size();
    ++lineNumber;
    try {
        into.levels.push_back(ParseLevelLine(line));
        return true;
    } catch (const LevelParseError& e) {
        // The piece after a final LF is empty by construction: that is the normal end of a
        // file whose last line is terminated, not a fault.
        if (done && line.empty() && lineNumber > 1) {
            into.endedByEmptyLastPiece = true;
        } else {
            into.errorLine = lineNumber;
            into.errorReason = e.what();
        }
        ended = true;
        return false;
    }
}

LevelTextResult GameLevelMgr::ParseLevels(const std::string& text, size_t limit) {
    LevelTextResult result;
    LevelTextReader reader;
    while (result.levels.size() < limit && reader.Next(text, result)) {
    }
    return result;
}

void GameLevelMgr::LoadLevels() {
    ParseUpTo(SIZE_MAX);  // an earlier text is the catalogue's first part
    text_ = Resources::LoadText(kLevelResource);
    reader_ = LevelTextReader();
    parsed_ = LevelTextResult();
    loadedBefore_ = levels_.size();
    finished_ = false;
    ParseUpTo(levels_.size() + 1);
}

void GameLevelMgr::ReplaceLevels(const std::vector<Level>& levels) {
    text_.clear();
    parsed_ = LevelTextResult();
    finished_ = true;
    levels_.assign(levels.begin(), levels.end());
    loadedBefore_ = levels_.size();
}

bool GameLevelMgr::ParseMore(size_t count) const {
    if (!finished_) ParseUpTo(levels_.size() + count);
    return !finished_;
}

void GameLevelMgr::ParseUpTo(size_t count) const {
    while (!finished_ && levels_.size() < count) {
        if (!reader_.Next(text_, parsed_)) {
            FinishText();
            return;
        }
        levels_.push_back(std::move(parsed_.levels.back()));
        parsed_.levels.clear();
    }
}

void GameLevelMgr::FinishText() const {
    if (parsed_.errorLine != 0) {
        const size_t loaded = levels_.size() - loadedBefore_;
        Log::Error(Resources::TextFileOf(kLevelResource) + ":" + std::to_string(parsed_.errorLine) + ": " +
                   parsed_.errorReason + "; loading stopped there with " + std::to_string(loaded) + " level" +
                   (loaded == 1 ? "" : "s") + " loaded");
    }
    text_.clear();
    text_.shrink_to_fit();
    parsed_ = LevelTextResult();
    finished_ = true;
}

bool GameLevelMgr::HasLevel(int32_t levelId) const {
    if (levelId < 1) return false;
    ParseUpTo(static_cast<size_t>(levelId));
    return static_cast<size_t>(levelId) <= levels_.size();
}

int32_t GameLevelMgr::levelCout() const {
    ParseUpTo(SIZE_MAX);
    return static_cast<int32_t>(levels_.size());
}

const Level& GameLevelMgr::GetLevelById(int32_t levelId) const {
    if (!HasLevel(levelId)) {
        throw LevelRangeError("level " + std::to_string(levelId) + " is outside 1.." + std::to_string(levelCout()));
    }
    return levels_[static_cast<size_t>(levelId) - 1];
}

}  // namespace tumblo
