#pragma once
// Vector shapes for the overlay (Image::shape): a filled silhouette, read from a small SVG
// file of the resources ("Shapes\\Hand" is assets/Shapes/Hand.svg) and drawn anti-aliased
// at the size it is shown, so it stays crisp in every window.
//
// The file is the subset of SVG that scripts/make-shapes writes, so a browser or an image
// viewer shows it as the game does:
//   <svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 W H"> ... </svg>
// with any number of <path d="..."/> elements. A path takes the absolute commands M, L, Q,
// C and Z with their numbers (separated by spaces or commas); every figure is filled, and
// where figures overlap they are one (the paths of a file drawn the same way round make a
// union; a figure drawn the other way round inside another cuts a hole). Fill colours,
// strokes and other attributes are for viewers only: the game fills in the Image's colour.
// The viewBox maps onto the Image's rectangle; keep a margin of a pixel or two inside it for
// the soft edge.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Math.h"

namespace tumblo {

struct ShapeOutline {
    enum class Step : uint8_t { Move, Line, Quad, Cubic };
    struct Point {
        Step step = Step::Move;
        Vector2 to{0.0f};
        Vector2 c1{0.0f};  // control point of a Quad or the first of a Cubic
        Vector2 c2{0.0f};  // second control point of a Cubic
    };
    float width = 0.0f;  // the viewBox, in its own units; y grows down as in SVG
    float height = 0.0f;
    std::vector<Point> points;  // figures, each starting with a Move and closed
    uint32_t id = 0;            // a process-wide key for the drawings made of it (0: none)
};

// Parses the text of a shape file; throws ResourceError "FILE:LINE: reason" for anything it
// does not take (no viewBox, an unknown command, a number missing, no figure at all).
ShapeOutline ParseShape(const std::string& text, const std::string& fileName);

// The shape at a resource path, read and parsed on first use and kept for the run. Throws
// ResourceError naming the file (and the line) when it is missing or bad.
const ShapeOutline& LoadShape(const std::string& path);
// The same for the renderer: nullptr instead of an error (the Image that names it has
// already reported it when it was created).
const ShapeOutline* FindShape(const std::string& path);

}  // namespace tumblo
