/*
 * Turns a small subset of SVG into an outline of moves, lines and curves, and keeps the result for
 * later lookups. The text is first cleared of comments; a position-based reader then finds
 * attributes and numbers in it, and the path walker appends points to one shared list. Whatever
 * the parser refuses is thrown as a ResourceError with file and line; the cache keeps its message
 * and hands it on as a throw or a null, depending on the lookup used.
 */
#include "engine/assets/ShapeFile.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>

#include "platform/Resources.h"

namespace tumblo {
namespace {

// The text with its comments blanked out (their line breaks kept, so lines still count).
std::string WithoutComments(const std::string& text) {
    std::string out = text;
    for (size_t at = out.find("<!--"); at != std::string::npos; at = out.find("<!--", at)) {
        // The search starts behind the four characters of the opener, so the dashes of "<!-->" are
        // not used twice. A comment that is never closed runs to the end, and everything after it
        // is blanked too.
        const size_t end = out.find("-->", at + 4);
        const size_t stop = end == std::string::npos ? out.size() : end + 3;
        for (size_t i = at; i < stop; ++i) {
            if (out[i] != '\n') out[i] = ' ';
        }
        at = stop;
    }
    return out;
}

// Borrows the text and the file name, so both must outlive it. Positions are offsets into the
// whole text, which is what lets Fail name a line, and each `end` is exclusive.
class Reader {
public:
    Reader(const std::string& text, const std::string& fileName) : text_(text), file_(fileName) {}

    [[noreturn]] void Fail(size_t at, const std::string& reason) const {
        int line = 1;
        for (size_t i = 0; i < at && i < text_.size(); ++i) line += text_[i] == '\n' ? 1 : 0;
        throw ResourceError(file_ + ":" + std::to_string(line) + ": " + reason);
    }

    // The value of attribute `name` of the element that starts at `element` (up to its '>'):
    // its first character's position in `begin`, npos when the element has none.
    size_t Attribute(size_t element, const std::string& name, size_t& end) const {
        const size_t close = text_.find('>', element);
        const size_t limit = close == std::string::npos ? text_.size() : close;
        // A hit counts only as a whole name: white space before it and an equals sign after it.
        // Looking for d, the d in id="x" fails the first test and the search goes on one character
        // later.
        for (size_t at = text_.find(name, element); at != std::string::npos && at < limit;
             at = text_.find(name, at + 1)) {
            const bool starts = at > 0 && std::isspace(static_cast<unsigned char>(text_[at - 1])) != 0;
            size_t i = at + name.size();
            while (i < limit && std::isspace(static_cast<unsigned char>(text_[i]))) ++i;
            if (!starts || i >= limit || text_[i] != '=') continue;
            ++i;
            while (i < limit && std::isspace(static_cast<unsigned char>(text_[i]))) ++i;
            if (i >= limit || (text_[i] != '"' && text_[i] != '\'')) Fail(at, "the value of " + name + " is not quoted");
            // The value ends at the kind of quote that opened it, so the other kind may stand
            // inside.
            const size_t stop = text_.find(text_[i], i + 1);
            if (stop == std::string::npos) Fail(at, "the value of " + name + " is not closed");
            end = stop;
            return i + 1;
        }
        return std::string::npos;
    }

    // Skips spaces and commas; true when something is left before `end`.
    bool Skip(size_t& at, size_t end) const {
        while (at < end && (std::isspace(static_cast<unsigned char>(text_[at])) || text_[at] == ',')) ++at;
        return at < end;
    }

    bool StartsNumber(size_t at, size_t end) const {
        if (at >= end) return false;
        const char c = text_[at];
        return std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.';
    }

    // An SVG number: a sign, digits with a point among or before them, an exponent.
    // Scanned here and read by strtod (in the C locale the game runs in), the same in the
    // browser, whose C++ library has no floating-point from_chars.
    float Number(size_t& at, size_t end, const char* what) const {
        if (!Skip(at, end) || !StartsNumber(at, end)) Fail(at, std::string("a number is missing for ") + what);
        const size_t first = at;
        // Numbers need no separator, because the scan stops at the first character that cannot
        // continue one: 1-2 gives 1 and then -2, and .5.5 gives 0.5 twice.
        size_t i = at;
        auto digits = [&] {
            const size_t from = i;
            while (i < end && std::isdigit(static_cast<unsigned char>(text_[i]))) ++i;
            return i > from;
        };
        if (text_[i] == '+' || text_[i] == '-') ++i;
        bool any = digits();
        if (i < end && text_[i] == '.') {
            ++i;
            // digits() stands first so that it runs even when `any` is already true; the other way
            // round, 1.5 would be cut off after its point.
            any = digits() || any;
        }
        // The exponent is taken only when a digit follows. In 1e or 1e+ the e stays unread, and
        // the next read refuses it.
        if (any && i < end && (text_[i] == 'e' || text_[i] == 'E')) {
            size_t j = i + 1;
            if (j < end && (text_[j] == '+' || text_[j] == '-')) ++j;
            if (j < end && std::isdigit(static_cast<unsigned char>(text_[j]))) {
                i = j;
                digits();
            }
        }
        if (!any) Fail(first, std::string("a bad number for ") + what);
        const std::string token = text_.substr(first, i - first);
        const double value = std::strtod(token.c_str(), nullptr);
        // strtod returns infinity for an exponent that is too large. Exactly one million, of
        // either sign, still passes.
        if (!std::isfinite(value) || std::fabs(value) > 1e6) Fail(first, std::string("a bad number for ") + what);
        at = i;
        return static_cast<float>(value);
    }

    const std::string& text() const { return text_; }

private:
    const std::string& text_;
    const std::string& file_;
};

// Appends the figures of one path behind those already in `shape`. `command` carries over from one
// group of numbers to the next, so L 1 2 3 4 draws two lines.
void ReadPath(const Reader& in, size_t at, size_t end, Vector2 origin, ShapeOutline& shape) {
    char command = 0;
    bool open = false;  // a figure has begun and not been closed
    size_t figureStart = 0;
    bool curved = false;  // the figure has a curve: two points may enclose an area
    auto point = [&](const char* what) {
        // Two statements fix the order of reading: as arguments of one call, y could be read
        // before x. Taking off the origin moves the viewBox corner to 0,0, so with a corner at
        // 10,20 the point 15 25 becomes 5,5.
        const float x = in.Number(at, end, what);
        const float y = in.Number(at, end, what);
        return Vector2(x, y) - origin;
    };
    auto closeFigure = [&](size_t where) {
        // The Move counts as a point: M 0 0 L 9 0 has two and fails, while M 0 0 Q 5 5 9 0 has two
        // and passes for its curve. Before a path's first M this count may span earlier paths, but
        // `open` is false then and it is ignored.
        const size_t points = shape.points.size() - figureStart;
        if (open && points < 3 && !(curved && points == 2)) in.Fail(where, "a figure encloses no area: it needs three points, or a curve");
        open = false;
    };
    while (in.Skip(at, end)) {
        const char c = in.text()[at];
        if (std::isalpha(static_cast<unsigned char>(c))) {
            if (c != 'M' && c != 'L' && c != 'Q' && c != 'C' && c != 'Z') {
                in.Fail(at, std::string("the path command '") + c + "' is not one of M, L, Q, C, Z (absolute)");
            }
            command = c;
            ++at;
            if (c == 'Z') {
                closeFigure(at);
                // Z adds no point. With the command cleared, the next figure needs an M of its
                // own.
                command = 0;
                continue;
            }
        } else if (command == 0) {
            in.Fail(at, open ? "numbers without a command" : "a figure starts with M");
        }
        if (command != 'M' && !open) in.Fail(at, "a figure starts with M");
        ShapeOutline::Point p;
        switch (command) {
            case 'M':
                // A new move also ends the figure before it, so Z is optional. This has to happen
                // before figureStart and curved are overwritten, as the check reads both.
                closeFigure(at);
                p.step = ShapeOutline::Step::Move;
                p.to = point("M");
                figureStart = shape.points.size();
                open = true;
                curved = false;
                command = 'L';  // more pairs after a move draw lines, as in SVG
                break;
            case 'L':
                p.step = ShapeOutline::Step::Line;
                p.to = point("L");
                break;
            case 'Q':
                curved = true;
                p.step = ShapeOutline::Step::Quad;
                p.c1 = point("Q");
                p.to = point("Q");
                break;
            // Only C arrives here: other letters were refused above, and Z has already gone back
            // to the loop.
            default:
                curved = true;
                p.step = ShapeOutline::Step::Cubic;
                p.c1 = point("C");
                p.c2 = point("C");
                p.to = point("C");
                break;
        }
        shape.points.push_back(p);
    }
    closeFigure(end);
}

}  // namespace

ShapeOutline ParseShape(const std::string& rawText, const std::string& fileName) {
    const std::string text = WithoutComments(rawText);
    const Reader in(text, fileName);
    const size_t svg = text.find("<svg");
    if (svg == std::string::npos) in.Fail(0, "no <svg> element");
    size_t end = 0;
    // `end` comes back as the position of the closing quote, which bounds the four reads and the
    // check for a fifth number.
    size_t at = in.Attribute(svg, "viewBox", end);
    if (at == std::string::npos) in.Fail(svg, "the <svg> element has no viewBox");
    ShapeOutline shape;
    Vector2 origin;
    origin.x = in.Number(at, end, "the viewBox");
    origin.y = in.Number(at, end, "the viewBox");
    shape.width = in.Number(at, end, "the viewBox");
    shape.height = in.Number(at, end, "the viewBox");
    if (in.Skip(at, end)) in.Fail(at, "the viewBox takes four numbers");
    if (!(shape.width > 0.0f) || !(shape.height > 0.0f)) in.Fail(svg, "the viewBox has no area");
    // A d without figures adds nothing and is accepted, as long as some other path of the file
    // draws one.
    for (size_t path = text.find("<path", svg); path != std::string::npos; path = text.find("<path", path + 5)) {
        at = in.Attribute(path, "d", end);
        if (at == std::string::npos) in.Fail(path, "a <path> without d");
        ReadPath(in, at, end, origin, shape);
    }
    if (shape.points.empty()) in.Fail(svg, "no figure to fill: the file has no <path d=\"M ...\"/>");
    return shape;
}

namespace {

struct Loaded {
    ShapeOutline shape;
    std::string error;  // empty when it loaded
};

// Shapes are read-only data for the whole run, kept by file: a World that ends leaves them
// as they are, and a changed resource root reads its own files.
std::map<std::string, Loaded>& Cache() {
    static std::map<std::string, Loaded> cache;
    return cache;
}

// A ResourceError is cached like a shape, so a bad file is not read again on each lookup. The
// references handed out stay valid as the cache grows, since std::map does not move its elements.
const Loaded& Load(const std::string& path) {
    const std::string file = Resources::FileOf(path, ".svg");
    auto [it, added] = Cache().try_emplace(file);
    if (!added) return it->second;
    // Ids start at 1 because 0 means none, and only a shape that parsed uses one up.
    static uint32_t nextId = 1;
    try {
        it->second.shape = ParseShape(ReadTextFile(file), file);
        it->second.shape.id = nextId++;
    } catch (const ResourceError& e) {
        it->second.error = e.what();
    }
    return it->second;
}

}  // namespace

const ShapeOutline& LoadShape(const std::string& path) {
    const Loaded& loaded = Load(path);
    if (!loaded.error.empty()) throw ResourceError(loaded.error);
    return loaded.shape;
}

const ShapeOutline* FindShape(const std::string& path) {
    const Loaded& loaded = Load(path);
    return loaded.error.empty() ? &loaded.shape : nullptr;
}

}  // namespace tumblo
