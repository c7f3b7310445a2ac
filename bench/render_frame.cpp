// What the real renderer costs next to the least a GLES program can do on the same
// offscreen surface:
//  - time to the first rendered frame, each run in a fresh process (library loading, the
//    context, shaders, the font atlas, the scene walk): ours against a bare SDL2 + GLES
//    program that opens the surface, clears once and reads it back;
//  - the mean frame of a 30x30 board with its overlay against a bare clear and swap, ours
//    4x multisampled as the game draws and, for comparison, single-sampled.
// Both sides finish their GPU work (glFinish) inside the timed region. The ratios are the
// counters "ratio_vs_bare"; the goals, printed beside them: 1.5 or less for the first frame,
// 2 or less for a board frame (set before the game multisampled: on a software rasteriser 4x
// multisampling alone costs more than that, so the multisampled frame misses it there).
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>
#include <SDL2/SDL.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "Goal.h"
#include "engine/Engine.h"
#include "engine/backends/gl/GlRenderer.h"
#include "engine/backends/sdl/SdlHost.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Rendering.h"
#include "platform/UI.h"

using namespace tumblo;

namespace {

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;

// A board as the game lays one out: tiles in the x-z plane, a backdrop, borders, some
// obstacles and the block, a camera tilted down, and an overlay of labels and bars.
void BuildBoard(int n) {
    const float pitch = 1.05f;
    const float centre = (n - 1) * pitch * 0.5f;
    GameObject* cam = GameObject::Create("MainCamera");
    cam->transform()->SetLocalPosition({centre, 1.3f * n + 6.0f, centre - 0.41f * n - 1.0f});
    cam->transform()->SetLocalEulerAngles({74.0f, 0.0f, 0.0f});
    auto* main = cam->AddComponent<Camera>();
    main->isMain = true;
    main->fieldOfView = 50.0f;
    main->farClipPlane = 500.0f;

    GameObject* panels = GameObject::Create("Panels");
    panels->transform()->SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
    GameObject* bg = GameObject::Create("BG", panels->transform());
    bg->transform()->SetLocalPosition({centre, centre, 0.01f});
    bg->transform()->SetLocalScale({n * pitch + 0.05f, n * pitch + 0.05f, 1.0f});
    bg->AddComponent<SpriteRenderer>()->color = Color(0.19f, 0.2f, 0.23f);
    for (int i = 0; i < n * n; ++i) {
        GameObject* t = GameObject::Create("Tile", panels->transform());
        t->transform()->SetLocalPosition({(i % n) * pitch, (i / n) * pitch, 0.0f});
        auto* s = t->AddComponent<SpriteRenderer>();
        s->color = i % 3 ? Color(0.2578f, 0.2578f, 0.2578f) : Color(0.43f, 0.67f, 0.86f);
        s->sortingOrder = 1;
    }
    Material* obstacle = Material::Get("BenchObstacle");
    for (int i = 0; i < n * n / 8; ++i) {
        GameObject* o = GameObject::Create("Obstacle");
        o->transform()->SetLocalPosition({(i * 7 % n) * pitch, 0.0f, (i * 3 % n) * pitch});
        o->AddComponent<MeshRenderer>()->material = obstacle;
    }
    for (int side = 0; side < 4; ++side) {
        GameObject* b = GameObject::Create("Bound");
        const bool alongX = side < 2;
        b->transform()->SetLocalPosition(alongX ? Vector3(centre, 0.0f, side ? -1.0f : n * pitch)
                                                : Vector3(side == 2 ? -1.0f : n * pitch, 0.0f, centre));
        b->transform()->SetLocalScale(alongX ? Vector3(n * pitch, 0.3f, 0.3f) : Vector3(0.3f, 0.3f, n * pitch));
        b->AddComponent<MeshRenderer>();
    }
    GameObject* block = GameObject::Create("Block");
    block->transform()->SetLocalPosition({0.0f, 0.45f, 0.0f});
    block->transform()->SetLocalScale({0.9f, 0.9f, 0.9f});
    block->AddComponent<MeshRenderer>()->material = Material::Get("BenchBlock");

    GameObject* uiCam = GameObject::Create("UICamera");
    auto* ui = uiCam->AddComponent<Camera>();
    ui->depth = 1;
    ui->clearColorBuffer = false;
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>()->worldCamera = ui;
    auto add = [&](const char* name, Vector2 at, Vector2 size, Color c, const char* text) {
        GameObject* o = GameObject::Create(name, canvas->transform());
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchoredPosition = at;
        rt->sizeDelta = size;
        o->AddComponent<Image>()->color = c;
        if (text) {
            GameObject* l = GameObject::Create("Label", o->transform());
            auto* lr = l->AddComponent<RectTransform>();
            lr->anchorMin = {0.0f, 0.0f};
            lr->anchorMax = {1.0f, 1.0f};
            lr->sizeDelta = {0.0f, 0.0f};
            auto* t = l->AddComponent<Text>();
            t->text = text;
            t->fontSize = 60;
            t->color = Color(0.1f, 0.1f, 0.1f);
        }
    };
    add("Rate", {0.0f, 820.0f}, {900.0f, 40.0f}, Color(0.43f, 0.67f, 0.86f), nullptr);
    add("RateText", {0.0f, 740.0f}, {400.0f, 90.0f}, Color(1.0f, 1.0f, 1.0f, 0.0f), "17/812");
    add("LevelText", {0.0f, 640.0f}, {500.0f, 90.0f}, Color(1.0f, 1.0f, 1.0f, 0.0f), "LEVEL 128");
    add("Set", {-420.0f, 860.0f}, {120.0f, 120.0f}, Color(1.0f, 1.0f, 1.0f), "S");
    add("Restart", {420.0f, 860.0f}, {120.0f, 120.0f}, Color(1.0f, 1.0f, 1.0f), "R");
    add("Banner", {0.0f, -900.0f}, {1080.0f, 120.0f}, Color(0.95f, 0.95f, 0.95f), "Tumblo 3D - house ad");
}

EngineOptions BenchEngineOptions() {
    EngineOptions o;
    o.screenWidth = kWidth;
    o.screenHeight = kHeight;
    o.quietLog = true;
    o.seed = 1;
    return o;
}

// The offscreen surface every measurement of ours draws into.
std::unique_ptr<SdlHost> OpenOffscreen(std::string& error) { return SdlHost::CreateOffscreen(kWidth, kHeight, error); }

// --- the two programs of the first-frame comparison (run as children) ---

int FirstFrameOurs() {
    Engine engine(BenchEngineOptions());
    std::string error;
    auto device = OpenOffscreen(error);
    if (!device) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    engine.SetRenderer(device->renderer());
    BuildBoard(30);
    engine.StepFrames(1);
    const std::vector<uint8_t> pixels = device->glRenderer()->ReadPixels();
    engine.SetRenderer(nullptr);
    return pixels.empty() ? 1 : 0;
}

int FirstFrameBare() {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* window = SDL_CreateWindow("bare", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) return 1;
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(0.1f, 0.2f, 0.3f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * kHeight * 4);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

std::string gSelf;

// Wall time of a child run of this binary in one mode, in seconds; negative on failure.
double TimeChild(const char* mode) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execl(gSelf.c_str(), gSelf.c_str(), mode, static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1.0;
}

void BM_FirstFrame(benchmark::State& state) {
    double ours = 0.0, bare = 0.0;
    int runs = 0;
    for (auto _ : state) {
        const double b = TimeChild("--first-frame-bare");
        const double o = TimeChild("--first-frame-ours");
        if (o < 0.0 || b < 0.0) {
            state.SkipWithError("a first-frame child failed (no offscreen ES 3 context?)");
            return;
        }
        ours += o;
        bare += b;
        ++runs;
        state.SetIterationTime(o);
    }
    state.counters["ours_ms"] = ours / runs * 1e3;
    state.counters["bare_ms"] = bare / runs * 1e3;
    state.counters["ratio_vs_bare"] = ours / bare;
    tumblo::bench::ReportGoals(state, {tumblo::bench::AtMost("ratio_vs_bare", ours / bare, 1.5)});
}
BENCHMARK(BM_FirstFrame)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// --- steady frames ---

// Our frame and the bare one alternate in every iteration on the same surface and context,
// so that a busy machine slows both alike. The argument is the samples a pixel our frame
// is drawn with: 4 as the game draws it, 1 to show what the multisampling costs.
void BM_BoardFrame(benchmark::State& state) {
    Engine engine(BenchEngineOptions());
    std::string error;
    auto device = OpenOffscreen(error);
    if (!device) {
        state.SkipWithError(error.c_str());
        return;
    }
    BuildBoard(30);
    GlRenderer* renderer = device->glRenderer();
    renderer->SetMultisampling(static_cast<int>(state.range(0)));
    renderer->RenderFrame();  // warm: atlas baked, buffers sized, pipeline variants built
    glFinish();
    using Clock = std::chrono::steady_clock;
    double ours = 0.0, bare = 0.0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        glViewport(0, 0, kWidth, kHeight);
        glClearColor(0.1f, 0.2f, 0.3f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        device->Present();
        glFinish();
        auto t1 = Clock::now();
        renderer->RenderFrame();
        device->Present();
        glFinish();
        auto t2 = Clock::now();
        bare += std::chrono::duration<double>(t1 - t0).count();
        const double o = std::chrono::duration<double>(t2 - t1).count();
        ours += o;
        state.SetIterationTime(o);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_ms"] = ours / n * 1e3;
    state.counters["bare_ms"] = bare / n * 1e3;
    state.counters["ratio_vs_bare"] = ours / bare;
    state.counters["draw_calls"] = renderer->lastFrame().drawCalls;
    state.counters["flats"] = renderer->lastFrame().flats;
    state.counters["ui_quads"] = renderer->lastFrame().uiQuads;
    state.counters["samples"] = renderer->samples();
    tumblo::bench::ReportGoals(state, {tumblo::bench::AtMost("ratio_vs_bare", ours / bare, 2.0)});
}
BENCHMARK(BM_BoardFrame)->Arg(4)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

int main(int argc, char** argv) {
    gSelf = argv[0];
    if (argc > 1 && std::strcmp(argv[1], "--first-frame-ours") == 0) return FirstFrameOurs();
    if (argc > 1 && std::strcmp(argv[1], "--first-frame-bare") == 0) return FirstFrameBare();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
