#pragma once
// How the engine's modules meet inside one frame. Engine::Frame calls, in this order:
//   InputBeginFrame          touch phases for this frame from the queued events
//   UIDispatchPointerEvents  pointer-down/up/click/enter/drag through the overlay hit test
//   (runtime) pending start steps, fixed steps, frame steps
//   TweenAdvance             running tweens, then due callbacks and delayed calls in order
//   JobsFrame                background work in slices (only where there are no threads)
//   (runtime) destruction of objects marked during the frame
//   the renderer's frame (FrameRenderer), skipped when nothing drawn has changed
// Particles have no module of their own: they move in ParticleSystem::Update, a frame step.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Input.h"
#include "platform/Math.h"

namespace tumblo {
enum class JobMode : int32_t;
class AudioDevice;
class GameObject;
class PreferenceStore;
}  // namespace tumblo

namespace tumblo::engine {

// runtime/InputState.cpp
void InputQueueTouchDown(int fingerId, Vector2 position);
void InputQueueTouchMove(int fingerId, Vector2 position);
void InputQueueTouchUp(int fingerId);
void InputQueueMouseButton(bool down, Vector2 position);
void InputQueueMouseMove(Vector2 position);
void InputQueueKeyDown(Key key);
void InputQueueWheel(float linesDown, Vector2 position);
void InputQueueKeyUp(Key key);
void InputBeginFrame();

// Each module back to a fresh engine's state, called when an engine starts and when it ends:
// nothing then points into a world that is gone, and the next engine starts clean (a test
// binary runs many engines in one process).
void InputReset();
void UIDispatchReset();
void TweenReset();
void MaterialsReset();
void AudioReset();
void LogResetErrorCount();

// ui/EventDispatch.cpp
void UIDispatchPointerEvents();

// tween/TweenScheduler.cpp
void TweenAdvance(int64_t nowMicros);

// runtime/Jobs.cpp: the background jobs. The mode is set by the engine that starts, and
// may change (a switch first finishes the jobs started under the old mode); JobsFrame
// (once a frame, after the tweens) runs the slices and logs what failed on the worker;
// JobsShutdown cancels every job, joins the worker and goes back to Inline.
void JobsSetMode(JobMode mode);
JobMode JobsMode();
void JobsFrame();
void JobsShutdown();

// runtime/EngineClock.cpp: the clock read by Time and Clock.
int64_t NowMicros();
// The local date and time the run started at (LocalDateTime::ToMicros of the engine's
// start-time option, or of the real local clock at construction); Clock::Now adds NowMicros.
int64_t StartTimeMicros();

// services: the default backends and how the engine hands its backends to the services.
std::unique_ptr<AudioDevice> MakeNullAudioDevice();
std::unique_ptr<PreferenceStore> MakeMemoryPreferenceStore();
void PlayerPrefsBind(PreferenceStore* store);  // nullptr: unbound (engine shut down)
void AudioBind(AudioDevice* device);           // nullptr: unbound (engine shut down)
// The one-shot sounds played since the last call, in order.
std::vector<std::string> AudioTakePlayed();
// services/Haptics.cpp: the host's vibration motor (none: requests are only recorded), and
// the requests since the last call, in milliseconds.
void HapticsBind(std::function<void(int)> motor);
std::vector<int> HapticsTakeRequested();
void HapticsReset();

}  // namespace tumblo::engine

namespace tumblo::engine {
// runtime/World.cpp: the scene's root objects in sibling order (the renderer walks them).
std::vector<GameObject*> SceneRoots();

// runtime/Rendering.cpp: a count of the changes to what a frame shows that go through the
// engine's calls: objects made, destroyed, moved in the tree, shown or hidden; components
// added, enabled or disabled; a transform placed; a material recoloured; particles moving.
// The renderer draws a frame again only when it has moved, or when one of the plain fields
// of the components it drew from (a label's text, an image's colour) holds another value.
void SceneChanged();
uint64_t SceneRevision();
}  // namespace tumblo::engine

namespace tumblo {
struct ScreenRect;
}  // namespace tumblo

namespace tumblo::engine {
// runtime/EngineClock.cpp: where the game's screen lies in the window (Engine::SetWindowSize),
// and the window's size, for the renderer.
ScreenRect ScreenArea();
int WindowWidth();
int WindowHeight();
}  // namespace tumblo::engine
