#include "engine/backends/sdl/SdlHost.h"

#include <GLES3/gl3.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <optional>
#include <thread>
#include <vector>

#include "engine/Engine.h"
#include "engine/backends/gl/DriverModules.h"
#include "engine/backends/gl/GlRenderer.h"
#include "engine/backends/sdl/SdlAudioDevice.h"
#include "platform/Input.h"

namespace tumblo {

namespace {
constexpr int64_t kMaxFrameMicros = 100000;
// Samples a pixel where the context offers them: smooth edges at a cost phones bear.
constexpr int kSamples = 4;
constexpr float kLinesPerNotch = 3.0f;

std::optional<Key> KeyOf(SDL_Keycode code) {
    switch (code) {
        case SDLK_ESCAPE: return Key::Escape;
        case SDLK_AC_BACK: return Key::Back;
        case SDLK_UP: return Key::UpArrow;
        case SDLK_DOWN: return Key::DownArrow;
        case SDLK_LEFT: return Key::LeftArrow;
        case SDLK_RIGHT: return Key::RightArrow;
        case SDLK_z: return Key::Z;  // Ctrl+Z too: the key is the same
        case SDLK_BACKSPACE: return Key::Backspace;
        default: return std::nullopt;
    }
}
}  // namespace

struct SdlHost::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::unique_ptr<GlRenderer> renderer;
    bool offscreen = false;
    bool vsync = false;
    bool minimised = false;  // minimised or hidden: no frames run
    int drawableW = 0, drawableH = 0;
    uint64_t presentedFrame = 0;  // renderer's frame count at the last swap
    bool presentedAny = false;
    // Pacing: the previous frame's start and the next one's due time.
    std::chrono::steady_clock::time_point lastPace{};
    std::chrono::steady_clock::time_point nextDue{};
    bool paced = false;
    std::map<SDL_FingerID, int> fingers;  // SDL's finger ids to the engine's small ones

    ~Impl() {
        renderer.reset();  // its GL objects go while the context is current
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    }

    void UpdateDrawable() {
        SDL_GL_GetDrawableSize(window, &drawableW, &drawableH);
        if (drawableW <= 0 || drawableH <= 0) SDL_GetWindowSize(window, &drawableW, &drawableH);
        if (renderer) renderer->SetViewport(drawableW, drawableH);
    }

    int FingerIndex(SDL_FingerID id, bool create) {
        auto it = fingers.find(id);
        if (it != fingers.end()) return it->second;
        if (!create) return -1;
        int index = 0;
        std::vector<int> used;
        for (const auto& [k, v] : fingers) used.push_back(v);
        while (std::find(used.begin(), used.end(), index) != used.end()) ++index;
        fingers[id] = index;
        return index;
    }
};

SdlHost::SdlHost(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SdlHost::~SdlHost() = default;

std::unique_ptr<SdlHost> SdlHost::Create(const SdlHostOptions& options, std::string& error) {
    if (options.offscreen) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    } else {
#if defined(__linux__) && !defined(__ANDROID__)
        // Without a display SDL would quietly fall back to its offscreen driver (and the
        // Wayland client library would complain on standard error first).
        const char* x11 = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        const char* forced = std::getenv("SDL_VIDEODRIVER");
        if ((!x11 || !*x11) && (!wayland || !*wayland) && (!forced || !*forced)) {
            error = "no display to open a window on (DISPLAY and WAYLAND_DISPLAY are unset); try --offscreen or --headless";
            return nullptr;
        }
#endif
    }
    // ES contexts through EGL on every driver, as offscreen and on phones.
    SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches arrive once, as touches
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot start SDL video: ") + SDL_GetError();
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->offscreen = options.offscreen;
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string driverName = driver ? driver : "";
    if (!options.offscreen && (driverName == "offscreen" || driverName == "dummy")) {
        error = "no display to open a window on (SDL found only its " + driverName + " driver)";
        return nullptr;
    }

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (!options.offscreen) flags |= SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN;
    const int w = std::max(1, options.width);
    const int h = std::max(1, options.height);
    // A window asks its display for a multisampled drawable and, where that is refused,
    // opens without one (the renderer then smooths edges in a buffer of its own). An
    // offscreen surface is a pbuffer, which drivers seldom multisample: the renderer's own
    // buffer serves it.
    for (const int samples : {options.offscreen ? 0 : kSamples, 0}) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
        impl->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
        if (impl->window) impl->context = SDL_GL_CreateContext(impl->window);
        if (impl->context || samples == 0) break;
        if (impl->window) SDL_DestroyWindow(impl->window);
        impl->window = nullptr;
    }
    if (!impl->window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    KeepDriverModulesLoaded();
    if (!impl->context) {
        error = std::string("cannot create an OpenGL ES 3.0 context: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(impl->window, impl->context);
    impl->vsync = !options.offscreen && options.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!impl->vsync) SDL_GL_SetSwapInterval(0);

    impl->renderer = GlRenderer::Create(error);
    if (!impl->renderer) return nullptr;
    // A window's frames are seen: smooth edges in all of them. Offscreen, only the frames
    // read back are (ReadFrame).
    if (!options.offscreen) impl->renderer->SetMultisampling(kSamples);
    impl->UpdateDrawable();
    return std::unique_ptr<SdlHost>(new SdlHost(std::move(impl)));
}

const char* SdlHost::name() const { return impl_->offscreen ? "offscreen" : "window"; }

std::unique_ptr<SdlHost> SdlHost::CreateOffscreen(int width, int height, std::string& error) {
    SdlHostOptions options;
    options.width = width;
    options.height = height;
    options.offscreen = true;
    return Create(options, error);
}

FrameRenderer* SdlHost::renderer() { return impl_->renderer.get(); }
GlRenderer* SdlHost::glRenderer() { return impl_->renderer.get(); }

std::unique_ptr<AudioDevice> SdlHost::CreateAudioDevice() {
    if (impl_->offscreen) return nullptr;
    return SdlAudioDevice::Open();
}

bool SdlHost::paused() const { return impl_->minimised; }

void SdlHost::WaitForEvents(int64_t maxMicros) {
    const int ms = static_cast<int>(std::clamp<int64_t>(maxMicros / 1000, 1, 1000));
    SDL_WaitEventTimeout(nullptr, ms);
}

int SdlHost::drawableWidth() const { return impl_->drawableW; }
int SdlHost::drawableHeight() const { return impl_->drawableH; }
bool SdlHost::offscreen() const { return impl_->offscreen; }

void SdlHost::WindowToScreen(float x, float y, int windowW, int windowH, int drawableW, int drawableH, float& outX,
                               float& outY) {
    const float sx = windowW > 0 ? static_cast<float>(drawableW) / static_cast<float>(windowW) : 1.0f;
    const float sy = windowH > 0 ? static_cast<float>(drawableH) / static_cast<float>(windowH) : 1.0f;
    outX = x * sx;
    outY = static_cast<float>(drawableH) - y * sy;
}

bool SdlHost::PumpEvents(Engine& engine) {
    Impl& d = *impl_;
    bool open = true;
    int windowW = 0, windowH = 0;
    SDL_GetWindowSize(d.window, &windowW, &windowH);
    auto toScreen = [&](float x, float y) {
        Vector2 p;
        WindowToScreen(x, y, windowW, windowH, d.drawableW, d.drawableH, p.x, p.y);
        return p;
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                open = false;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED && d.presentedAny && !d.offscreen) {
                    // Only changed frames are drawn: a window uncovered needs its picture again.
                    d.renderer->RenderFrame();
                    Present();
                }
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_HIDDEN) {
                    d.minimised = true;
                    engine.SetApplicationPaused(true);
                }
                if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                    e.window.event == SDL_WINDOWEVENT_MAXIMIZED) {
                    if (d.minimised) {
                        d.minimised = false;
                        d.paced = false;  // the time spent away is no frame
                        engine.SetApplicationPaused(false);
                    }
                }
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
                    d.UpdateDrawable();
                    SDL_GetWindowSize(d.window, &windowW, &windowH);
                    engine.SetWindowSize(d.drawableW, d.drawableH);
                }
                break;
            case SDL_KEYDOWN:
                // One press is one key: a held arrow must not fill the swipe queue.
                if (e.key.repeat == 0) {
                    if (const std::optional<Key> key = KeyOf(e.key.keysym.sym)) engine.KeyDown(*key);
                }
                break;
            case SDL_KEYUP:
                if (const std::optional<Key> key = KeyOf(e.key.keysym.sym)) engine.KeyUp(*key);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                engine.MouseButton(e.type == SDL_MOUSEBUTTONDOWN,
                                   toScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                engine.MouseMove(toScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
                break;
            case SDL_MOUSEWHEEL: {
                if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
                // SDL counts notches, up positive; the game takes lines, down positive, and
                // a notch is the desktop's usual three lines.
                const float notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.preciseY : e.wheel.preciseY;
                int x = 0, y = 0;
                SDL_GetMouseState(&x, &y);
                engine.MouseWheel(-notches * kLinesPerNotch, toScreen(static_cast<float>(x), static_cast<float>(y)));
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // Finger positions are normalised to the window; scale them to the drawable.
                const Vector2 p(e.tfinger.x * static_cast<float>(d.drawableW),
                                (1.0f - e.tfinger.y) * static_cast<float>(d.drawableH));
                const int finger = d.FingerIndex(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
                if (finger < 0) break;
                if (e.type == SDL_FINGERDOWN) engine.TouchDown(finger, p);
                else if (e.type == SDL_FINGERMOTION) engine.TouchMove(finger, p);
                else {
                    engine.TouchUp(finger);
                    d.fingers.erase(e.tfinger.fingerId);
                }
                break;
            }
            default:
                break;
        }
    }
    return open;
}

bool SdlHost::ReadFrame(FramePixels& frame, std::string&) {
    Impl& d = *impl_;
    if (d.offscreen) {
        // No one sees an offscreen frame but the one read: that one is drawn again,
        // multisampled, and the samples' memory goes with it.
        d.renderer->SetMultisampling(kSamples);
        d.renderer->RenderFrame();
    } else if ((d.presentedAny && d.presentedFrame == d.renderer->framesRendered()) ||
               d.renderer->framesRendered() == 0) {
        // A swapped back buffer holds nothing dependable: draw the same scene again first.
        d.renderer->RenderFrame();
    }
    frame.width = d.renderer->viewportWidth();
    frame.height = d.renderer->viewportHeight();
    frame.rgb = d.renderer->ReadPixels();
    if (d.offscreen) d.renderer->SetMultisampling(0);
    return true;
}

void SdlHost::Present() {
    Impl& d = *impl_;
    // A pbuffer's swap retires nothing: without a finish the driver would queue every
    // frame of a long script (gigabytes over an hour of simulated play).
    if (d.offscreen) glFinish();
    SDL_GL_SwapWindow(d.window);
    d.presentedFrame = d.renderer->framesRendered();
    d.presentedAny = true;
}

int64_t SdlHost::PaceFrame(int targetFps) {
    Impl& d = *impl_;
    if (targetFps <= 0) targetFps = 60;  // no rate set: the default, as the engine's clock takes it
    targetFps = std::min(targetFps, 1000);
    if (d.offscreen) return 1000000 / targetFps;
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::microseconds(1000000 / targetFps);
    auto now = Clock::now();
    if (!d.paced) {
        d.paced = true;
        d.lastPace = now;
        d.nextDue = now + period;
        return period.count();
    }
    // Sleep to the slot (the kernel's timers are good to well under a millisecond); no spin,
    // so an idle game burns no core. Slots are kept on a fixed grid so that a vsync rate
    // above the target still averages to it.
    if (now < d.nextDue) {
        std::this_thread::sleep_until(d.nextDue);
        now = Clock::now();
    }
    d.nextDue += period;
    if (now > d.nextDue + period) d.nextDue = now + period;  // fell behind: start a new grid
    const int64_t elapsed = std::chrono::duration_cast<std::chrono::microseconds>(now - d.lastPace).count();
    d.lastPace = now;
    return std::min(elapsed, kMaxFrameMicros);
}

}  // namespace tumblo
