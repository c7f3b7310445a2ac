/*
 * Answers the game's Java calls natively by editing a schedule of pending notifications held in a
 * store. A handle forwards each call here by method name; the arguments are checked, and a change
 * then goes through one routine that locks, reads, edits and writes. Between the begin and end of
 * a batch, the lock is requested once and edits collect in memory until the outermost end writes
 * them. Outside a batch the memory copy is only a scratch value, read again from the store before
 * each use.
 */
#include "engine/backends/desktop/DesktopAndroidBase.h"

#include "platform/Device.h"
#include "platform/Log.h"

namespace tumblo {
namespace {

// Argument checks mirror what the JVM would refuse: a wrong signature is a missing method.
void Expect(const std::string& method, const std::vector<JavaArg>& args, const std::vector<size_t>& kinds) {
    // Compares the count first, and `ok` in the loop condition then keeps `kinds` from being
    // indexed past its end. A bool where an int32_t belongs has index 2 instead of 1 and is
    // refused.
    bool ok = args.size() == kinds.size();
    for (size_t i = 0; ok && i < args.size(); ++i) ok = args[i].index() == kinds[i];
    if (!ok) throw JavaError("NoSuchMethodError: " + std::string(DesktopAndroidBase::kClassName) + "." + method +
                             " with " + std::to_string(args.size()) + " argument(s) of these types");
}

// These are positions in the JavaArg variant and must follow the order of its alternatives.
constexpr size_t S = 0;  // std::string
constexpr size_t I = 1;  // int32_t
constexpr size_t B = 2;  // bool

class DesktopClass : public JavaClass {
public:
    explicit DesktopClass(DesktopAndroidBase* owner) : owner_(owner) {}
    void CallStatic(const std::string& method, const std::vector<JavaArg>& args) override { owner_->Call(method, args); }
    bool CallStaticBool(const std::string& method, const std::vector<JavaArg>& args) override {
        return owner_->CallBool(method, args);
    }
    std::string CallStaticString(const std::string& method, const std::vector<JavaArg>& args) override {
        return owner_->CallString(method, args);
    }

private:
    // Not owned: the backend must outlive the handles it gives out.
    DesktopAndroidBase* owner_;
};

// Holds the schedule's lock for a scope. Unlock is called even when Lock was refused, so a store
// has to accept that.
class Locked {
public:
    explicit Locked(ScheduleStore& store) : store_(store), held_(store_.Lock()) {}
    ~Locked() { store_.Unlock(); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
    // False: another game holds the lock; the schedule is left as it is.
    bool held() const { return held_; }

private:
    ScheduleStore& store_;
    bool held_;
};

}  // namespace

DesktopAndroidBase::DesktopAndroidBase(std::string scheduleFolder)
    : DesktopAndroidBase(std::make_unique<ScheduleFile>(scheduleFolder)) {}

DesktopAndroidBase::DesktopAndroidBase(std::unique_ptr<ScheduleStore> store) : store_(std::move(store)) {
    Locked lock(*store_);
    // Without the lock, a temporary file may belong to a write another game is making right now.
    if (lock.held()) store_->RemoveStrayTemporaries();
    pending_ = store_->Read();
}

std::unique_ptr<JavaClass> DesktopAndroidBase::FindClass(const std::string& fullyQualifiedName) {
    if (fullyQualifiedName != kClassName) throw JavaError("ClassNotFoundException: " + fullyQualifiedName);
    return std::make_unique<DesktopClass>(this);
}

template <class Change>
void DesktopAndroidBase::Apply(Change change) {
    if (batchDepth_ > 0) {
        if (change(pending_)) batchChanged_ = true;
        return;
    }
    // Reading under the lock picks up what another game wrote since the last call. When the lock
    // is refused, `change` is not run at all, so the memory copy still equals what was read.
    Locked lock(*store_);
    pending_ = store_->Read();
    if (lock.held() && change(pending_)) store_->Write(pending_);
}

void DesktopAndroidBase::BeginBatch() {
    // Only the outermost begin locks and reads; a nested one just counts.
    if (batchDepth_++ > 0) return;
    batchHeld_ = store_->Lock();
    pending_ = store_->Read();
    batchChanged_ = false;
}

void DesktopAndroidBase::EndBatch(bool keep) {
    // An end without a begin is ignored, and of nested ends only the outermost one's `keep`
    // decides.
    if (batchDepth_ == 0 || --batchDepth_ > 0) return;
    if (keep && batchChanged_ && batchHeld_) store_->Write(pending_);
    if (!batchHeld_) pending_ = store_->Read();  // what was changed in memory is not the schedule
    store_->Unlock();
}

std::vector<PendingNotification> DesktopAndroidBase::Pending() {
    // Inside a batch the copy is left alone: reading again would lose the edits collected so far.
    if (batchDepth_ == 0) pending_ = store_->Read();
    std::vector<PendingNotification> out;
    for (const auto& [id, n] : pending_) out.push_back(n);
    return out;
}

void DesktopAndroidBase::Call(const std::string& method, const std::vector<JavaArg>& args) {
    if (method == "SetNotification" || method == "SetRepeatNotification") {
        Expect(method, args, {S, S, S, I, I});
        PendingNotification n;
        n.ticker = std::get<std::string>(args[0]);
        n.title = std::get<std::string>(args[1]);
        n.text = std::get<std::string>(args[2]);
        n.id = std::get<int32_t>(args[3]);
        n.delayDays = std::get<int32_t>(args[4]);
        n.repeat = method == "SetRepeatNotification";
        n.scheduledAtMicros = Clock::Now().ToMicros();
        // An id has one entry, so setting it again replaces the earlier notification, and the
        // schedule counts as changed either way.
        Apply([&](NotificationSchedule& s) {
            s[n.id] = n;
            return true;
        });
    } else if (method == "CancelPendingNotification") {
        Expect(method, args, {I});
        const int32_t id = std::get<int32_t>(args[0]);
        // Cancelling an id that is not pending reports no change, so nothing is written.
        Apply([&](NotificationSchedule& s) { return s.erase(id) > 0; });
    } else if (method == "ClearShowingNotification") {
        Expect(method, args, {});
        // Nothing is shown on the desktop: the pending ones stay.
    } else if (method == "JumpToMarket") {
        Expect(method, args, {});
        ++marketJumps_;
        Log::Info("store page: the desktop build has no store to open (JumpToMarket)");
    } else if (method == "JumpToMarketByPackageName") {
        Expect(method, args, {S, B});
        ++marketJumps_;
        Log::Info("store page for " + std::get<std::string>(args[0]) + ": the desktop build has no store to open");
    } else if (method == "IsLaterTo19" || method == "PendingNotifications") {
        // These exist but return a value. Calling them as void is refused, since the JVM looks a
        // method up by its return type as well.
        throw JavaError("NoSuchMethodError: " + std::string(kClassName) + "." + method + " returns a value");
    } else {
        throw JavaError("NoSuchMethodError: " + std::string(kClassName) + "." + method);
    }
}

bool DesktopAndroidBase::CallBool(const std::string& method, const std::vector<JavaArg>& args) {
    if (method == "IsLaterTo19") {
        Expect(method, args, {});
        // From 19:00 on this is true; at 18:59 it is still false.
        return Clock::Now().hour >= 19;
    }
    throw JavaError("NoSuchMethodError: " + std::string(kClassName) + "." + method + " returning boolean");
}

std::string DesktopAndroidBase::CallString(const std::string& method, const std::vector<JavaArg>& args) {
    // The automation's view of the device: what is pending, in the schedule file's format.
    if (method == "PendingNotifications") {
        Expect(method, args, {});
        if (batchDepth_ == 0) pending_ = store_->Read();
        return ScheduleText(pending_);
    }
    throw JavaError("NoSuchMethodError: " + std::string(kClassName) + "." + method + " returning String");
}

}  // namespace tumblo
