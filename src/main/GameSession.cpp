#include "main/GameSession.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <thread>
#include <vector>

#include "core/GameLevelMgr.h"
#include "engine/Engine.h"
#include "engine/EngineModules.h"
#include "engine/backends/desktop/DesktopAndroidBase.h"
#include "engine/backends/desktop/HouseAdPlugin.h"
#include "engine/backends/sqlite/SqlitePreferenceStore.h"
#include "main/Dump.h"
#include "main/SceneQuery.h"
#include "main/Script.h"
#include "platform/AdPlugin.h"
#include "platform/ComponentRegistry.h"
#include "platform/Device.h"
#include "platform/GameObject.h"
#include "platform/JavaBridge.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Time.h"
#include "platform/UI.h"
#include "screens/Register.h"
#include "screens/UIPlay.h"

#ifdef TUMBLO_HAVE_JNI
#include "engine/backends/jni/JniJavaBridge.h"
#endif

#ifdef TUMBLO_HAVE_DEVICE
#include "engine/backends/AudioDevice.h"
#include "engine/backends/sdl/SdlDevice.h"
#endif

namespace tumblo {
namespace {

constexpr const char* kLevelResource = "Data\\LevelData";
constexpr const char* kScene = "Scenes\\Game";
constexpr float kSwipeCanvasUnits = 30.0f;
constexpr float kCanvasReferenceWidth = 1080.0f;

volatile std::sig_atomic_t gStop = 0;
void OnSignal(int) { gStop = 1; }

// A bad script line: reported as "script line N: ..." with exit status 2.
struct ScriptLineError {
    std::string message;
};

uint64_t SeedFromClock() {
    return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
           static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

}  // namespace

struct GameSession::Impl {
    DriverOptions options;
    std::string dataDir;
    std::unique_ptr<Engine> engine;
    DesktopAndroidBase* desktopBridge = nullptr;
    HouseAdPlugin* ads = nullptr;
#ifdef TUMBLO_HAVE_DEVICE
    std::unique_ptr<SdlDevice> device;
#endif

    int Setup();
    int CheckLevels();
    int RunScript();
    int RunInteractive();
    void Execute(const ScriptCommand& command, bool& quit);
    void Dump();
    Vector2 ToEngineScreen(float x, float yFromTop) const {
        return {x, static_cast<float>(Screen::height()) - yFromTop};
    }
};

GameSession::GameSession(DriverOptions options) : impl_(std::make_unique<Impl>()) {
    impl_->options = std::move(options);
}

GameSession::~GameSession() = default;

int GameSession::Run() {
    if (int status = impl_->Setup(); status != 0) return status;
    try {
        return impl_->options.script ? impl_->RunScript() : impl_->RunInteractive();
    } catch (const ScriptLineError& e) {
        std::fprintf(stderr, "tumblo3d: %s\n", e.message.c_str());
        return 2;
    }
}

int GameSession::Impl::CheckLevels() {
    const std::string file =
        options.levelsFile.empty() ? Resources::FileOf(kLevelResource, ".txt") : options.levelsFile;
    std::string text;
    try {
        text = ReadTextFile(file);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tumblo3d: %s\n", e.what());
        return 1;
    }
    const LevelTextResult parsed = GameLevelMgr::ParseLevels(text);
    if (parsed.levels.empty()) {
        std::string why = parsed.errorLine > 0
                              ? " (line " + std::to_string(parsed.errorLine) + ": " + parsed.errorReason + ")"
                              : "";
        std::fprintf(stderr, "tumblo3d: %s holds no level%s\n", file.c_str(), why.c_str());
        return 1;
    }
    if (!options.levelsFile.empty()) Resources::OverrideText(kLevelResource, options.levelsFile);
    return 0;
}

int GameSession::Impl::Setup() {
#ifndef TUMBLO_HAVE_JNI
    if (options.javaBridge) {
        std::fprintf(stderr, "tumblo3d: --java-bridge needs a JDK at build time (jni.h, libjvm, javac)\n");
        return 1;
    }
#endif
    if (int status = CheckLevels(); status != 0) return status;

    dataDir = ResolveDataDir(options);
    const bool headless = options.mode == RunMode::Headless;
    const bool offscreen = options.mode == RunMode::Offscreen;

    EngineOptions engineOptions;
    engineOptions.screenWidth = options.screenWidth.value_or(headless || offscreen ? 1080 : 540);
    engineOptions.screenHeight = options.screenHeight.value_or(headless || offscreen ? 1920 : 960);
    engineOptions.dataDir = dataDir;
    engineOptions.seed = options.seed ? *options.seed : SeedFromClock();
    engineOptions.startTime = options.now;

#ifdef TUMBLO_HAVE_DEVICE
    if (!headless) {
        SdlDeviceOptions deviceOptions;
        deviceOptions.width = engineOptions.screenWidth;
        deviceOptions.height = engineOptions.screenHeight;
        deviceOptions.offscreen = offscreen;
        std::string error;
        device = SdlDevice::Create(deviceOptions, error);
        if (!device) {
            std::fprintf(stderr, "tumblo3d: %s\n", error.c_str());
            return 1;
        }
        engineOptions.screenWidth = device->drawableWidth();
        engineOptions.screenHeight = device->drawableHeight();
    }
#else
    if (!headless) {
        std::fprintf(stderr, "tumblo3d: this build has no window or renderer; use --headless\n");
        return 1;
    }
#endif

    // The data folder holds everything the player must not lose; if it cannot be made the
    // game still runs (the store keeps values in memory) and says why in the log.
    bool dataDirReady = true;
    try {
        FileSystem::CreateDirectory(dataDir);
    } catch (const std::exception& e) {
        dataDirReady = false;
        Log::Error(std::string("data folder unusable: ") + e.what());
    }
    if (dataDirReady) Log::SetFile(dataDir + "/log.txt");

    engine = std::make_unique<Engine>(engineOptions);
    engine->SetPreferenceStore(std::make_unique<engine::SqlitePreferenceStore>(dataDir));
#ifdef TUMBLO_HAVE_DEVICE
    if (device) {
        engine->SetRenderer(device->renderer());
        if (!offscreen) {
            if (auto audio = device->CreateAudioDevice()) engine->SetAudioDevice(std::move(audio));
        }
    }
#endif

    if (options.javaBridge) {
#ifdef TUMBLO_HAVE_JNI
        try {
            JavaBridge::SetBackend(std::make_unique<JniJavaBridge>(dataDir));
        } catch (const JavaError& e) {
            std::fprintf(stderr, "tumblo3d: --java-bridge: %s\n", e.what());
            return 1;
        }
#endif
    } else {
        auto bridge = std::make_unique<DesktopAndroidBase>(dataDir);
        desktopBridge = bridge.get();
        JavaBridge::SetBackend(std::move(bridge));
    }
    auto plugin = std::make_unique<HouseAdPlugin>();
    ads = plugin.get();
    AdPlugin::Set(std::move(plugin));

    RegisterGame();
    UIPlay::ShowDesignButtons = options.designer;

    try {
        engine->LoadScene(kScene);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tumblo3d: %s\n", e.what());
        return 1;
    }
    // The start steps run with the first frame: a frame of no length at time 0 puts up the
    // start screen and the banner before the script's first command.
    engine->Frame(0);
    return 0;
}

void GameSession::Impl::Dump() {
    DumpSources sources;
    sources.engine = engine.get();
    sources.notifications = desktopBridge;
    if (!desktopBridge) sources.notificationFile = dataDir + "/notifications.json";
    sources.ads = ads;
    const std::string line = DumpState(sources);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void GameSession::Impl::Execute(const ScriptCommand& c, bool& quit) {
    using Kind = ScriptCommand::Kind;
    switch (c.kind) {
        case Kind::Wait:
            engine->StepSeconds(c.seconds);
            break;
        case Kind::Frames:
            engine->StepFrames(static_cast<int>(c.frames));
            break;
        case Kind::Swipe: {
            GameObject* area = FindShownUiObject("FingerEvent");
            Vector2 centre;
            if (!area || !EventSystem::CenterOnScreen(area, centre)) {
                throw ScriptLineError{"swipe: no swipe area is shown"};
            }
            const float step = kSwipeCanvasUnits * static_cast<float>(Screen::width()) / kCanvasReferenceWidth;
            Vector2 delta{0.0f, 0.0f};
            switch (c.direction) {
                case FingerDir::Up: delta.y = step; break;
                case FingerDir::Down: delta.y = -step; break;
                case FingerDir::Left: delta.x = -step; break;
                default: delta.x = step; break;
            }
            engine->TouchDown(0, centre);
            engine->StepFrames(1);
            engine->TouchMove(0, centre + delta);
            engine->StepFrames(1);
            engine->TouchUp(0);
            engine->StepFrames(1);
            break;
        }
        case Kind::Tap: {
            GameObject* target = FindShownUiObject(c.argument);
            Vector2 centre;
            if (!target || !EventSystem::CenterOnScreen(target, centre)) {
                throw ScriptLineError{"tap: no shown object is named \"" + c.argument + "\""};
            }
            engine->TouchDown(0, centre);
            engine->StepFrames(1);
            engine->TouchUp(0);
            engine->StepFrames(1);
            break;
        }
        case Kind::TouchDown:
            engine->TouchDown(0, ToEngineScreen(c.x, c.y));
            engine->StepFrames(1);
            break;
        case Kind::TouchMove:
            engine->TouchMove(0, ToEngineScreen(c.x, c.y));
            engine->StepFrames(1);
            break;
        case Kind::TouchUp:
            engine->TouchUp(0);
            engine->StepFrames(1);
            break;
        case Kind::Dump:
            Dump();
            break;
        case Kind::Screenshot: {
#ifdef TUMBLO_HAVE_DEVICE
            if (device && options.mode != RunMode::Headless) {
                std::string error;
                if (!device->Screenshot(c.argument, error)) throw ScriptLineError{"screenshot: " + error};
                break;
            }
#endif
            throw ScriptLineError{"screenshot needs the renderer (--offscreen or a window), not --headless"};
        }
        case Kind::Quit:
            quit = true;
            break;
    }
}

int GameSession::Impl::RunScript() {
    const std::string& path = *options.script;
    auto runLine = [&](const std::string& line, int number, bool& quit) {
        std::optional<ScriptCommand> command;
        std::string error;
        if (!ParseScriptLine(line, command, error)) {
            throw ScriptLineError{"script line " + std::to_string(number) + ": " + error};
        }
        if (!command) return;
        try {
            Execute(*command, quit);
        } catch (const ScriptLineError& e) {
            throw ScriptLineError{"script line " + std::to_string(number) + ": " + e.message};
        }
    };

    bool quit = false;
    if (path == "-") {
        // Standard input is read as the lines arrive, so a driver can talk to the game.
        std::string line;
        for (int number = 1; !quit && std::getline(std::cin, line); ++number) runLine(line, number, quit);
        return 0;
    }
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "tumblo3d: cannot read script %s\n", path.c_str());
        return 1;
    }
    // A file is checked whole before anything runs, so a typo at its end costs no run.
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    for (size_t i = 0; i < lines.size(); ++i) {
        std::optional<ScriptCommand> command;
        std::string error;
        if (!ParseScriptLine(lines[i], command, error)) {
            throw ScriptLineError{"script line " + std::to_string(i + 1) + ": " + error};
        }
    }
    for (size_t i = 0; i < lines.size() && !quit; ++i) runLine(lines[i], static_cast<int>(i + 1), quit);
    return 0;
}

int GameSession::Impl::RunInteractive() {
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
#ifdef TUMBLO_HAVE_DEVICE
    if (device && options.mode == RunMode::Window) {
        while (!gStop && device->PumpEvents(*engine)) {
            const int64_t delta = device->PaceFrame(Application::targetFrameRate());
            engine->Frame(delta);
            device->Present();
        }
        return 0;
    }
#endif
    // Headless or offscreen without a script: the game runs on its clock until stopped.
    while (!gStop) {
        engine->StepFrames(1);
        std::this_thread::sleep_for(std::chrono::microseconds(engine->simulatedFrameMicros()));
    }
    return 0;
}

}  // namespace tumblo
