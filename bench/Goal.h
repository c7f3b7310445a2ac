#pragma once
// Every benchmark says what it is for: its goal beside its figure, in the row's label
// ("frame_us 12.3, goal <= 50: met"), so that a reader of `make bench` sees at once which
// figures fall short instead of having to know the goals.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <initializer_list>
#include <string>

namespace tumblo::bench {

struct Goal {
    const char* figure;
    double value;
    bool atMost;  // false: at least
    double bound;
};

inline Goal AtMost(const char* figure, double value, double bound) { return {figure, value, true, bound}; }
inline Goal AtLeast(const char* figure, double value, double bound) { return {figure, value, false, bound}; }

// Three significant digits, and whole numbers from 1,000 on (20000, not 2e+04).
inline std::string Figure(double value) {
    char text[32];
    std::snprintf(text, sizeof text, value >= 1000.0 || value <= -1000.0 ? "%.0f" : "%.3g", value);
    return text;
}

// Puts the goals in the row's label, after `note` when one is given; a figure that misses
// its goal says so in capitals.
inline void ReportGoals(benchmark::State& state, std::initializer_list<Goal> goals, const std::string& note = "") {
    std::string label = note;
    for (const Goal& g : goals) {
        const bool met = g.atMost ? g.value <= g.bound : g.value >= g.bound;
        label += std::string(label.empty() ? "" : "; ") + g.figure + " " + Figure(g.value) + ", goal " +
                 (g.atMost ? "<= " : ">= ") + Figure(g.bound) + ": " + (met ? "met" : "MISSED");
    }
    state.SetLabel(label);
}

// The part of each iteration a goal is about, timed beside Google Benchmark's own clock
// (which a goal cannot read). Where nothing of an iteration is left out, it times the whole
// loop at once: a clock read an iteration would weigh on the smallest benchmarks.
class Stopwatch {
public:
    void Start() { begin_ = std::chrono::steady_clock::now(); }
    void Stop() { seconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin_).count(); }
    double MicrosecondsEach(const benchmark::State& state) const {
        return state.iterations() > 0 ? seconds_ / static_cast<double>(state.iterations()) * 1e6 : 0.0;
    }

private:
    std::chrono::steady_clock::time_point begin_;
    double seconds_ = 0.0;
};

}  // namespace tumblo::bench
