// What the overlay and the tweens cost a frame: the hit test over a panel tree of the
// size of the game's screens and larger, and a tween pass with many running tweens.
#include <benchmark/benchmark.h>

#include <string>

#include "Goal.h"
#include "engine/Engine.h"
#include "engine/EngineModules.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Tween.h"
#include "platform/UI.h"

namespace tumblo {
namespace {

EngineOptions Quiet() {
    EngineOptions o;
    o.quietLog = true;
    return o;
}

// `panels` screens of 3 rows x 4 buttons, each button with an icon and a label.
void BuildOverlay(int panels) {
    auto* camera = GameObject::Create("UICamera")->AddComponent<Camera>();
    camera->orthographic = true;
    GameObject* root = GameObject::Create("UIRoot");
    root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>()->worldCamera = camera;
    root->AddComponent<GraphicRaycaster>();
    for (int p = 0; p < panels; ++p) {
        GameObject* panel = GameObject::Create("Panel" + std::to_string(p), root->transform());
        auto* pr = panel->AddComponent<RectTransform>();
        pr->anchorMin = Vector2(0.0f);
        pr->anchorMax = Vector2(1.0f);
        pr->sizeDelta = Vector2(0.0f);
        panel->AddComponent<Image>();
        for (int b = 0; b < 12; ++b) {
            GameObject* button = GameObject::Create("Button", panel->transform());
            auto* br = button->AddComponent<RectTransform>();
            br->sizeDelta = Vector2(200.0f, 120.0f);
            br->anchoredPosition = Vector2(-300.0f + 200.0f * static_cast<float>(b % 4), 600.0f - 300.0f * static_cast<float>(b / 4));
            button->AddComponent<Image>();
            GameObject* icon = GameObject::Create("Icon", button->transform());
            icon->AddComponent<RectTransform>()->sizeDelta = Vector2(80.0f, 80.0f);
            icon->AddComponent<Image>();
            GameObject* label = GameObject::Create("Label", button->transform());
            label->AddComponent<RectTransform>();
            label->AddComponent<Text>()->text = "Play";
        }
    }
}

void BM_RaycastTop(benchmark::State& state) {
    Engine engine(Quiet());
    BuildOverlay(static_cast<int>(state.range(0)));
    engine.Frame(20000);
    // The first panel's centre: under every later full-screen panel, so each is tested.
    const Vector2 point(540.0f, 400.0f);
    tumblo::bench::Stopwatch watch;
    watch.Start();
    for (auto _ : state) {
        benchmark::DoNotOptimize(EventSystem::RaycastTop(point));
    }
    watch.Stop();
    state.counters["objects"] = static_cast<double>(1 + state.range(0) * 37);
    // A pointer event's hit test takes half a percent of the 20 ms frame at most.
    tumblo::bench::ReportGoals(state, {tumblo::bench::AtMost("us", watch.MicrosecondsEach(state), 100.0)});
}
BENCHMARK(BM_RaycastTop)->Arg(3)->Arg(10)->Arg(30);

void BM_TweenAdvance(benchmark::State& state) {
    Engine engine(Quiet());
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        Transform* t = GameObject::Create("T" + std::to_string(i))->transform();
        Tweens::LocalMoveX(t, 100.0f, 1e6f);  // never due while measured
    }
    int64_t now = 0;
    tumblo::bench::Stopwatch watch;
    watch.Start();
    for (auto _ : state) {
        engine::TweenAdvance(now += 20000);
    }
    watch.Stop();
    // Even thousands of running tweens take 5 % of the 20 ms frame at most.
    tumblo::bench::ReportGoals(state, {tumblo::bench::AtMost("us", watch.MicrosecondsEach(state), 1000.0)});
}
BENCHMARK(BM_TweenAdvance)->Arg(16)->Arg(256)->Arg(4096);

}  // namespace
}  // namespace tumblo

BENCHMARK_MAIN();
