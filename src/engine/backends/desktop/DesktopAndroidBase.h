#pragma once
// On the desktop, a native stand-in answers for the game's Android support class. Its
// pending notifications are kept in the data folder (written atomically), so they survive
// a restart, and every change is made under the schedule's lock on what the file holds at
// that moment, so that two games on one folder keep each other's changes. A batch of calls
// (the daily re-plan) is written once, at its end. An unknown class or method is an error,
// as a missing Java class would be.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/backends/desktop/NotificationSchedule.h"
#include "platform/JavaBridge.h"

namespace tumblo {

class DesktopAndroidBase : public JavaBridgeBackend {
public:
    static constexpr const char* kClassName = JavaBridge::kSupportClass;

    // The schedule file: <scheduleFolder>/notifications.json. Removes what killed writes left.
    explicit DesktopAndroidBase(std::string scheduleFolder);
    // The schedule kept elsewhere (the browser's storage).
    explicit DesktopAndroidBase(std::unique_ptr<ScheduleStore> store);

    std::unique_ptr<JavaClass> FindClass(const std::string& fullyQualifiedName) override;
    void BeginBatch() override;
    void EndBatch(bool keep) override;
    // The schedule is kept and shown on the desktop; there is no store to open.
    bool CanDeliverReminders() const override { return true; }

    // As the schedule file holds it now, by increasing id.
    std::vector<PendingNotification> Pending();
    int marketJumps() const { return marketJumps_; }

    // The calls of the Java class, by method name (what a handle forwards to).
    void Call(const std::string& method, const std::vector<JavaArg>& args);
    bool CallBool(const std::string& method, const std::vector<JavaArg>& args);
    std::string CallString(const std::string& method, const std::vector<JavaArg>& args);

private:
    // Applies `change` (true when it changed something) to the schedule as the file holds it,
    // under the lock, and writes it; inside a batch, to the batch's copy.
    template <class Change>
    void Apply(Change change);

    std::unique_ptr<ScheduleStore> store_;
    NotificationSchedule pending_;
    int batchDepth_ = 0;
    bool batchChanged_ = false;
    bool batchHeld_ = true;  // the batch has the schedule's lock: its changes may be written
    int marketJumps_ = 0;
};

}  // namespace tumblo
