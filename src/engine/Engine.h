#pragma once
// The engine as the programs and the tests see it: options, backends, the scene, the
// frame loop and the automation's view of the state.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Device.h"
#include "platform/Input.h"
#include "platform/Math.h"

namespace tumblo {

class GameObject;
class AudioDevice;
class PreferenceStore;
class FrameRenderer;

// How background jobs (platform/Jobs.h) run: to their end when started (simulated time,
// deterministic), on a worker thread, or in slices of the main thread's frames (no threads).
enum class JobMode : int32_t { Inline = 0, Thread = 1, Slices = 2 };

struct EngineOptions {
    int screenWidth = 1080;
    int screenHeight = 1920;
    std::string dataDir;                       // empty: a fresh temporary folder
    std::optional<uint64_t> seed;              // empty: from the clock
    std::optional<LocalDateTime> startTime;    // empty: the real local clock
    bool quietLog = false;                     // tests keep standard error clean
    JobMode jobs = JobMode::Inline;
};

// A rectangle of window pixels, origin at the bottom-left corner.
struct ScreenRect {
    int x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

class Engine {
public:
    explicit Engine(const EngineOptions& options);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* Current();

    // Backends; defaults are the null audio device and an in-memory preference store.
    void SetAudioDevice(std::unique_ptr<AudioDevice> device);
    void SetPreferenceStore(std::unique_ptr<PreferenceStore> store);
    void SetRenderer(FrameRenderer* renderer);  // not owned; nullptr: nothing is drawn
    // Off by default: every frame is drawn. A host that presents only the frames that
    // Frame says it drew turns it on, and an unchanged frame then costs no drawing.
    void SetSkipUnchangedFrames(bool skip);
    AudioDevice* audioDevice() const;
    PreferenceStore* preferenceStore() const;

    // The game's screen, with no window around it (tests; hosts that letterbox nothing).
    void SetScreenSize(int width, int height);

    // How background jobs run from now on; the jobs under way are finished first (a run on
    // simulated time inside a real-time session switches to Inline for its frames).
    void SetJobMode(JobMode mode);
    JobMode jobMode() const;

    // The host was hidden or minimised (true) or shown again (false): components hear
    // OnApplicationPause and the audio holds. The host runs no frames while paused.
    void SetApplicationPaused(bool paused);
    bool applicationPaused() const;

    // The game is portrait. A window wider than the 9:16 reference shows it in the centred
    // 9:16 rectangle of the window's full height, the backdrop at the sides; a taller
    // window shows it whole. The one place that decides where the game lies in a window.
    static ScreenRect PortraitRect(int windowWidth, int windowHeight);
    // The host's window (its drawable) in pixels, at start and on every resize. The game's
    // screen becomes PortraitRect of it; the renderer draws there, and the touch and mouse
    // positions given to the entry points below are window pixels, mapped into it.
    void SetWindowSize(int width, int height);
    // The player's motion setting, as the host reads it (Motion::reduced).
    void SetReducedMotion(bool reduced);
    int windowWidth() const;
    int windowHeight() const;
    // Where the game's screen lies in the window (the whole window after SetScreenSize).
    ScreenRect screenRect() const;
    // A window pixel to the game's screen and back (both origin bottom-left), for drivers
    // that find a point on the screen and then touch it through the entry points.
    Vector2 WindowToScreen(Vector2 window) const;
    Vector2 ScreenToWindow(Vector2 screen) const;

    // Builds the scene template at that resource path (e.g. "Scenes\\Game"): the tree whole,
    // then every creation step, then the enable steps; start steps run on the first frame.
    GameObject* LoadScene(const std::string& path);

    // One frame of `deltaMicros` on the engine clock. True when the renderer drew it: the
    // host presents it then; false with no renderer, or for a frame skipped as unchanged.
    bool Frame(int64_t deltaMicros);
    // Simulated frames at the target frame rate (exactly 1,000,000 / rate microseconds).
    void StepFrames(int count);
    void StepSeconds(double seconds);  // rounds to whole frames
    int64_t simulatedFrameMicros() const;

    // Touch and mouse events for the next frame: window pixels, origin bottom-left (screen
    // pixels when no window was set: the window is then the screen).
    void TouchDown(int fingerId, Vector2 position);
    void TouchMove(int fingerId, Vector2 position);
    void TouchUp(int fingerId);
    void MouseButton(bool down, Vector2 position);
    void MouseMove(Vector2 position);
    // A key press for the next frame (hosts send no auto-repeat: one press, one call), and
    // its release, which takes a frame of its own.
    void KeyDown(Key key);
    // A mouse-wheel step of that many lines (positive down) at a window pixel, next frame.
    void MouseWheel(float linesDown, Vector2 position);
    void KeyUp(Key key);

    // The one-shot sounds played since the last call, in order.
    std::vector<std::string> TakePlayedSounds();
    // The host's vibration motor (none by default: requests are only recorded), and the
    // vibrations the game asked for since the last call, in milliseconds.
    void SetVibrator(std::function<void(int)> motor);
    std::vector<int> TakeVibrations();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tumblo
