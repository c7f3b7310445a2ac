// Loading the level catalogue: the whole shipped text is read and parsed at start-up, before
// the first screen (goal: within 50 ms for 10,000 levels; the counters split the read from
// the parse).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <unistd.h>

#include "Goal.h"
#include "core/GameLevelMgr.h"
#include "core/LevelText.h"

using namespace tumblo;

namespace {

// 10,000 levels of 3x3 to 12x12, every grid cell listed, about a fifth obstacles.
std::string MakeLevelText() {
    std::mt19937 rng(7);
    std::string text;
    for (int n = 0; n < 10000; ++n) {
        const int w = 3 + static_cast<int>(rng() % 10), h = 3 + static_cast<int>(rng() % 10);
        const int start = static_cast<int>(rng() % static_cast<unsigned>(w * h));
        text += std::to_string(w) + "\t" + std::to_string(h) + "\t";
        for (int i = 0; i < w * h; ++i) {
            if (i) text += '_';
            const int type = i == start ? 2 : (rng() % 5 == 0 ? 1 : 0);
            text += std::to_string(i % w) + "-" + std::to_string(i / w) + "-" + std::to_string(type);
        }
        text += '\n';
    }
    return text;
}

// The generated text, written once to a temporary file that goes when the run ends.
struct TempLevelFile {
    TempLevelFile() {
        path = (std::filesystem::temp_directory_path() / ("tumblo-bench-levels-" + std::to_string(getpid()) + ".txt"))
                   .string();
        std::ofstream(path, std::ios::binary) << MakeLevelText();
    }
    ~TempLevelFile() { std::remove(path.c_str()); }
    std::string path;
};

const std::string& LevelFile() {
    static const TempLevelFile file;
    return file.path;
}

void BM_ReadLevelFile(benchmark::State& state) {
    const std::string& file = LevelFile();
    for (auto _ : state) {
        std::string text = ReadLevelFile(file);
        benchmark::DoNotOptimize(text.data());
        state.SetBytesProcessed(state.bytes_processed() + static_cast<int64_t>(text.size()));
    }
    state.SetLabel("no goal of its own: the read alone, beside ReadAndParseLevelFile");
}
BENCHMARK(BM_ReadLevelFile)->Unit(benchmark::kMillisecond);

void BM_ReadAndParseLevelFile(benchmark::State& state) {
    const std::string& file = LevelFile();
    tumblo::bench::Stopwatch reading, parsing;
    for (auto _ : state) {
        reading.Start();
        std::string text = ReadLevelFile(file);
        reading.Stop();
        parsing.Start();
        LevelTextResult result = GameLevelMgr::ParseLevels(text);
        parsing.Stop();
        if (result.errorLine != 0 || result.levels.size() != 10000) state.SkipWithError(result.errorReason.c_str());
        benchmark::DoNotOptimize(result.levels.data());
        state.SetBytesProcessed(state.bytes_processed() + static_cast<int64_t>(text.size()));
    }
    const double readMs = reading.MicrosecondsEach(state) / 1e3, parseMs = parsing.MicrosecondsEach(state) / 1e3;
    state.counters["read_ms"] = readMs;
    state.counters["parse_ms"] = parseMs;
    tumblo::bench::ReportGoals(state, {tumblo::bench::AtMost("ms", readMs + parseMs, 50.0)});
}
BENCHMARK(BM_ReadAndParseLevelFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
