#pragma once
// The engine as the programs and the tests see it: options, backends, the scene, the
// frame loop and the automation's view of the state.
#include <cstdint>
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
    AudioDevice* audioDevice() const;
    PreferenceStore* preferenceStore() const;

    void SetScreenSize(int width, int height);

    // How background jobs run from now on; the jobs under way are finished first (a run on
    // simulated time inside a real-time session switches to Inline for its frames).
    void SetJobMode(JobMode mode);
    JobMode jobMode() const;

    // The host was hidden or minimised (true) or shown again (false): components hear
    // OnApplicationPause and the audio holds. The host runs no frames while paused.
    void SetApplicationPaused(bool paused);
    bool applicationPaused() const;

    // Builds the scene template at that resource path (e.g. "Scenes\\Game"): the tree whole,
    // then every creation step, then the enable steps; start steps run on the first frame.
    GameObject* LoadScene(const std::string& path);

    // One frame of `deltaMicros` on the engine clock.
    void Frame(int64_t deltaMicros);
    // Simulated frames at the target frame rate (exactly 1,000,000 / rate microseconds).
    void StepFrames(int count);
    void StepSeconds(double seconds);  // rounds to whole frames
    int64_t simulatedFrameMicros() const;

    // Touch and mouse events for the next frame (screen pixels, origin bottom-left).
    void TouchDown(int fingerId, Vector2 position);
    void TouchMove(int fingerId, Vector2 position);
    void TouchUp(int fingerId);
    void MouseButton(bool down, Vector2 position);
    void MouseMove(Vector2 position);
    // A key press for the next frame (hosts send no auto-repeat: one press, one call).
    void KeyDown(Key key);

    // The one-shot sounds played since the last call, in order.
    std::vector<std::string> TakePlayedSounds();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tumblo
