// One headless engine frame against the 20 ms budget of 50 frames a second: a scene of
// 1,000 objects (every one drawn, one in ten with a frame step), idle and with 200 running
// tweens. `budget_pct` is the share of the 20 ms frame the engine itself takes (goal: 5 % at
// most, leaving the frame to the game and the drawing).
#include <benchmark/benchmark.h>

#include <chrono>

#include "Goal.h"
#include "engine/Engine.h"
#include "platform/GameObject.h"
#include "platform/Rendering.h"
#include "platform/Time.h"
#include "platform/Tween.h"

namespace {

using namespace tumblo;

class Spin : public Component {
public:
    TUMBLO_COMPONENT(Spin)
    void Update() override {
        Vector3 e = transform()->localEulerAngles();
        e.y += 90.0f * Time::deltaTime();
        transform()->SetLocalEulerAngles(e);
    }
};

// Ten boards of ten rows: 10 boards + 100 rows + 890 tiles = 1,000 objects.
std::vector<Transform*> BuildScene() {
    std::vector<Transform*> tiles;
    Material* material = Material::Get("BenchMat");
    for (int b = 0; b < 10; ++b) {
        GameObject* board = GameObject::Create("Board" + std::to_string(b));
        for (int r = 0; r < 10; ++r) {
            GameObject* row = GameObject::Create("Row" + std::to_string(r), board->transform());
            row->transform()->SetLocalPosition({0.0f, 0.0f, static_cast<float>(r)});
            const int count = (b * 10 + r) < 90 ? 9 : 8;  // 90 rows of 9 + 10 rows of 8 = 890
            for (int c = 0; c < count; ++c) {
                GameObject* tile = GameObject::Create("Tile", row->transform());
                tile->transform()->SetLocalPosition({static_cast<float>(c) * 1.05f, 0.0f, 0.0f});
                tile->AddComponent<MeshRenderer>()->material = material;
                if (c == 0) tile->AddComponent<Spin>();
                tiles.push_back(tile->transform());
            }
        }
    }
    return tiles;
}

void RunFrames(benchmark::State& state, int tweens) {
    EngineOptions options;
    options.quietLog = true;
    options.seed = 1;
    Engine engine(options);
    Application::SetTargetFrameRate(50);
    std::vector<Transform*> tiles = BuildScene();
    for (int i = 0; i < tweens; ++i) {
        Tweens::LocalMove(tiles[static_cast<size_t>(i) * 4], Vector3(1.0f, 2.0f, 3.0f), 1e6f);
    }
    engine.StepFrames(2);  // past the start steps

    double seconds = 0.0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        engine.StepFrames(1);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    }
    const double perFrame = seconds / static_cast<double>(state.iterations());
    state.counters["frame_us"] = perFrame * 1e6;
    state.counters["budget_pct"] = perFrame / 0.020 * 100.0;
    state.counters["tweens"] = Tweens::ActiveCount();
    tumblo::bench::ReportGoals(state, {tumblo::bench::AtMost("budget_pct", perFrame / 0.020 * 100.0, 5.0)});
}

void BM_IdleFrame(benchmark::State& state) { RunFrames(state, 0); }
void BM_FrameWith200Tweens(benchmark::State& state) { RunFrames(state, 200); }

BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWith200Tweens)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
