// The tween scheduler: every tween and delayed call of the run, on the engine's integer
// microsecond clock.
//
// A frame's pass (TweenAdvance) first moves every running tween that is not yet due to its
// value at the frame's time, then finishes the due ones in order of due time (ties:
// creation order). Finishing one may start others from its callback; those begin at the
// same frame time, so one that is already due (a zero duration) is finished in the same
// pass, after every item due earlier. Ids only grow, so a handle to a finished tween can
// never address a newer one.
#include <cmath>
#include <exception>
#include <map>
#include <stdexcept>
#include <set>
#include <utility>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Transform.h"
#include "platform/Tween.h"
#include "platform/UI.h"
#include "engine/EngineModules.h"
#include "engine/runtime/GoOn.h"

namespace tumblo {
namespace {

enum class TweenKind { Move, MoveX, MoveY, MoveZ, Scale, Fade, Value, Delay };

struct TweenItem {
    TweenKind kind = TweenKind::Delay;
    const void* target = nullptr;  // Transform*, CanvasGroup*, a Value's key; nullptr for a delayed call
    Vector3 from{0.0f};
    Vector3 to{0.0f};
    int64_t start = 0;
    int64_t duration = 0;
    int64_t pausedTotal = 0;  // time spent paused before the current run
    int64_t pausedAt = 0;
    bool paused = false;
    float (*ease)(float) = nullptr;
    std::function<void(float)> apply;  // a Value's receiver
    std::function<void()> onComplete;

    int64_t Due() const { return start + duration + pausedTotal; }
};

struct Scheduler {
    std::map<uint64_t, TweenItem> items;             // every active item, by id = creation order
    std::set<std::pair<int64_t, uint64_t>> running;  // (due, id) of the items not paused
    uint64_t nextId = 1;
};

Scheduler& State() {
    static Scheduler scheduler;
    return scheduler;
}

// Seconds to whole microseconds; anything not positive (NaN included) is an immediate end.
int64_t ToMicros(float seconds) {
    if (!(seconds > 0.0f)) return 0;
    const double micros = static_cast<double>(seconds) * 1e6;
    constexpr double kLongest = 1e15;  // about 31 years: far beyond any run, far inside int64
    return micros >= kLongest ? static_cast<int64_t>(kLongest) : std::llround(micros);
}

Transform* AsTransform(const TweenItem& item) {
    return static_cast<Transform*>(const_cast<void*>(item.target));
}

Vector3 ReadValue(const TweenItem& item) {
    switch (item.kind) {
        case TweenKind::Move: return AsTransform(item)->localPosition();
        case TweenKind::MoveX: return Vector3(AsTransform(item)->localPosition().x);
        case TweenKind::MoveY: return Vector3(AsTransform(item)->localPosition().y);
        case TweenKind::MoveZ: return Vector3(AsTransform(item)->localPosition().z);
        case TweenKind::Scale: return AsTransform(item)->localScale();
        case TweenKind::Fade:
            return Vector3(static_cast<const CanvasGroup*>(item.target)->alpha);
        case TweenKind::Value: return item.from;
        case TweenKind::Delay: break;
    }
    return Vector3(0.0f);
}

// Single-coordinate moves leave the other coordinates as they are at each step, so that
// another tween or the game may move them meanwhile.
void WriteValue(const TweenItem& item, const Vector3& value) {
    switch (item.kind) {
        case TweenKind::Move: AsTransform(item)->SetLocalPosition(value); break;
        case TweenKind::MoveX:
        case TweenKind::MoveY:
        case TweenKind::MoveZ: {
            Transform* t = AsTransform(item);
            Vector3 p = t->localPosition();
            const int axis = item.kind == TweenKind::MoveX ? 0 : item.kind == TweenKind::MoveY ? 1 : 2;
            p[axis] = value.x;
            t->SetLocalPosition(p);
            break;
        }
        case TweenKind::Scale: AsTransform(item)->SetLocalScale(value); break;
        case TweenKind::Fade:
            static_cast<CanvasGroup*>(const_cast<void*>(item.target))->alpha = value.x;
            break;
        case TweenKind::Value:
            if (item.apply) item.apply(value.x);
            break;
        case TweenKind::Delay: break;
    }
}

void WriteAt(const TweenItem& item, int64_t now) {
    const int64_t elapsed = now - item.start - item.pausedTotal;
    float t = static_cast<float>(static_cast<double>(elapsed) / static_cast<double>(item.duration));
    if (item.ease) t = item.ease(t);
    WriteValue(item, item.from + (item.to - item.from) * t);
}

void RunCallback(const std::function<void()>& callback) {
    if (!callback) return;
    engine::LogAndGoOn([] { return std::string("tween callback"); }, callback);
}

// Removes the item from the scheduler and hands it over, so that its callback runs with
// the tween already inactive (a Complete or Kill of itself from inside is then a no-op).
bool TakeItem(uint64_t id, TweenItem& out) {
    Scheduler& s = State();
    auto it = s.items.find(id);
    if (it == s.items.end()) return false;
    if (!it->second.paused) s.running.erase({it->second.Due(), id});
    out = std::move(it->second);
    s.items.erase(it);
    return true;
}

void Finish(uint64_t id, bool runCallback) {
    TweenItem item;
    if (!TakeItem(id, item)) return;
    WriteValue(item, item.to);
    if (runCallback) RunCallback(item.onComplete);
}

Tween Start(TweenKind kind, const void* target, const Vector3& to, float duration, TweenItem item = {}) {
    Scheduler& s = State();
    item.kind = kind;
    item.target = target;
    item.to = to;
    item.start = engine::NowMicros();
    item.duration = ToMicros(duration);
    item.from = target ? ReadValue(item) : Vector3(0.0f);
    const uint64_t id = s.nextId++;
    s.running.insert({item.Due(), id});
    s.items.emplace(id, std::move(item));
    return Tween(id);
}

Tween StartOn(TweenKind kind, const void* target, const Vector3& to, float duration) {
    if (!target) throw std::invalid_argument("tween on a null target");
    return Start(kind, target, to, duration);
}

template <class F>
int ForTarget(const void* target, F&& action) {
    if (!target) return 0;
    std::vector<uint64_t> ids;
    for (const auto& [id, item] : State().items) {
        if (item.target == target) ids.push_back(id);
    }
    for (uint64_t id : ids) action(id);
    return static_cast<int>(ids.size());
}

}  // namespace

bool Tween::IsActive() const { return State().items.count(id_) != 0; }

bool Tween::IsPlaying() const {
    auto& items = State().items;
    auto it = items.find(id_);
    return it != items.end() && !it->second.paused;
}

void Tween::Pause() {
    Scheduler& s = State();
    auto it = s.items.find(id_);
    if (it == s.items.end() || it->second.paused) return;
    s.running.erase({it->second.Due(), id_});
    it->second.paused = true;
    it->second.pausedAt = engine::NowMicros();
}

void Tween::Play() {
    Scheduler& s = State();
    auto it = s.items.find(id_);
    if (it == s.items.end() || !it->second.paused) return;
    it->second.pausedTotal += engine::NowMicros() - it->second.pausedAt;
    it->second.paused = false;
    s.running.insert({it->second.Due(), id_});
}

void Tween::Kill() {
    TweenItem item;
    TakeItem(id_, item);
}

void Tween::Complete() { Finish(id_, true); }

Tween& Tween::OnComplete(std::function<void()> callback) {
    auto& items = State().items;
    auto it = items.find(id_);
    if (it != items.end()) it->second.onComplete = std::move(callback);
    return *this;
}

Tween& Tween::SetEase(float (*curve)(float)) {
    auto& items = State().items;
    auto it = items.find(id_);
    if (it != items.end()) it->second.ease = curve;
    return *this;
}

namespace Tweens {

Tween LocalMove(Transform* target, const Vector3& to, float duration) {
    return StartOn(TweenKind::Move, target, to, duration);
}
Tween LocalMoveX(Transform* target, float to, float duration) {
    return StartOn(TweenKind::MoveX, target, Vector3(to), duration);
}
Tween LocalMoveY(Transform* target, float to, float duration) {
    return StartOn(TweenKind::MoveY, target, Vector3(to), duration);
}
Tween LocalMoveZ(Transform* target, float to, float duration) {
    return StartOn(TweenKind::MoveZ, target, Vector3(to), duration);
}
Tween Scale(Transform* target, const Vector3& to, float duration) {
    return StartOn(TweenKind::Scale, target, to, duration);
}
Tween Scale(Transform* target, float to, float duration) {
    return StartOn(TweenKind::Scale, target, Vector3(to), duration);
}
Tween Fade(CanvasGroup* target, float to, float duration) {
    return StartOn(TweenKind::Fade, target, Vector3(to), duration);
}

Tween Value(const void* key, float from, float to, float duration, std::function<void(float)> apply) {
    if (!key) throw std::invalid_argument("tween on a null target");
    TweenItem item;
    item.from = Vector3(from);
    item.apply = std::move(apply);
    return Start(TweenKind::Value, key, Vector3(to), duration, std::move(item));
}

Tween DelayedCall(float delay, std::function<void()> callback) {
    Tween t = Start(TweenKind::Delay, nullptr, Vector3(0.0f), delay);
    t.OnComplete(std::move(callback));
    return t;
}

int CompleteAll(const void* target) {
    return ForTarget(target, [](uint64_t id) { Finish(id, false); });
}

int KillAll(const void* target) {
    return ForTarget(target, [](uint64_t id) { Tween(id).Kill(); });
}

int ActiveCount() { return static_cast<int>(State().items.size()); }

}  // namespace Tweens

namespace engine {

void TweenAdvance(int64_t nowMicros) {
    Scheduler& s = State();
    for (const auto& [id, item] : s.items) {
        if (!item.paused && item.Due() > nowMicros) WriteAt(item, nowMicros);
    }
    // Re-read the front each time: a callback may start, kill or complete other items.
    while (!s.running.empty() && s.running.begin()->first <= nowMicros) {
        Finish(s.running.begin()->second, true);
    }
}

void TweenReset() { State() = Scheduler{}; }

}  // namespace engine

}  // namespace tumblo
