#include "main/GameSession.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>

#include "core/GameLevelMgr.h"
#include "core/LevelText.h"
#include "engine/Engine.h"
#include "engine/backends/AudioDevice.h"
#include "engine/backends/HostFactory.h"
#include "engine/backends/PreferenceStore.h"
#include "engine/backends/desktop/HouseAdPlugin.h"
#include "main/Dump.h"
#include "main/Script.h"
#include "main/ScriptRunner.h"
#include "platform/AdPlugin.h"
#include "platform/Device.h"
#include "platform/Image.h"
#include "platform/JavaBridge.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Time.h"
#include "screens/Register.h"
#include "screens/UIPlay.h"

namespace tumblo {
namespace {

constexpr const char* kLevelResource = "Data\\LevelData";
constexpr const char* kScene = "Scenes\\Game";

// A signal handler may do very little, so it only sets this flag. GameSession::Frame polls it, and
// the loop ends at the next call rather than inside the handler.
volatile std::sig_atomic_t gStop = 0;
void OnSignal(int) { gStop = 1; }

// Used only when no seed was given. Mixing the steady clock with the wall clock makes two such
// runs differ in practice; a run that must be repeated needs --seed.
uint64_t SeedFromClock() {
    return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
           static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

HostKind HostKindOf(RunMode mode) {
    switch (mode) {
        case RunMode::Headless: return HostKind::Headless;
        case RunMode::Offscreen: return HostKind::Offscreen;
        case RunMode::Web: return HostKind::Web;
        case RunMode::Window: break;
    }
    return HostKind::Window;
}

// Standard output carries only the dumps; a dump that cannot be written is a failed run.
void WriteStdoutLine(const std::string& line) {
    // The stream calls need not set errno when they fail, so it is cleared first. A stale value
    // would name the wrong cause; if it is still 0 after a failure, EIO is reported.
    errno = 0;
    const bool written = std::fwrite(line.data(), 1, line.size(), stdout) == line.size() && std::fputc('\n', stdout) != EOF;
    // Flushing after each line lets a program reading a pipe see the dump at once, and brings a
    // full disk or closed pipe to light here instead of at exit.
    if (!written || std::fflush(stdout) != 0) {
        throw OutputError{std::string("cannot write standard output: ") + std::strerror(errno ? errno : EIO)};
    }
}

}  // namespace

struct GameSession::Impl : ScriptTarget {
    DriverOptions options;
    std::string dataDir;
    std::string levelsText;  // the --levels file's text, which names its own data folder
    std::unique_ptr<ScriptReader> script;  // opened, and a regular file checked, before start-up
    std::unique_ptr<Host> host;
    std::unique_ptr<Engine> game;
    // Filled by Start and moved out by WireBackends; null after that.
    std::unique_ptr<JavaBridgeBackend> bridge;
    // Not owned: the plugin belongs to AdPlugin once WireBackends has set it. Null until then.
    HouseAdPlugin* ads = nullptr;
    std::function<void(const std::string&)> dumpSink = WriteStdoutLine;

    int ReadScript();
    int LoadLevels();
    int OpenHost();
    void WireBackends();
    void RunScript();

    // Valid only after Start has made the engine, as are the frame and dump methods below.
    Engine& engine() override { return *game; }
    void StepFrames(int count) override {
        for (int i = 0; i < count; ++i) {
            if (game->Frame(game->simulatedFrameMicros())) host->Present();
        }
    }
    void EmitDump() override { dumpSink(DumpLine()); }
    // The two failures differ on purpose. A frame that cannot be read returns false, which the
    // runner turns into a script error (exit status 2); a PNG that cannot be written throws
    // OutputError (exit status 1).
    bool Screenshot(const std::string& pngPath, std::string& error) override {
        FramePixels frame;
        if (!host->ReadFrame(frame, error)) return false;
        if (!WritePng(pngPath, frame.width, frame.height, frame.rgb, error)) throw OutputError{"screenshot: " + error};
        return true;
    }
    std::string DumpLine() {
        DumpSources sources;
        sources.engine = game.get();
        sources.ads = ads;
        return DumpState(sources);
    }
};

GameSession::GameSession(DriverOptions options) : impl_(std::make_unique<Impl>()) {
    impl_->options = std::move(options);
}

// Defined here because Impl is incomplete in the header, where unique_ptr could not delete it.
GameSession::~GameSession() = default;

// A regular file is read twice, in flat memory: a first pass parses every line before
// anything runs (a typo at its end costs no run), the second runs them. A pipe, a device or
// standard input cannot be read twice: it runs as it is read.
int GameSession::Impl::ReadScript() {
    if (!options.script) return 0;
    try {
        script = std::make_unique<ScriptReader>(*options.script);
        if (script->rewindable()) {
            std::string line;
            int number = 0;
            while (script->Next(line, number)) CheckScriptLine(line, number);
            script->Rewind();
        }
    } catch (const ScriptLineError& e) {
        std::fprintf(stderr, "tumblo3d: %s\n", e.message.c_str());
        return 2;
    }
    return 0;
}

// The level file is read once, here, and the catalogue is served that very text: a pipe or
// a FIFO cannot be read twice. A file past the level files' size bound is refused before it
// can take the memory (/dev/zero is endless). Only its first level is parsed here, to know
// that it has one: the catalogue parses the rest, once.
int GameSession::Impl::LoadLevels() {
    const std::string file =
        options.levelsFile.empty() ? Resources::FileOf(kLevelResource, ".txt") : options.levelsFile;
    std::string text;
    try {
        text = ReadLevelFile(file);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tumblo3d: %s\n", e.what());
        return 1;
    }
    const LevelTextResult parsed = GameLevelMgr::ParseLevels(text, 1);
    if (parsed.levels.empty()) {
        std::string why = parsed.errorLine > 0
                              ? " (line " + std::to_string(parsed.errorLine) + ": " + parsed.errorReason + ")"
                              : "";
        std::fprintf(stderr, "tumblo3d: %s holds no level%s\n", file.c_str(), why.c_str());
        return 1;
    }
    if (!options.levelsFile.empty()) levelsText = text;
    Resources::ServeText(kLevelResource, file, std::move(text));
    return 0;
}

int GameSession::Impl::OpenHost() {
    HostOptions hostOptions;
    hostOptions.kind = HostKindOf(options.mode);
    hostOptions.width = options.screenWidth;
    hostOptions.height = options.screenHeight;
    std::string error;
    host = CreateHost(hostOptions, error);
    if (!host) {
        std::fprintf(stderr, "tumblo3d: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

void GameSession::Impl::WireBackends() {
    game->SetPreferenceStore(host->CreatePreferenceStore(dataDir));
    game->SetRenderer(host->renderer());
    if (auto audio = host->CreateAudioDevice()) game->SetAudioDevice(std::move(audio));
    game->SetVibrator([host = host.get()](int milliseconds) { host->Vibrate(milliseconds); });
    JavaBridge::SetBackend(std::move(bridge));
    auto plugin = std::make_unique<HouseAdPlugin>();
    ads = plugin.get();
    AdPlugin::Set(std::move(plugin));
}

int GameSession::Start() {
    Impl& s = *impl_;
    if (int status = s.ReadScript(); status != 0) return status;
    if (int status = s.LoadLevels(); status != 0) return status;
    if (std::string error; !ResolveDataDir(s.options, s.dataDir, error, s.levelsText)) {
        std::fprintf(stderr, "tumblo3d: %s\n", error.c_str());
        return 1;
    }
    if (int status = s.OpenHost(); status != 0) return status;

    // The data folder holds everything the player must not lose; if it cannot be made the
    // game still runs (the store keeps values in memory) and says why in the log.
    bool dataDirReady = true;
    try {
        FileSystem::CreateDirectory(s.dataDir);
    } catch (const std::exception& e) {
        dataDirReady = false;
        Log::Error(std::string("data folder unusable: ") + e.what());
    }
    if (dataDirReady) Log::SetFile(s.dataDir + "/log.txt");

    std::string error;
    s.bridge = s.host->CreateDeviceServices(s.dataDir, s.options.javaBridge, error);
    if (!s.bridge) {
        std::fprintf(stderr, "tumblo3d: %s\n", error.c_str());
        return 1;
    }

    EngineOptions engineOptions;
    engineOptions.screenWidth = s.host->surfaceWidth();
    engineOptions.screenHeight = s.host->surfaceHeight();
    engineOptions.dataDir = s.dataDir;
    engineOptions.seed = s.options.seed ? *s.options.seed : SeedFromClock();
    engineOptions.startTime = s.options.now;
    // Simulated time waits for its answers, so runs stay the same; real time never stalls.
    engineOptions.jobs = s.host->simulatedClock() ? JobMode::Inline
                         : s.host->threads()      ? JobMode::Thread
                                                  : JobMode::Slices;
    s.game = std::make_unique<Engine>(engineOptions);
    s.game->SetWindowSize(s.host->surfaceWidth(), s.host->surfaceHeight());
    s.game->SetReducedMotion(s.host->reducedMotion());
    // Only drawn frames are presented, so an idle screen costs no drawing.
    s.game->SetSkipUnchangedFrames(true);
    s.WireBackends();

    RegisterGame();
    UIPlay::ShowDesignButtons = s.options.designer;
    try {
        s.game->LoadScene(kScene);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tumblo3d: %s\n", e.what());
        return 1;
    }
    // The start steps run with the first frame: a frame of no length at time 0 puts up the
    // start screen and the banner before the script's first command.
    if (s.game->Frame(0)) s.host->Present();
    return 0;
}

bool GameSession::Frame() {
    Impl& s = *impl_;
    // The flag is tested first, so no more events are pumped once a stop was asked for.
    if (gStop || !s.host->PumpEvents(*s.game)) return false;
    if (s.host->paused()) {
        // While paused no engine frame runs and no time is passed to the game. Returning true
        // keeps the loop going, and the next call tests the stop flag and the pause again.
        s.host->WaitForEvents(250000);
        return true;
    }
    if (s.game->Frame(s.host->PaceFrame(Application::targetFrameRate()))) s.host->Present();
    return true;
}

std::string GameSession::DumpLine() { return impl_->DumpLine(); }

// Needs a successful Start. The dump sink and the job mode are swapped for the run and put back
// after it, also when a script or output error ends it, so interactive play goes on as before.
std::string GameSession::RunScriptText(const std::string& text,
                                       const std::function<void(const std::string&)>& dumpLine) {
    Impl& s = *impl_;
    const std::vector<std::string> lines = SplitLines(text);
    const auto previousSink = s.dumpSink;
    s.dumpSink = dumpLine;
    // The run's frames are simulated: they wait for their answers, as --script does.
    const JobMode previousJobs = s.game->jobMode();
    s.game->SetJobMode(JobMode::Inline);
    std::string failure;
    try {
        CheckScript(lines);
        ScriptRunner(s).RunLines(lines);
    } catch (const ScriptLineError& e) {
        failure = e.message;
    } catch (const OutputError& e) {
        failure = e.message;
    }
    s.dumpSink = previousSink;
    s.game->SetJobMode(previousJobs);
    return failure;
}

void GameSession::Impl::RunScript() {
    ScriptRunner runner(*this);
    std::string line;
    int number = 0;
    while (script->Next(line, number)) {
        if (!runner.RunLine(line, number)) break;
    }
}

int GameSession::Run() {
    Impl& s = *impl_;
    if (int status = Start(); status != 0) return status;
    try {
        if (s.script) {
            s.RunScript();
            return 0;
        }
    } catch (const ScriptLineError& e) {
        std::fprintf(stderr, "tumblo3d: %s\n", e.message.c_str());
        return 2;
    } catch (const OutputError& e) {
        std::fprintf(stderr, "tumblo3d: %s\n", e.message.c_str());
        return 1;
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    s.host->RunLoop([this] { return Frame(); });
    return 0;
}

}  // namespace tumblo
