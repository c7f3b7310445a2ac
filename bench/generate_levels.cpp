// The level generator: levels of 8x8 to 12x12 (the designer's usual request) a minute, on
// one core and on every core, and the memory it holds. The tool itself is measured in
// docs/levels.md with /usr/bin/time -v on `generate --count 10000`.
//   GenerateLevels/T  60 levels with T threads (0: every core); counters: levels a minute,
//                     the process's peak memory so far (15 cores: about 2,100 a minute;
//                     one core: about 180; before the generator worked across levels, 67 a
//                     minute on what it could use of 15 cores)
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>

#include "Goal.h"
#include "levels/LevelGenerator.h"

using namespace tumblo;

namespace {

double PeakMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void GenerateLevelsBench(benchmark::State& state) {
    GenerateOptions options;
    options.count = 60;
    options.seed = 1;
    options.minSize = {8, 8};
    options.maxSize = {12, 12};
    options.threads = static_cast<int32_t>(state.range(0));
    size_t levels = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) levels += GenerateLevels(options).size();
    const double minutes = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / 60.0;
    state.counters["levels_a_minute"] = static_cast<double>(levels) / minutes;
    state.counters["peak_MiB"] = PeakMiB();
    // A level a second on one core, and a thousand-level set within two minutes on every core.
    tumblo::bench::ReportGoals(state, {tumblo::bench::AtLeast("levels_a_minute", static_cast<double>(levels) / minutes,
                                                              state.range(0) == 1 ? 60.0 : 500.0)});
}

}  // namespace

BENCHMARK(GenerateLevelsBench)->Name("GenerateLevels")->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

BENCHMARK_MAIN();
