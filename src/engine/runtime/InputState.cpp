// Touch, mouse and key state for one frame, built at the start of the frame from the events
// the backend queued since the last one.
//
// A pointer shows the game at most one step a frame: its press, its motion, or its lift.
// Phones batch touch events, so a fast flick can bring a press, a move and a lift within one
// frame; they are spread over three frames, so that the game sees the began phase at the
// press point, then the moved phase, then the ended phase (a tap's press and release over
// two). Moves within one frame still add up to one step. Keys go down one a frame, so that
// two arrow presses in a frame keep their order. Wheel steps never wait: a frame's add up. Whatever has to wait holds back the rest of
// the queue with it, to keep the events in order.
#include <algorithm>
#include <deque>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Input.h"
#include "engine/EngineModules.h"

namespace tumblo {
namespace {

enum class EventKind { TouchDown, TouchMove, TouchUp, MouseButton, MouseMove, KeyDown, KeyUp, Wheel };

struct InputEvent {
    EventKind kind;
    int fingerId = 0;
    bool down = false;
    Vector2 position{0.0f};
    Key key = Key::Escape;
    float lines = 0.0f;  // a wheel step
};

// What a pointer has shown in this frame so far.
enum class Step { None, Pressed, Moved, Released };

struct FingerState {
    int fingerId = 0;
    Vector2 position{0.0f};
    Vector2 previous{0.0f};  // position at the end of the last frame
    TouchPhase phase = TouchPhase::Began;
    // With multi-touch off, a finger that lands while another is tracked stays unreported
    // for its whole life, so that a second finger never takes over a gesture half way.
    bool tracked = true;
};

struct InputData {
    std::deque<InputEvent> queue;
    std::vector<FingerState> fingers;  // in the order they went down
    bool mouseHeld = false;
    bool mouseWentDown = false;
    bool mouseWentUp = false;
    Vector2 mousePosition{0.0f};
    Vector2 mousePrevious{0.0f};
    bool multiTouch = true;
    std::vector<Touch> touches;  // what the game sees this frame
    std::vector<Key> keysDown;   // went down in this frame (at most one)
    float wheelLines = 0.0f;     // turned in this frame, positive down
    Vector2 wheelPosition{0.0f};
    std::vector<Key> keysHeld;   // down and not yet up
    bool backWanted = false;
};

// The step of each pointer in the frame being built; the mouse has its own.
struct FrameSteps {
    std::vector<std::pair<int, Step>> fingers;
    Step mouse = Step::None;
    bool key = false;

    Step Of(int fingerId) const {
        for (const auto& [id, step] : fingers) {
            if (id == fingerId) return step;
        }
        return Step::None;
    }
    void Set(int fingerId, Step step) {
        for (auto& [id, s] : fingers) {
            if (id == fingerId) {
                s = step;
                return;
            }
        }
        fingers.emplace_back(fingerId, step);
    }
};

InputData& State() {
    static InputData data;
    return data;
}

FingerState* FindFinger(int fingerId) {
    for (auto& f : State().fingers) {
        if (f.fingerId == fingerId) return &f;
    }
    return nullptr;
}

bool IsDown(const FingerState& f) { return f.phase != TouchPhase::Ended && f.phase != TouchPhase::Canceled; }

bool AnyTrackedDown() {
    for (const auto& f : State().fingers) {
        if (f.tracked && IsDown(f)) return true;
    }
    return false;
}

// A held pointer moves to `to`; false when it went down in this frame, so that the press
// is seen where it happened and the motion a frame later.
bool MoveHeld(Vector2& position, Vector2 to, Step& step) {
    if (to == position) return true;
    if (step == Step::Pressed) return false;
    position = to;
    step = Step::Moved;
    return true;
}

// Applies one event; false when the pointer has already shown another step in this frame
// (or a key went down), so the event has to wait for the next one.
bool Apply(const InputEvent& e, FrameSteps& steps) {
    InputData& s = State();
    switch (e.kind) {
        case EventKind::TouchDown: {
            FingerState* f = FindFinger(e.fingerId);
            if (f && IsDown(*f)) {  // a repeated down of a held finger is a move
                Step step = steps.Of(e.fingerId);
                if (!MoveHeld(f->position, e.position, step)) return false;
                steps.Set(e.fingerId, step);
                return true;
            }
            if (steps.Of(e.fingerId) != Step::None) return false;
            FingerState fresh;
            fresh.fingerId = e.fingerId;
            fresh.position = e.position;
            fresh.previous = e.position;
            fresh.phase = TouchPhase::Began;
            fresh.tracked = s.multiTouch || !AnyTrackedDown();
            s.fingers.push_back(fresh);
            steps.Set(e.fingerId, Step::Pressed);
            return true;
        }
        case EventKind::TouchMove: {
            FingerState* f = FindFinger(e.fingerId);
            if (!f || !IsDown(*f)) return true;
            Step step = steps.Of(e.fingerId);
            if (!MoveHeld(f->position, e.position, step)) return false;
            steps.Set(e.fingerId, step);
            return true;
        }
        case EventKind::TouchUp: {
            FingerState* f = FindFinger(e.fingerId);
            if (!f || !IsDown(*f)) return true;
            if (steps.Of(e.fingerId) != Step::None) return false;
            f->phase = TouchPhase::Ended;
            steps.Set(e.fingerId, Step::Released);
            return true;
        }
        case EventKind::MouseButton:
            if (e.down == s.mouseHeld) {  // no change of the button: at most a move
                if (!s.mouseHeld) {
                    s.mousePosition = e.position;
                    return true;
                }
                return MoveHeld(s.mousePosition, e.position, steps.mouse);
            }
            if (steps.mouse != Step::None) return false;
            if (!e.down && e.position != s.mousePosition) {
                // Released somewhere else: that motion is a step of its own, the release follows.
                MoveHeld(s.mousePosition, e.position, steps.mouse);
                return false;
            }
            s.mousePosition = e.position;
            s.mouseHeld = e.down;
            (e.down ? s.mouseWentDown : s.mouseWentUp) = true;
            steps.mouse = e.down ? Step::Pressed : Step::Released;
            return true;
        case EventKind::MouseMove:
            if (!s.mouseHeld) {
                s.mousePosition = e.position;
                return true;
            }
            return MoveHeld(s.mousePosition, e.position, steps.mouse);
        case EventKind::KeyDown:
            if (steps.key) return false;
            s.keysDown.push_back(e.key);
            if (std::find(s.keysHeld.begin(), s.keysHeld.end(), e.key) == s.keysHeld.end()) s.keysHeld.push_back(e.key);
            steps.key = true;
            return true;
        case EventKind::KeyUp:
            // A release is a step of its own, so a press and its release never share a frame.
            if (steps.key) return false;
            std::erase(s.keysHeld, e.key);
            steps.key = true;
            return true;
        case EventKind::Wheel:
            // The steps of one frame add up, as a fast wheel's do.
            s.wheelLines += e.lines;
            s.wheelPosition = e.position;
            return true;
    }
    return true;
}

void Queue(const InputEvent& e) { State().queue.push_back(e); }

}  // namespace

namespace engine {

void InputQueueTouchDown(int fingerId, Vector2 position) {
    Queue({EventKind::TouchDown, fingerId, true, position});
}
void InputQueueTouchMove(int fingerId, Vector2 position) {
    Queue({EventKind::TouchMove, fingerId, false, position});
}
void InputQueueTouchUp(int fingerId) { Queue({EventKind::TouchUp, fingerId, false, Vector2(0.0f)}); }
void InputQueueMouseButton(bool down, Vector2 position) {
    Queue({EventKind::MouseButton, 0, down, position});
}
void InputQueueMouseMove(Vector2 position) { Queue({EventKind::MouseMove, 0, false, position}); }
void InputQueueKeyDown(Key key) { Queue({EventKind::KeyDown, 0, true, Vector2(0.0f), key}); }
void InputQueueWheel(float linesDown, Vector2 position) {
    Queue({EventKind::Wheel, 0, false, position, Key::Escape, linesDown});
}
void InputQueueKeyUp(Key key) { Queue({EventKind::KeyUp, 0, false, Vector2(0.0f), key}); }

void InputBeginFrame() {
    InputData& s = State();

    // Fingers lifted last frame were reported once as ended; now they are gone.
    std::erase_if(s.fingers, [](const FingerState& f) { return !IsDown(f); });
    for (auto& f : s.fingers) {
        f.previous = f.position;
        f.phase = TouchPhase::Stationary;
    }
    s.mouseWentDown = false;
    s.mouseWentUp = false;
    s.mousePrevious = s.mousePosition;
    s.keysDown.clear();
    s.wheelLines = 0.0f;

    FrameSteps steps;
    while (!s.queue.empty() && Apply(s.queue.front(), steps)) s.queue.pop_front();

    bool realTouchZero = false;
    for (auto& f : s.fingers) {
        if (f.phase == TouchPhase::Stationary && f.position != f.previous) f.phase = TouchPhase::Moved;
        if (f.fingerId == 0) realTouchZero = true;
    }

    s.touches.clear();
    if (!realTouchZero && (s.mouseHeld || s.mouseWentUp)) {
        Touch t;
        t.fingerId = 0;
        t.position = s.mousePosition;
        t.deltaPosition = s.mouseWentDown ? Vector2(0.0f) : s.mousePosition - s.mousePrevious;
        if (s.mouseWentDown) {
            t.phase = TouchPhase::Began;
        } else if (s.mouseWentUp) {
            t.phase = TouchPhase::Ended;
        } else {
            t.phase = s.mousePosition != s.mousePrevious ? TouchPhase::Moved : TouchPhase::Stationary;
        }
        s.touches.push_back(t);
    }
    for (const auto& f : s.fingers) {
        if (!s.multiTouch && !f.tracked) continue;
        Touch t;
        t.fingerId = f.fingerId;
        t.position = f.position;
        t.deltaPosition = f.position - f.previous;
        t.phase = f.phase;
        s.touches.push_back(t);
    }
    if (!s.multiTouch && s.touches.size() > 1) s.touches.resize(1);
}

void InputReset() {
    const bool multiTouch = State().multiTouch;  // a setting of the scene, set again by it
    State() = InputData{};
    State().multiTouch = multiTouch;
}

}  // namespace engine

int Input::touchCount() { return static_cast<int>(State().touches.size()); }

Touch Input::GetTouch(int index) {
    const auto& touches = State().touches;
    if (index < 0 || index >= static_cast<int>(touches.size())) {
        throw std::out_of_range("Input::GetTouch(" + std::to_string(index) + "): there are " +
                                std::to_string(touches.size()) + " touches");
    }
    return touches[static_cast<size_t>(index)];
}

// Only the primary button exists: a phone has no other, and the game reads no other.
bool Input::GetMouseButtonDown(int button) { return button == 0 && State().mouseWentDown; }
bool Input::GetMouseButton(int button) { return button == 0 && State().mouseHeld; }
bool Input::GetMouseButtonUp(int button) { return button == 0 && State().mouseWentUp; }
Vector2 Input::mousePosition() { return State().mousePosition; }

bool Input::GetKeyDown(Key key) {
    const auto& keys = State().keysDown;
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

float Input::wheelLines() { return State().wheelLines; }
Vector2 Input::wheelPosition() { return State().wheelPosition; }
bool Input::GetKey(Key key) {
    const auto& keys = State().keysHeld;
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

void Input::SetBackWanted(bool wanted) { State().backWanted = wanted; }
bool Input::backWanted() { return State().backWanted; }

bool Input::multiTouchEnabled() { return State().multiTouch; }
void Input::SetMultiTouchEnabled(bool enabled) { State().multiTouch = enabled; }

}  // namespace tumblo
