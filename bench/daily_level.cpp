// The daily level is made on the player's device at the tap of Daily and must be in play
// within 0.5 s, in a debug or browser build too: its making and the search for its par.
//   MakeDailyLevel  every day of a year; counters: the slowest day's making
//   MakeDailyLevelDecade  every day of 2026 to 2035, once; the slowest day (the label) and
//                   its making: the day to try in the browser
//   DailyPar        the par of every day of a year, as the game finds it; counters: the
//                   slowest day and its search states
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "Goal.h"
#include "solver/DailyLevel.h"
#include "solver/SlideSearch.h"

using namespace tumblo;

namespace {

using Clock = std::chrono::steady_clock;

template <typename F>
void EveryDayOf(int32_t year, F f) {
    for (int32_t m = 1; m <= 12; ++m) {
        for (int32_t d = 1; IsCalendarDate(year, m, d); ++d) f(m, d);
    }
}

void MakeDailyLevelBench(benchmark::State& state) {
    double slowest = 0.0;
    size_t days = 0;
    for (auto _ : state) {
        EveryDayOf(2027, [&](int32_t m, int32_t d) {
            const auto start = Clock::now();
            const DailyLevel daily = MakeDailyLevel(2027, m, d);
            slowest = std::max(slowest, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            benchmark::DoNotOptimize(daily.level.cubeItems.data());
            ++days;
        });
    }
    state.counters["days"] = static_cast<double>(days);
    state.counters["slowest_ms"] = slowest;
    state.counters["per_day"] = benchmark::Counter(static_cast<double>(days), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    tumblo::bench::ReportGoals(state, {tumblo::bench::AtMost("slowest_ms", slowest, 500.0)});
}

void MakeDailyLevelDecade(benchmark::State& state) {
    double slowest = 0.0;
    std::string slowestDay;
    for (auto _ : state) {
        for (int32_t y = 2026; y <= 2035; ++y) {
            EveryDayOf(y, [&](int32_t m, int32_t d) {
                const auto start = Clock::now();
                const DailyLevel daily = MakeDailyLevel(y, m, d);
                const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                benchmark::DoNotOptimize(daily.level.cubeItems.data());
                if (ms > slowest) {
                    slowest = ms;
                    char day[40];
                    std::snprintf(day, sizeof day, "%04d-%02d-%02d", y, m, d);
                    slowestDay = day;
                }
            });
        }
    }
    state.counters["slowest_ms"] = slowest;
    tumblo::bench::ReportGoals(state, {tumblo::bench::AtMost("slowest_ms", slowest, 500.0)}, "slowest " + slowestDay);
}

void DailyPar(benchmark::State& state) {
    double slowest = 0.0;
    size_t states = 0, longest = 0;
    for (auto _ : state) {
        EveryDayOf(2027, [&](int32_t m, int32_t d) {
            const DailyLevel daily = MakeDailyLevel(2027, m, d);
            const auto start = Clock::now();
            const SolveResult par = SolveLevel(daily.level, kHintLimits);
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            if (par.status != SolveStatus::Solved) state.SkipWithError("a daily level without a par");
            if (ms > slowest) {
                slowest = ms;
                states = par.states;
            }
            longest = std::max(longest, par.moves.size());
        });
    }
    state.counters["slowest_ms"] = slowest;
    state.counters["slowest_states"] = static_cast<double>(states);
    state.counters["longest_par"] = static_cast<double>(longest);
    tumblo::bench::ReportGoals(state, {tumblo::bench::AtMost("slowest_ms", slowest, 500.0)});
}

}  // namespace

BENCHMARK(MakeDailyLevelBench)->Name("MakeDailyLevel")->Unit(benchmark::kMillisecond);
BENCHMARK(MakeDailyLevelDecade)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(DailyPar)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
