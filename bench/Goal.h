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

// Puts the goals in the row's label; a figure that misses its goal says so in capitals.
inline void ReportGoals(benchmark::State& state, std::initializer_list<Goal> goals) {
    std::string label;
    for (const Goal& g : goals) {
        const bool met = g.atMost ? g.value <= g.bound : g.value >= g.bound;
        char text[160];
        std::snprintf(text, sizeof text, "%s%s %.3g, goal %s %.3g: %s", label.empty() ? "" : "; ", g.figure, g.value,
                      g.atMost ? "<=" : ">=", g.bound, met ? "met" : "MISSED");
        label += text;
    }
    state.SetLabel(label);
}

// The part of each iteration a goal is about, timed beside Google Benchmark's own clock
// (which a goal cannot read).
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
