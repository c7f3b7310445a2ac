#include "engine/backends/web/WebHost.h"

#include <GLES3/gl3.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/backends/AudioDevice.h"
#include "engine/backends/PreferenceStore.h"
#include "engine/backends/gl/GlRenderer.h"
#include "engine/backends/desktop/DesktopAndroidBase.h"
#include "engine/backends/web/StorageSchedule.h"
#include "engine/backends/web/WebAudioDevice.h"
#include "engine/backends/web/WebPreferenceStore.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Math.h"

namespace tumblo {
namespace {

constexpr const char* kCanvas = "#canvas";
constexpr int64_t kMaxFrameMicros = 100000;
// A page held by `run` (or a tab the browser stopped calling) must not grow its queue
// without end; the oldest moves go first.
constexpr size_t kMaxQueuedEvents = 512;
constexpr double kPixelsPerLine = 33.0;
constexpr double kLinesPerPage = 30.0;

// The canvas's box on the page in CSS pixels.
EM_JS(void, tumblo_canvas_box, (double* out), {
    var canvas = Module.canvas || document.querySelector("#canvas");
    var box = canvas.getBoundingClientRect();
    HEAPF64[(out >> 3) + 0] = box.left;
    HEAPF64[(out >> 3) + 1] = box.top;
    HEAPF64[(out >> 3) + 2] = box.width;
    HEAPF64[(out >> 3) + 3] = box.height;
});

// The vibration motor, where the browser gives the page one (not on the desktop, not in
// iOS Safari); a page may not vibrate before the first touch, which the browser refuses.
EM_JS(void, tumblo_vibrate, (int milliseconds), {
    if (typeof navigator.vibrate === "function") {
        try { navigator.vibrate(milliseconds); } catch (e) { /* refused: no motor for the page */ }
    }
});

// Whether the game's Back would do something: the page keeps a history entry meanwhile.
EM_JS(void, tumblo_back_wanted, (int wanted), {
    if (Module.tumbloBackWanted) Module.tumbloBackWanted(wanted !== 0);
});

// prefers-reduced-motion, as the player set it in the system; the query is kept, so each
// frame's look is one property read.
EM_JS(int, tumblo_reduced_motion, (), {
    if (!window.matchMedia) return 0;
    Module.tumbloMotionQuery = Module.tumbloMotionQuery || matchMedia("(prefers-reduced-motion: reduce)");
    return Module.tumbloMotionQuery.matches ? 1 : 0;
});

std::optional<Key> KeyOf(const std::string& name) {
    if (name == "Escape") return Key::Escape;
    if (name == "ArrowUp") return Key::UpArrow;
    if (name == "ArrowDown") return Key::DownArrow;
    if (name == "ArrowLeft") return Key::LeftArrow;
    if (name == "ArrowRight") return Key::RightArrow;
    if (name == "z" || name == "Z") return Key::Z;  // Ctrl+Z too: the key is the same
    if (name == "Backspace") return Key::Backspace;
    // The page turns the browser's Back button into this key (tumblo.js).
    if (name == "BrowserBack" || name == "GoBack") return Key::Back;
    return std::nullopt;
}

struct InputEvent {
    enum class Kind { TouchDown, TouchMove, TouchUp, MouseDown, MouseUp, MouseMove, KeyDown, KeyUp, Wheel } kind;
    int finger = 0;
    Vector2 position;
    Key key = Key::Escape;
    float lines = 0.0f;  // a wheel step, positive down
};

// The page keeps the reminder schedule as the desktop does, but a closed page shows no
// reminder, so the game offers none.
class WebDeviceServices : public DesktopAndroidBase {
public:
    using DesktopAndroidBase::DesktopAndroidBase;
    bool CanDeliverReminders() const override { return false; }
};

class WebHost : public Host {
public:
    WebHost(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context, std::unique_ptr<GlRenderer> renderer, const HostOptions& options)
        : context_(context), renderer_(std::move(renderer)), fixedSize_(options.width.has_value()) {
        if (fixedSize_) {
            width_ = *options.width;
            height_ = *options.height;
        }
        UpdateSize();
        hidden_ = IsDocumentHidden();
        reducedMotion_ = tumblo_reduced_motion() != 0;
        RegisterCallbacks();
    }

    ~WebHost() override {
        emscripten_html5_remove_all_event_listeners();
        renderer_.reset();  // its GL objects go while the context is current
        emscripten_webgl_destroy_context(context_);
    }

    const char* name() const override { return "web"; }
    int surfaceWidth() const override { return width_; }
    int surfaceHeight() const override { return height_; }
    bool simulatedClock() const override { return false; }

    bool PumpEvents(Engine& engine) override {
        if (const bool reduced = tumblo_reduced_motion() != 0; reduced != reducedMotion_) {
            reducedMotion_ = reduced;
            engine.SetReducedMotion(reduced);
        }
        if (sizeChanged_) {
            sizeChanged_ = false;
            const int oldW = width_, oldH = height_;
            UpdateSize();
            if (width_ != oldW || height_ != oldH) engine.SetWindowSize(width_, height_);
        }
        for (const InputEvent& e : queue_) Deliver(engine, e);
        queue_.clear();
        // What the last frame left; the page compares it with its history itself.
        tumblo_back_wanted(Input::backWanted() ? 1 : 0);
        return true;
    }

    void Vibrate(int milliseconds) override { tumblo_vibrate(milliseconds); }

    bool paused() const override { return hidden_; }
    // The browser calls no animation frame while the page is hidden; nothing to wait for.
    void WaitForEvents(int64_t) override {}

    int64_t PaceFrame(int targetFps) override {
        if (targetFps <= 0) targetFps = 60;  // no rate set: the default, as the engine's clock takes it
        const int64_t period = 1000000 / std::min(targetFps, 1000);
        const double now = emscripten_get_now();
        // The first frame, the first after the page was hidden, and the first after a
        // script run (which presented frames of its own) count as one slot: the time in
        // between was no frame of play.
        const bool fresh = !paced_ || presentsSincePace_ > 1;
        paced_ = true;
        presentsSincePace_ = 0;
        const double elapsedMs = now - lastPace_;
        lastPace_ = now;
        if (fresh) return period;
        return std::clamp<int64_t>(static_cast<int64_t>(std::llround(elapsedMs * 1000.0)), 0, kMaxFrameMicros);
    }

    // The browser shows the drawing buffer when the frame callback returns.
    void Present() override { ++presentsSincePace_; }

    bool ReadFrame(FramePixels&, std::string& error) override {
        error = "no screenshot in the browser; take the page's screenshot";
        return false;
    }

    FrameRenderer* renderer() override { return renderer_.get(); }
    std::unique_ptr<AudioDevice> CreateAudioDevice() override { return WebAudioDevice::Open(); }
    std::unique_ptr<PreferenceStore> CreatePreferenceStore(const std::string& dataDir) override {
        return std::make_unique<WebPreferenceStore>(dataDir);
    }
    // The desktop's stand-in, keeping its schedule in the page's storage.
    std::unique_ptr<JavaBridgeBackend> CreateDeviceServices(const std::string& dataDir, bool javaBridge,
                                                             std::string& error) override {
        if (javaBridge) {
            error = "the browser has no Java bridge";
            return nullptr;
        }
        return std::make_unique<WebDeviceServices>(std::make_unique<StorageSchedule>(dataDir));
    }
    // No threads in this build: background jobs run in slices of the frames.
    bool threads() const override { return false; }
    bool reducedMotion() const override { return reducedMotion_; }

private:
    static bool IsDocumentHidden() {
        EmscriptenVisibilityChangeEvent state;
        return emscripten_get_visibility_status(&state) == EMSCRIPTEN_RESULT_SUCCESS && state.hidden;
    }

    // Drawing buffer = CSS size x device pixel ratio, unless the page asked for a size.
    void UpdateSize() {
        if (!fixedSize_) {
            double cssW = 0, cssH = 0;
            emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
            const double ratio = emscripten_get_device_pixel_ratio();
            width_ = std::max(1, static_cast<int>(std::lround(cssW * ratio)));
            height_ = std::max(1, static_cast<int>(std::lround(cssH * ratio)));
        }
        emscripten_set_canvas_element_size(kCanvas, width_, height_);
        if (renderer_) renderer_->SetViewport(width_, height_);
    }

    // A page point (CSS pixels from the viewport's top-left) to the engine's screen pixel
    // (drawing-buffer pixels from the bottom-left): the one flip, here at the edge.
    Vector2 ToScreen(double clientX, double clientY) const {
        double box[4] = {0, 0, 1, 1};
        tumblo_canvas_box(box);
        const double sx = box[2] > 0 ? width_ / box[2] : 1.0;
        const double sy = box[3] > 0 ? height_ / box[3] : 1.0;
        return Vector2(static_cast<float>((clientX - box[0]) * sx),
                       static_cast<float>(height_ - (clientY - box[1]) * sy));
    }

    void Queue(InputEvent e) {
        // Consecutive moves of one finger: only the last one matters to the next frame.
        if ((e.kind == InputEvent::Kind::TouchMove || e.kind == InputEvent::Kind::MouseMove) && !queue_.empty() &&
            queue_.back().kind == e.kind && queue_.back().finger == e.finger) {
            queue_.back() = e;
            return;
        }
        if (queue_.size() >= kMaxQueuedEvents) {
            auto move = std::find_if(queue_.begin(), queue_.end(), [](const InputEvent& q) {
                return q.kind == InputEvent::Kind::TouchMove || q.kind == InputEvent::Kind::MouseMove;
            });
            if (move == queue_.end()) return;
            queue_.erase(move);
        }
        queue_.push_back(e);
    }

    static void Deliver(Engine& engine, const InputEvent& e) {
        switch (e.kind) {
            case InputEvent::Kind::TouchDown: engine.TouchDown(e.finger, e.position); break;
            case InputEvent::Kind::TouchMove: engine.TouchMove(e.finger, e.position); break;
            case InputEvent::Kind::TouchUp: engine.TouchUp(e.finger); break;
            case InputEvent::Kind::MouseDown: engine.MouseButton(true, e.position); break;
            case InputEvent::Kind::MouseUp: engine.MouseButton(false, e.position); break;
            case InputEvent::Kind::MouseMove: engine.MouseMove(e.position); break;
            case InputEvent::Kind::KeyDown: engine.KeyDown(e.key); break;
            case InputEvent::Kind::Wheel: engine.MouseWheel(e.lines, e.position); break;
            case InputEvent::Kind::KeyUp: engine.KeyUp(e.key); break;
        }
    }

    // The browser's touch identifiers to the engine's small finger numbers, lowest free first.
    int FingerIndex(long identifier, bool create) {
        if (auto it = fingers_.find(identifier); it != fingers_.end()) return it->second;
        if (!create) return -1;
        int index = 0;
        while (std::any_of(fingers_.begin(), fingers_.end(), [&](const auto& f) { return f.second == index; })) ++index;
        fingers_[identifier] = index;
        return index;
    }

    void OnTouch(int type, const EmscriptenTouchEvent& e) {
        for (int i = 0; i < e.numTouches; ++i) {
            const EmscriptenTouchPoint& t = e.touches[i];
            if (!t.isChanged) continue;
            const Vector2 p = ToScreen(static_cast<double>(t.clientX), static_cast<double>(t.clientY));
            const bool down = type == EMSCRIPTEN_EVENT_TOUCHSTART;
            const int finger = FingerIndex(t.identifier, down);
            if (finger < 0) continue;
            if (down) {
                Queue({InputEvent::Kind::TouchDown, finger, p});
            } else if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
                Queue({InputEvent::Kind::TouchMove, finger, p});
            } else {
                Queue({InputEvent::Kind::TouchUp, finger, p});
                fingers_.erase(t.identifier);
            }
        }
    }

    void OnMouse(int type, const EmscriptenMouseEvent& e) {
        const Vector2 p = ToScreen(static_cast<double>(e.clientX), static_cast<double>(e.clientY));
        if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
            Queue({InputEvent::Kind::MouseMove, -1, p});
            return;
        }
        if (e.button != 0) return;
        if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
            mouseHeld_ = true;
            Queue({InputEvent::Kind::MouseDown, -1, p});
        } else if (mouseHeld_) {
            mouseHeld_ = false;
            Queue({InputEvent::Kind::MouseUp, -1, p});
        }
    }

    // The browser's wheel in lines, as the desktop counts them: a pixel delta (Chromium's
    // 100 a notch) at 33 pixels a line, a page at 30 lines.
    void OnWheel(const EmscriptenWheelEvent& e) {
        double lines = e.deltaY;
        if (e.deltaMode == DOM_DELTA_PIXEL) lines /= kPixelsPerLine;
        if (e.deltaMode == DOM_DELTA_PAGE) lines *= kLinesPerPage;
        if (lines == 0.0) return;
        const Vector2 p = ToScreen(static_cast<double>(e.mouse.clientX), static_cast<double>(e.mouse.clientY));
        Queue({InputEvent::Kind::Wheel, -1, p, Key::Escape, static_cast<float>(lines)});
    }

    void OnVisibility(bool hidden) {
        if (hidden == hidden_) return;
        hidden_ = hidden;
        if (!hidden) paced_ = false;  // the time spent away is no frame
        // The game hears it at once, not at the next frame: a hidden page may never get one
        // (a phone locked, the tab closed from the switcher).
        if (Engine* engine = Engine::Current()) engine->SetApplicationPaused(hidden);
    }

    void OnContextRestored() {
        Engine* engine = Engine::Current();
        if (engine) engine->SetRenderer(nullptr);
        emscripten_webgl_make_context_current(context_);
        // Deleting the lost context's objects raises errors (they belong to no context
        // now); the new renderer's start-up check must not take them for its own.
        renderer_.reset();
        while (glGetError() != GL_NO_ERROR) {
        }
        std::string error;
        renderer_ = GlRenderer::Create(error);
        if (!renderer_) {
            Log::Error("the drawing context came back, but the renderer cannot start again: " + error);
            return;
        }
        renderer_->SetViewport(width_, height_);
        if (engine) engine->SetRenderer(renderer_.get());
    }

    void RegisterCallbacks() {
        // Touches and the press of the mouse belong to the canvas; a press may end anywhere,
        // so moves and releases are the window's. Returning true keeps the browser from
        // scrolling, zooming or making mouse events of the touches.
        auto touch = [](int type, const EmscriptenTouchEvent* e, void* self) -> EM_BOOL {
            static_cast<WebHost*>(self)->OnTouch(type, *e);
            return EM_TRUE;
        };
        emscripten_set_touchstart_callback(kCanvas, this, EM_FALSE, touch);
        emscripten_set_touchmove_callback(kCanvas, this, EM_FALSE, touch);
        emscripten_set_touchend_callback(kCanvas, this, EM_FALSE, touch);
        emscripten_set_touchcancel_callback(kCanvas, this, EM_FALSE, touch);
        auto mouse = [](int type, const EmscriptenMouseEvent* e, void* self) -> EM_BOOL {
            static_cast<WebHost*>(self)->OnMouse(type, *e);
            return type == EMSCRIPTEN_EVENT_MOUSEDOWN ? EM_TRUE : EM_FALSE;
        };
        emscripten_set_mousedown_callback(kCanvas, this, EM_FALSE, mouse);
        emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, mouse);
        emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, mouse);
        // The wheel over the canvas scrolls the game's lists, not the page.
        emscripten_set_wheel_callback(kCanvas, this, EM_FALSE,
                                      [](int, const EmscriptenWheelEvent* e, void* self) -> EM_BOOL {
                                          static_cast<WebHost*>(self)->OnWheel(*e);
                                          return EM_TRUE;
                                      });
        // The game's keys (Escape, the arrows, Z, Backspace); a held key's repeats are one
        // press. The page keeps its other keys (reload, the browser's own shortcuts).
        emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE,
                                        [](int, const EmscriptenKeyboardEvent* e, void* self) -> EM_BOOL {
                                            const std::optional<Key> key = KeyOf(e->key);
                                            if (!key) return EM_FALSE;
                                            if (!e->repeat) static_cast<WebHost*>(self)->Queue({InputEvent::Kind::KeyDown, -1, Vector2(0.0f), *key});
                                            return EM_TRUE;
                                        });
        emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE,
                                      [](int, const EmscriptenKeyboardEvent* e, void* self) -> EM_BOOL {
                                          const std::optional<Key> key = KeyOf(e->key);
                                          if (!key) return EM_FALSE;
                                          static_cast<WebHost*>(self)->Queue({InputEvent::Kind::KeyUp, -1, Vector2(0.0f), *key});
                                          return EM_TRUE;
                                      });
        emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE,
                                       [](int, const EmscriptenUiEvent*, void* self) -> EM_BOOL {
                                           static_cast<WebHost*>(self)->sizeChanged_ = true;
                                           return EM_FALSE;
                                       });
        // A phone may take the GPU away from a page in the background; the renderer's
        // objects are gone with it, so a new renderer is made when it comes back.
        emscripten_set_webglcontextlost_callback(kCanvas, this, EM_FALSE,
                                                 [](int, const void*, void*) -> EM_BOOL { return EM_TRUE; });
        emscripten_set_webglcontextrestored_callback(kCanvas, this, EM_FALSE,
                                                     [](int, const void*, void* self) -> EM_BOOL {
                                                         static_cast<WebHost*>(self)->OnContextRestored();
                                                         return EM_TRUE;
                                                     });
        emscripten_set_visibilitychange_callback(
            this, EM_FALSE, [](int, const EmscriptenVisibilityChangeEvent* e, void* self) -> EM_BOOL {
                static_cast<WebHost*>(self)->OnVisibility(e->hidden != 0);
                return EM_FALSE;
            });
    }

    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_;
    std::unique_ptr<GlRenderer> renderer_;
    bool fixedSize_;
    int width_ = 1;
    int height_ = 1;
    bool sizeChanged_ = false;
    bool hidden_ = false;
    bool mouseHeld_ = false;
    bool reducedMotion_ = false;
    bool paced_ = false;
    int presentsSincePace_ = 0;
    double lastPace_ = 0;
    std::vector<InputEvent> queue_;
    std::map<long, int> fingers_;
};

}  // namespace

std::unique_ptr<Host> CreateWebHost(const HostOptions& options, std::string& error) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_FALSE;
    // Smooth edges: the browser multisamples the canvas (4x wherever it can) and resolves
    // it when it presents; where it declines, edges stay hard rather than cost a buffer of
    // our own on a device the browser judged too slow for one.
    attributes.antialias = EM_TRUE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(kCanvas, &attributes);
    if (context <= 0) {
        error = "this browser gives the page no WebGL2 context";
        return nullptr;
    }
    emscripten_webgl_make_context_current(context);
    auto renderer = GlRenderer::Create(error);
    if (!renderer) {
        emscripten_webgl_destroy_context(context);
        return nullptr;
    }
    return std::make_unique<WebHost>(context, std::move(renderer), options);
}

}  // namespace tumblo
