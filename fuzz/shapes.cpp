// A shape file from anywhere (an editor's SVG cut down by hand, a damaged download) must
// never crash the reader: it either reads, with every figure opened by a move and every
// point finite, or is refused with its file and line.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/assets/ShapeFile.h"
#include "platform/Resources.h"

using namespace tumblo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const ShapeOutline shape = ParseShape(text, "fuzz.svg");
        if (!(shape.width > 0.0f) || !(shape.height > 0.0f) || shape.points.empty()) __builtin_trap();
        if (shape.points.front().step != ShapeOutline::Step::Move) __builtin_trap();
        for (const ShapeOutline::Point& p : shape.points) {
            for (float v : {p.to.x, p.to.y, p.c1.x, p.c1.y, p.c2.x, p.c2.y}) {
                if (!std::isfinite(v)) __builtin_trap();
            }
        }
    } catch (const ResourceError& e) {
        if (std::string(e.what()).rfind("fuzz.svg:", 0) != 0) __builtin_trap();
    }
    return 0;
}
