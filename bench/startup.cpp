// Start-up as a player or a tool meets it, each run a fresh process:
//  - tumblo3d --offscreen to its first dump (the first frame is drawn and presented before
//    it), against bare_gles, the least an SDL2 + GLES program does to show a first frame
//    on the same surface: time and peak memory (goals: 1.3x and 1.25x);
//  - tumblo3d --headless to its first dump, against tumblo-levels count on the same levels
//    (goal: 3x).
// Medians of the runs; the ratios are the counters "ratio".
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Goal.h"

namespace {

struct Run {
    double firstLineMs = 0;  // from the spawn to the first line on standard output
    long peakKb = 0;
};

// Spawns the program with standard output on a pipe; the first line it writes marks the
// moment measured.
Run Measure(const std::vector<std::string>& args) {
    int out[2];
    if (::pipe(out) != 0) std::abort();
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 2);
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    char c = 0;
    while (::read(out[0], &c, 1) == 1 && c != '\n') {
    }
    Run run;
    run.firstLineMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    while (::read(out[0], &c, 1) == 1) {
    }
    ::close(out[0]);
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    run.peakKb = usage.ru_maxrss;
    return run;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

std::string Bin(const std::string& name) { return std::string(TUMBLO_BIN_DIR) + "/" + name; }

const std::string& Script() {
    static const std::string path = [] {
        const std::string p = (std::filesystem::temp_directory_path() / "tumblo-bench-startup.script").string();
        std::ofstream(p) << "dump\n";
        return p;
    }();
    return path;
}

// A data folder made once, so that every measured run starts as a returning player's does.
const std::string& DataDir() {
    static const std::string dir = [] {
        const std::string d = (std::filesystem::temp_directory_path() / "tumblo-bench-startup-data").string();
        Measure({Bin("tumblo3d"), "--headless", "--script", Script(), "--data-dir", d});
        return d;
    }();
    return dir;
}

// `ratioGoal`: the most the start may take against the base; `memoryGoal`, the most memory
// (0: memory is not compared).
void Compare(benchmark::State& state, const std::vector<std::string>& ours, const std::vector<std::string>& base,
             double ratioGoal, double memoryGoal) {
    const bool memory = memoryGoal > 0.0;
    std::vector<double> oursMs, baseMs, oursKb, baseKb;
    for (auto _ : state) {
        const Run a = Measure(ours);
        const Run b = Measure(base);
        oursMs.push_back(a.firstLineMs);
        baseMs.push_back(b.firstLineMs);
        oursKb.push_back(static_cast<double>(a.peakKb));
        baseKb.push_back(static_cast<double>(b.peakKb));
    }
    state.counters["ours_ms"] = Median(oursMs);
    state.counters["base_ms"] = Median(baseMs);
    state.counters["ratio"] = Median(oursMs) / Median(baseMs);
    if (memory) {
        state.counters["ours_MB"] = Median(oursKb) / 1024.0;
        state.counters["base_MB"] = Median(baseKb) / 1024.0;
        state.counters["memory_ratio"] = Median(oursKb) / Median(baseKb);
        tumblo::bench::ReportGoals(state, {tumblo::bench::AtMost("ratio", Median(oursMs) / Median(baseMs), ratioGoal),
                                           tumblo::bench::AtMost("memory_ratio", Median(oursKb) / Median(baseKb), memoryGoal)});
    } else {
        tumblo::bench::ReportGoals(state, {tumblo::bench::AtMost("ratio", Median(oursMs) / Median(baseMs), ratioGoal)});
    }
}

void BM_OffscreenFirstFrameVsBareGles(benchmark::State& state) {
    Compare(state, {Bin("tumblo3d"), "--offscreen", "--script", Script(), "--data-dir", DataDir()},
            {Bin("bare_gles")}, 1.3, 1.25);
}
BENCHMARK(BM_OffscreenFirstFrameVsBareGles)->Iterations(15)->Unit(benchmark::kMillisecond);

void BM_HeadlessFirstDumpVsLevelCount(benchmark::State& state) {
    Compare(state, {Bin("tumblo3d"), "--headless", "--script", Script(), "--data-dir", DataDir()},
            {Bin("tumblo-levels"), "count", std::string(TUMBLO_ASSETS_DIR) + "/Data/LevelData.txt"}, 3.0, 0.0);
}
BENCHMARK(BM_HeadlessFirstDumpVsLevelCount)->Iterations(15)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
