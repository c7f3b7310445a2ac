// The level list with 1,000 levels on the game scene (headless): a frame while the list
// scrolls (each frame moves it far enough to recycle a row of five cells, or two), and
// opening the list with the current level far down, which jumps the pool there. Counters:
// the pool's size in rows and in cells, which must not grow with the number of levels.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "Goal.h"
#include "app/PlayerPrefsManager.h"
#include "engine/Engine.h"
#include "engine/backends/desktop/DesktopAndroidBase.h"
#include "platform/Device.h"
#include "platform/GameObject.h"
#include "platform/JavaBridge.h"
#include "platform/Resources.h"
#include "platform/UI.h"
#include "screens/LevelListItem.h"
#include "screens/Register.h"
#include "screens/UILevels.h"
#include "ui/UIManager.h"
#include "ui/UIScrollView.h"

using namespace tumblo;

namespace {

std::string Levels(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "2\t1\t0-0-2_1-0-0\n";
    return text;
}

struct Scene {
    explicit Scene(int levels, int current = 1) {
        EngineOptions options;
        options.seed = 3;
        options.quietLog = true;
        engine = std::make_unique<Engine>(options);
        JavaBridge::SetBackend(std::make_unique<DesktopAndroidBase>(FileSystem::DataPath()));
        // No ad plugin: the house ads' overlay would belong to the first scene of the run,
        // and the ad wrapper keeps the plugin it met first.
        RegisterGame();
        Resources::ServeText("Data\\LevelData", "bench-levels.txt", Levels(levels));
        PlayerPrefsManager::Instance().SetCurrentLevel(current);
        engine->LoadScene("Scenes\\Game");
        engine->StepFrames(1);
    }
    ~Scene() {
        const std::vector<std::string> tags = UIManager::UITags;
        for (const auto& tag : tags) UIManager::DestroyUI(tag);
        engine.reset();
    }
    UILevels* List() { return dynamic_cast<UILevels*>(UIManager::GetUI(UILevels::kTag)); }
    std::unique_ptr<Engine> engine;
};

void BM_LevelListScrollFrame(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    UIManager::ShowUI(UILevels::kTag);
    scene.engine->StepSeconds(0.5);
    UIScrollView& view = *scene.List()->List;
    ScrollRect* scroll = view.GetComponent<ScrollRect>();
    const float pitch = static_cast<float>(view.ItemHeight) + view.ItemSpace;
    const float end = static_cast<float>(view.MaxNumber) * pitch;
    float y = 0.0f;
    tumblo::bench::Stopwatch watch;
    for (auto _ : state) {
        watch.Start();
        y += 1.5f * pitch;  // a fast fling: one or two rows recycled every frame
        if (y > end) y = 0.0f;
        scroll->SetContentPosition(Vector2(0.0f, y));
        scene.engine->Frame(20000);
        watch.Stop();
    }
    state.counters["pool"] = static_cast<double>(view.Items.size());
    state.counters["cells"] = static_cast<double>(view.Items.size() * LevelListItem::kColumns);
    // A scrolling frame takes 5 % of the 20 ms frame at most, with the pool the screen needs.
    tumblo::bench::ReportGoals(state, {tumblo::bench::AtMost("frame_us", watch.MicrosecondsEach(state), 1000.0),
                                       tumblo::bench::AtMost("pool", static_cast<double>(view.Items.size()), 10.0)});
}
BENCHMARK(BM_LevelListScrollFrame)->Arg(100)->Arg(1000);

void BM_LevelListOpenFarDown(benchmark::State& state) {
    Scene scene(1000, 900);
    tumblo::bench::Stopwatch watch;
    for (auto _ : state) {
        watch.Start();
        UIManager::ShowUI(UILevels::kTag);
        watch.Stop();
        state.PauseTiming();
        UIManager::HideUI(UILevels::kTag);
        state.ResumeTiming();
    }
    state.counters["pool"] = static_cast<double>(scene.List()->List->Items.size());
    // The list opens within one 20 ms frame, however far down the current level is.
    tumblo::bench::ReportGoals(state, {tumblo::bench::AtMost("us", watch.MicrosecondsEach(state), 20000.0),
                                       tumblo::bench::AtMost("pool", static_cast<double>(scene.List()->List->Items.size()), 10.0)});
}
BENCHMARK(BM_LevelListOpenFarDown);

}  // namespace

BENCHMARK_MAIN();
