/*
 * Turns a CheckReport into per-level figures in two independent forms: text lines from StatsLines
 * and a two-panel chart from WriteStatsPng. Both count a level only when its verdict is valid and
 * Solved, so the ranges in the text and the plotted series cover the same levels. The text still
 * gives every other verdict a line with its reason, while the chart leaves a gap at that level's
 * number. Both only read the report, and neither needs the other to run first.
 */
#include "levels/LevelStats.h"

#include <algorithm>
#include <cstdio>

#include "levels/LevelDrawing.h"
#include "levels/PlotCanvas.h"

namespace tumblo {
namespace {

// Right-aligns text: "12" at width 5 gets three leading spaces. Longer text passes through uncut;
// the comparison keeps the unsigned subtraction from wrapping.
std::string Pad(const std::string& s, size_t width) { return std::string(width > s.size() ? width - s.size() : 0, ' ') + s; }

constexpr Rgb kMoves{0x6E, 0xAA, 0xDC};
constexpr Rgb kMean{0x1C, 0x3F, 0x72};
constexpr Rgb kFree{0x7C, 0xC6, 0x8A};
constexpr Rgb kSide{0xEF, 0x8A, 0x2C};

// Parallel vectors: entry i of all four describes the same level. Skipped levels make the numbers
// in `level` non-consecutive, so plot by that number and not by i.
struct Figures {
    std::vector<int32_t> level, moves, free, side;
};

Figures FiguresOf(const CheckReport& report) {
    Figures f;
    for (size_t i = 0; i < report.verdicts.size(); ++i) {
        const LevelVerdict& v = report.verdicts[i];
        if (!v.valid || v.status != SolveStatus::Solved) continue;
        f.level.push_back(static_cast<int32_t>(i + 1));
        f.moves.push_back(v.Moves());
        f.free.push_back(v.freeCells);
        f.side.push_back(std::max(report.levels[i].x, report.levels[i].y));
    }
    return f;
}

}  // namespace

std::vector<std::string> StatsLines(const CheckReport& report) {
    // The header's columns are 5, 7, 7 and 7 characters wide, matching the Pad widths used for the
    // rows.
    std::vector<std::string> lines{"level   size   free  moves"};
    int32_t minMoves = INT32_MAX, maxMoves = 0, minFree = INT32_MAX, maxFree = 0, maxSide = 0, figures = 0;
    for (size_t i = 0; i < report.verdicts.size(); ++i) {
        const LevelVerdict& v = report.verdicts[i];
        const Level& level = report.levels[i];
        const std::string number = Pad(std::to_string(i + 1), 5);
        if (!v.valid || v.status != SolveStatus::Solved) {
            // The reason as check gives it, after the number.
            const std::string verdict = VerdictLine(static_cast<int32_t>(i + 1), level, v);
            // Drops everything through the first space, since the padded number replaces it.
            // Without a space, npos + 1 wraps to 0 and the whole text stays.
            lines.push_back(number + "  " + verdict.substr(verdict.find(' ') + 1));
            continue;
        }
        ++figures;
        minMoves = std::min(minMoves, v.Moves());
        maxMoves = std::max(maxMoves, v.Moves());
        minFree = std::min(minFree, v.freeCells);
        maxFree = std::max(maxFree, v.freeCells);
        maxSide = std::max({maxSide, level.x, level.y});
        lines.push_back(number + Pad(std::to_string(level.x) + "x" + std::to_string(level.y), 7) +
                        Pad(std::to_string(v.freeCells), 7) + Pad(std::to_string(v.Moves()), 7));
    }
    // Relies on that line being next to last in report.lines, so at least two entries must exist
    // whenever errorLine is set.
    if (report.errorLine != 0) lines.push_back(report.lines[report.lines.size() - 2]);  // the line that stops loading
    std::string summary = "levels=" + std::to_string(report.Levels()) + " with figures=" + std::to_string(figures);
    // With no figures the minima still hold INT32_MAX, so the ranges are left out.
    if (figures > 0) {
        summary += " free=" + std::to_string(minFree) + ".." + std::to_string(maxFree) + " moves=" + std::to_string(minMoves) +
                   ".." + std::to_string(maxMoves) + " largest side=" + std::to_string(maxSide);
    }
    lines.push_back(summary);
    return lines;
}

void WriteStatsPng(const CheckReport& report, const std::string& file) {
    const Figures f = FiguresOf(report);
    Canvas c(1400, 820);
    // At least 1, because x() divides by it.
    const int32_t levels = std::max(report.Levels(), 1);
    const int32_t maxMoves = f.moves.empty() ? 1 : *std::max_element(f.moves.begin(), f.moves.end());
    const int32_t maxFree = f.free.empty() ? 1 : *std::max_element(f.free.begin(), f.free.end());
    const int32_t maxSide = f.side.empty() ? 1 : *std::max_element(f.side.begin(), f.side.end());
    const Panel top{90, 30, 1240, 360, maxMoves + 1};
    const Panel bottom{90, 440, 1240, 330, maxFree + 1};
    DrawAxes(c, top, levels, kMean);
    DrawAxes(c, bottom, levels, kFree);
    // Level 50 of 200 lands at 90 + 50 * 1240 / 200 = 400. The product is taken in 64 bits so that
    // a large level number cannot overflow it.
    const auto x = [&](const Panel& p, int32_t n) { return p.left + static_cast<int32_t>(int64_t{n} * p.width / levels); };

    // Shortest solutions, and their running mean over about a fortieth of the set.
    const size_t half = std::max<size_t>(1, f.level.size() / 80);
    int32_t lastX = -1, lastY = -1;
    for (size_t i = 0; i < f.level.size(); ++i) {
        c.Fill(x(top, f.level[i]) - 1, top.Y(f.moves[i]) - 1, 3, 3, kMoves);
        c.Fill(x(bottom, f.level[i]) - 1, bottom.Y(f.free[i]) - 1, 3, 3, kFree);
    }
    for (size_t i = 0; i < f.level.size(); ++i) {
        // The window is cut at both ends of the set, so the sum is divided by the entries really
        // taken: with half = 1, the first mean covers two levels, later ones three.
        const size_t lo = i >= half ? i - half : 0, hi = std::min(f.level.size() - 1, i + half);
        double sum = 0;
        for (size_t k = lo; k <= hi; ++k) sum += f.moves[k];
        const int32_t px = x(top, f.level[i]), py = top.Y(sum / static_cast<double>(hi - lo + 1));
        // Plotted x values start at the panel's left edge, so -1 can only mean that no point came
        // before.
        if (lastX >= 0) c.Line(lastX, lastY, px, py, kMean, 3);
        lastX = px, lastY = py;
    }
    // The board's larger side as a step line, on its own scale at the right.
    const auto sideY = [&](int32_t side) { return bottom.top + bottom.height - side * bottom.height / (maxSide + 1); };
    // With maxSide 9 a side of 9 sits at 440 + 330 - 297 = 473, just below the panel's top.
    for (int32_t s = 0; s <= maxSide; s += TickStep(maxSide)) c.Text(bottom.left + bottom.width + 10, sideY(s) - 5, std::to_string(s), kSide);
    for (size_t i = 0; i < f.level.size(); ++i) {
        // Each level owns the span from its predecessor's x to its own, so the riser to a new side
        // stands at x0.
        const int32_t x0 = x(bottom, f.level[i] - 1), x1 = x(bottom, f.level[i]);
        c.Line(x0, sideY(f.side[i]), x1, sideY(f.side[i]), kSide, 3);
        if (i > 0 && f.side[i] != f.side[i - 1]) c.Line(x0, sideY(f.side[i - 1]), x0, sideY(f.side[i]), kSide, 3);
    }
    // A key in the corners: a swatch of each series.
    c.Fill(top.left + 10, top.top + 8, 24, 8, kMoves);
    c.Fill(top.left + 40, top.top + 8, 24, 8, kMean);
    c.Fill(bottom.left + 10, bottom.top + 8, 24, 8, kFree);
    c.Fill(bottom.left + 40, bottom.top + 8, 24, 8, kSide);
    WritePng(file, c.Width(), c.Height(), c.Rgb8());
}

}  // namespace tumblo
