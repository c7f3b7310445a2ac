/*
 * Measures how hard and how varied a level set is, then prints it as lines and plots it.
 * CheckLevelText first solves the levels; several threads then analyse the solved ones, each
 * writing to its own row, and the lines and summary are built once the threads have ended. Rows,
 * verdicts and levels share one index, and a level's printed number is that index plus 1.
 * WriteQualityPng works from the finished report alone.
 */
#include "levels/QualityReport.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <exception>
#include <map>
#include <thread>

#include "core/LevelText.h"
#include "levels/Cores.h"
#include "levels/LevelDrawing.h"
#include "levels/PlotCanvas.h"
#include "solver/BoardGrid.h"

namespace tumblo {
namespace {

// The walks of all threads together stay within this, whatever the core count.
constexpr size_t kQualityMemory = size_t{3} << 30;

// The text is cut at 31 characters by snprintf, which leaves room for the closing zero.
std::string Fixed(double v, int digits = 2) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", digits, v);
    return text;
}

// Takes a fraction: 0.125 becomes "12.5%".
std::string Percent(double v) { return Fixed(100.0 * v, 1) + "%"; }

// A level takes one of three forms: its verdict when it is invalid or unsolved, a note when the
// analysis gave up, or the full figures. A "+" after the solutions means that the count reached
// kSolutionCap, so the true number may be higher.
std::string RowLine(int32_t number, const Level& level, const LevelVerdict& verdict, const QualityRow& row) {
    if (!verdict.valid || verdict.status != SolveStatus::Solved) return VerdictLine(number, level, verdict);
    const LevelQuality& q = row.quality;
    if (!row.measured) return std::to_string(number) + " not measured: gave up after " + std::to_string(q.states) + " states";
    return VerdictLine(number, level, verdict) + " states=" + std::to_string(q.states) + " dead=" + Fixed(q.DeadEndShare()) +
           " traps=" + std::to_string(q.traps) + " decisions=" + std::to_string(q.decisions) +
           " solutions=" + std::to_string(q.solutions) + (q.solutions >= kSolutionCap ? "+" : "") +
           " two-stars=" + Fixed(q.twoStars) + " stuck=" + Fixed(q.stuck) + " wasted=" + Fixed(row.wasted) +
           " mass=" + std::to_string(row.mass) +
           " near=" + (row.nearOf > 0 ? std::to_string(row.nearOf) : "-") + " difficulty=" + Fixed(row.difficulty, 1);
}

std::vector<std::string> Summary(const QualityReport& r) {
    const auto& levels = r.check.levels;
    int32_t noDead = 0, noDeadFrom11 = 0, noTrap = 0, noTrapFrom11 = 0, one = 0, upTo3 = 0, twoStarsFrom31 = 0;
    int32_t wastedOver = 0, near = 0, mostSolutions = 0, mostSolutionsAt = 0, mostWastedAt = 0;
    int32_t massOver = 0, mostMass = 0, mostMassAt = 0;
    double dead = 0, traps = 0, decisions = 0, twoStars = 0, stuck = 0, wasted = 0, mostWasted = 0;
    size_t mostStates = 0;
    int32_t mostStatesAt = 0;
    for (size_t i = 0; i < r.rows.size(); ++i) {
        const QualityRow& row = r.rows[i];
        const auto number = static_cast<int32_t>(i + 1);
        // Counted before the test below, because near-duplicates are found by comparing boards and
        // need no analysis.
        near += row.nearOf > 0;
        if (!row.measured) continue;
        const LevelQuality& q = row.quality;
        noDead += q.deadStates == 0;
        noDeadFrom11 += q.deadStates == 0 && number >= 11;
        noTrap += q.traps == 0;
        noTrapFrom11 += q.traps == 0 && number >= 11;
        one += q.solutions == 1;
        upTo3 += q.solutions <= 3;
        twoStarsFrom31 += q.twoStars > 0.2 && number >= 31;
        wastedOver += row.wasted > 0.1;
        massOver += row.mass > 6;
        // The strict comparison keeps the first level that reaches the highest value; the number
        // stays 0 when no measured level exceeds zero.
        if (row.mass > mostMass) mostMass = row.mass, mostMassAt = number;
        dead += q.DeadEndShare();
        traps += q.traps;
        decisions += q.decisions;
        twoStars += q.twoStars;
        stuck += q.stuck;
        wasted += row.wasted;
        if (q.solutions > mostSolutions) mostSolutions = q.solutions, mostSolutionsAt = number;
        if (row.wasted > mostWasted) mostWasted = row.wasted, mostWastedAt = number;
        if (q.states > mostStates) mostStates = q.states, mostStatesAt = number;
    }
    // With nothing measured the sums are zero, and dividing by 1 prints zeros where 0 / 0 would
    // give a NaN. Being a double, it also keeps the division in share from rounding down.
    const double n = std::max(r.measured, 1);
    const auto share = [&](int32_t k) { return std::to_string(k) + " (" + Percent(k / n) + ")"; };
    return {
        "levels=" + std::to_string(levels.size()) + " measured=" + std::to_string(r.measured) +
            " most-states=" + std::to_string(mostStates) + " (level " + std::to_string(mostStatesAt) + ")",
        "dead ends: none=" + share(noDead) + " none-from-11=" + std::to_string(noDeadFrom11) +
            " mean-share=" + Fixed(dead / n),
        "traps: none=" + share(noTrap) + " none-from-11=" + std::to_string(noTrapFrom11) + " mean=" + Fixed(traps / n) +
            "; decisions: mean=" + Fixed(decisions / n),
        "shortest solutions: one=" + share(one) + " at-most-3=" + share(upTo3) + " most=" + std::to_string(mostSolutions) +
            " (level " + std::to_string(mostSolutionsAt) + ")",
        "random player: two-stars mean=" + Percent(twoStars / n) + " over-20%-from-31=" + std::to_string(twoStarsFrom31) +
            " stuck mean=" + Percent(stuck / n),
        "wasted area: mean=" + Percent(wasted / n) + " most=" + Percent(mostWasted) + " (level " +
            std::to_string(mostWastedAt) + ") over-10%=" + std::to_string(wastedOver) + "; largest solid mass: most=" +
            std::to_string(mostMass) + " (level " + std::to_string(mostMassAt) + ") over-6=" + std::to_string(massOver),
        "near-duplicates=" + std::to_string(near),
    };
}

// Numbers the runs of consecutive levels with the same width and height: 5x5, 5x5, 6x7, 5x5 gives
// 0, 0, 1, 2. A size that returns later starts a new band, and so does a turned board.
std::vector<int32_t> BandsOf(const std::vector<Level>& levels) {
    std::vector<int32_t> band(levels.size(), 0);
    for (size_t i = 1; i < levels.size(); ++i) {
        const bool same = levels[i].x == levels[i - 1].x && levels[i].y == levels[i - 1].y;
        band[i] = band[i - 1] + (same ? 0 : 1);
    }
    return band;
}

}  // namespace

// Adds up weighted figures, with traps capped at 10 points and decisions at 4 so that neither can
// swamp the rest. For par 10, stuck 0.5, 3 traps, 4 decisions, twoStars 0.25 and 2 solutions: 15 +
// 6 + 2 + 3 - 2 = 24. Each doubling of the solutions takes off 2, and the max keeps the logarithm
// defined. Incomplete or unsolvable levels give 0.
double Difficulty(const LevelQuality& q) {
    if (!q.complete || !q.solvable) return 0.0;
    return q.par * (1.0 + q.stuck) + 2.0 * std::min(q.traps, 5) + 0.5 * std::min(q.decisions, 8) +
           4.0 * (1.0 - q.twoStars) - 2.0 * std::log2(std::max(q.solutions, 1));
}

// Gives each level the number of the earliest level before it that nearly matches, or 0. Just the
// later one of a pair is marked, so the count in the summary is of levels that could be dropped.
std::vector<int32_t> FindNearDuplicates(const std::vector<Level>& levels) {
    std::vector<int32_t> nearOf(levels.size(), 0);
    // Only boards of one shape (or its turn) can be compared cell by cell.
    std::map<std::pair<int32_t, int32_t>, std::vector<size_t>> byShape;
    std::vector<BoardGrid> grids(levels.size());
    for (size_t i = 0; i < levels.size(); ++i) {
        const Level& level = levels[i];
        if (int64_t{level.x} * level.y < kNearMinCells) continue;
        grids[i] = GridOf(level);
        // Ordering the sides puts 7x9 and 9x7 in the same group.
        auto& earlier = byShape[{std::min(level.x, level.y), std::max(level.x, level.y)}];
        for (size_t j : earlier) {
            const int32_t d = GridDistance(grids[j], grids[i]);
            // A negative distance is treated as no match.
            if (d >= 0 && d <= kNearCells) {
                nearOf[i] = static_cast<int32_t>(j + 1);
                break;
            }
        }
        // Added after the comparison, so a level is not matched with itself, and the group stays
        // in level order.
        earlier.push_back(i);
    }
    return nearOf;
}

QualityReport MeasureLevelText(const std::string& text, const QualityLimits& limits) {
    QualityReport r;
    r.check = CheckLevelText(text);
    const std::vector<Level>& levels = r.check.levels;
    const size_t count = levels.size();
    r.rows.resize(count);
    r.bandOf = BandsOf(levels);
    const std::vector<int32_t> nearOf = FindNearDuplicates(levels);

    // At least one thread even for an empty set, since the memory is divided by this number below.
    const size_t threads = std::min<size_t>(std::max<size_t>(count, 1), static_cast<size_t>(UsableCores()));
    QualityLimits shared = limits;
    shared.skipHopeless = true;
    // The shared budget is split evenly: with 16 threads each walk may use 192 MiB, or the
    // caller's limit where that is lower.
    shared.maxBytes = std::min(limits.maxBytes, kQualityMemory / threads);
    std::atomic<size_t> next{0};
    std::vector<std::exception_ptr> failures(count);
    const auto work = [&] {
        // Each index is handed out once by the atomic counter, so a row and its failure slot have
        // a single writer and need no lock. Both vectors have their full size before the threads
        // start and must not be resized while they run.
        for (size_t i = next++; i < count; i = next++) {
            QualityRow& row = r.rows[i];
            row.nearOf = nearOf[i];
            row.wasted = WastedArea(levels[i]);
            row.mass = LargestSolidMass(levels[i]);
            const LevelVerdict& v = r.check.verdicts[i];
            if (!v.valid || v.status != SolveStatus::Solved) continue;
            try {
                row.quality = AnalyseLevel(levels[i], shared);
            } catch (...) {
                // An exception leaving a thread's function would end the program, so it is stored
                // and the thread moves on to the next level.
                failures[i] = std::current_exception();  // out of memory: raised below, in order
            }
            row.measured = row.quality.complete;
            row.difficulty = Difficulty(row.quality);
        }
    };
    std::vector<std::thread> pool;
    // Starts at 1 because the calling thread does a share of the work itself.
    for (size_t t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();
    // Raised after the joins, as destroying a thread that is still joinable ends the program. The
    // lowest failing level is reported, whichever thread finished first.
    for (const std::exception_ptr& failure : failures) {
        if (failure) std::rethrow_exception(failure);
    }

    for (size_t i = 0; i < count; ++i) {
        r.measured += r.rows[i].measured;
        r.lines.push_back(RowLine(static_cast<int32_t>(i + 1), levels[i], r.check.verdicts[i], r.rows[i]));
    }
    // The check's own summary is its last line, so the line about the loading error is the one
    // before it.
    if (r.check.errorLine != 0) r.lines.push_back(r.check.lines[r.check.lines.size() - 2]);  // the line that stops loading
    // Summary divides by r.measured, so it has to follow the loop above that counts it.
    for (std::string& line : Summary(r)) r.lines.push_back(std::move(line));
    return r;
}

QualityReport MeasureLevelFile(const std::string& file, const QualityLimits& limits) {
    return MeasureLevelText(ReadLevelFile(file), limits);
}

void WriteQualityPng(const QualityReport& r, const std::string& file) {
    constexpr Rgb kLevel{0x6E, 0xAA, 0xDC};
    constexpr Rgb kBest{0x1C, 0x3F, 0x72};
    constexpr Rgb kMedian{0xEF, 0x8A, 0x2C};
    constexpr Rgb kDead{0x7C, 0xC6, 0x8A};
    constexpr Rgb kTwoStars{0xEF, 0x47, 0x6F};
    constexpr Rgb kWasted{0x6B, 0x70, 0x8D};
    // At least 1, because the horizontal scale divides by it.
    const auto levels = static_cast<int32_t>(std::max<size_t>(r.rows.size(), 1));
    double most = 1.0;
    for (const QualityRow& row : r.rows) most = std::max(most, row.difficulty);
    Canvas c(1400, 980);
    // Rounding up and adding 1 leaves space above the highest dot: 23.4 gives a scale of 0 to 25.
    const Panel top{90, 30, 1240, 420, static_cast<int32_t>(std::ceil(most)) + 1};
    const Panel middle{90, 500, 1240, 240, 100};
    const Panel bottom{90, 790, 1240, 150, 20};
    DrawAxes(c, top, levels, kBest);
    DrawAxes(c, middle, levels, kFrame);
    DrawAxes(c, bottom, levels, kWasted);
    const auto x = [&](const Panel& p, double n) { return p.left + static_cast<int32_t>(n * p.width / levels); };

    // Each band's best and median as step lines over its levels.
    for (size_t a = 0; a < r.rows.size();) {
        size_t b = a;
        std::vector<double> values;
        // Moves b to one past the end of the band that starts at a; levels without figures widen
        // the band but do not enter its values.
        while (b < r.rows.size() && r.bandOf[b] == r.bandOf[a]) {
            if (r.rows[b].measured) values.push_back(r.rows[b].difficulty);
            ++b;
        }
        if (!values.empty()) {
            std::sort(values.begin(), values.end());
            // With an even number of values this is the upper of the two middle ones: of 4 values,
            // the third.
            const double median = values[values.size() / 2];
            c.Line(x(top, static_cast<double>(a)), top.Y(values.back()), x(top, static_cast<double>(b)), top.Y(values.back()), kBest, 3);
            c.Line(x(top, static_cast<double>(a)), top.Y(median), x(top, static_cast<double>(b)), top.Y(median), kMedian, 2);
        }
        a = b;
    }
    for (size_t i = 0; i < r.rows.size(); ++i) {
        const QualityRow& row = r.rows[i];
        if (!row.measured) continue;
        // Half a step puts the dot in the middle of the level's slot, while the band lines run
        // from edge to edge.
        const double n = static_cast<double>(i) + 0.5;
        c.Fill(x(top, n) - 1, top.Y(row.difficulty) - 1, 3, 3, kLevel);
        c.Fill(x(middle, n) - 1, middle.Y(100.0 * row.quality.DeadEndShare()) - 1, 3, 3, kDead);
        // Drawn after the dead-end dot at the same x, so it covers that one where the two values
        // meet.
        c.Fill(x(middle, n) - 1, middle.Y(100.0 * row.quality.twoStars) - 1, 3, 3, kTwoStars);
        c.Fill(x(bottom, n) - 1, bottom.Y(100.0 * row.wasted) - 1, 3, 3, kWasted);
    }
    // A key in the corners: a swatch of each series.
    c.Fill(top.left + 10, top.top + 8, 24, 8, kLevel);
    c.Fill(top.left + 40, top.top + 8, 24, 8, kBest);
    c.Fill(top.left + 70, top.top + 8, 24, 8, kMedian);
    c.Fill(middle.left + 10, middle.top + 8, 24, 8, kDead);
    c.Fill(middle.left + 40, middle.top + 8, 24, 8, kTwoStars);
    c.Fill(bottom.left + 10, bottom.top + 8, 24, 8, kWasted);
    WritePng(file, c.Width(), c.Height(), c.Rgb8());
}

}  // namespace tumblo
