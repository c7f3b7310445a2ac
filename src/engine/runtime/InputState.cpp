// Touch and mouse state for one frame, built at the start of the frame from the events the
// backend queued since the last one.
//
// A pointer changes between up and down at most once a frame: a press and a release that
// arrive within one frame are spread over two, so that the game always sees the began
// phase of a tap and then its ended phase. The rest of the queue waits with it, to keep the
// events in order.
#include <algorithm>
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Input.h"
#include "engine/EngineModules.h"

namespace tumblo {
namespace {

enum class EventKind { TouchDown, TouchMove, TouchUp, MouseButton, MouseMove };

struct InputEvent {
    EventKind kind;
    int fingerId = 0;
    bool down = false;
    Vector2 position{0.0f};
};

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

// Applies one event; false when it would change a pointer's up/down state a second time
// in this frame, so it has to wait for the next one.
bool Apply(const InputEvent& e, std::vector<int>& changedFingers, bool& mouseChanged) {
    InputData& s = State();
    auto changed = [&](int id) {
        return std::find(changedFingers.begin(), changedFingers.end(), id) != changedFingers.end();
    };
    switch (e.kind) {
        case EventKind::TouchDown: {
            FingerState* f = FindFinger(e.fingerId);
            if (f && IsDown(*f)) {  // a repeated down of a held finger is a move
                f->position = e.position;
                return true;
            }
            if (changed(e.fingerId)) return false;
            FingerState fresh;
            fresh.fingerId = e.fingerId;
            fresh.position = e.position;
            fresh.previous = e.position;
            fresh.phase = TouchPhase::Began;
            fresh.tracked = s.multiTouch || !AnyTrackedDown();
            s.fingers.push_back(fresh);
            changedFingers.push_back(e.fingerId);
            return true;
        }
        case EventKind::TouchMove: {
            FingerState* f = FindFinger(e.fingerId);
            if (f && IsDown(*f)) f->position = e.position;
            return true;
        }
        case EventKind::TouchUp: {
            FingerState* f = FindFinger(e.fingerId);
            if (!f || !IsDown(*f)) return true;
            if (changed(e.fingerId)) return false;
            f->phase = TouchPhase::Ended;
            changedFingers.push_back(e.fingerId);
            return true;
        }
        case EventKind::MouseButton:
            if (e.down == s.mouseHeld) {
                s.mousePosition = e.position;
                return true;
            }
            if (mouseChanged) return false;
            s.mousePosition = e.position;
            s.mouseHeld = e.down;
            (e.down ? s.mouseWentDown : s.mouseWentUp) = true;
            mouseChanged = true;
            return true;
        case EventKind::MouseMove:
            s.mousePosition = e.position;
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

    std::vector<int> changedFingers;
    bool mouseChanged = false;
    while (!s.queue.empty() && Apply(s.queue.front(), changedFingers, mouseChanged)) s.queue.pop_front();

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

bool Input::multiTouchEnabled() { return State().multiTouch; }
void Input::SetMultiTouchEnabled(bool enabled) { State().multiTouch = enabled; }

}  // namespace tumblo
