#pragma once
// The browser's answer to the game's Android support class. The desktop stand-in does the
// work on a folder of emscripten's in-memory file system; its one schedule file is copied
// from localStorage ("tumblo3d.notifications") before it starts and back after every
// call, so the pending reminders survive a reload. A page cannot deliver them while it is
// closed: the schedule is kept, and shown in `dump`, but nothing fires.
#include <memory>
#include <string>
#include <vector>

#include "engine/backends/desktop/DesktopAndroidBase.h"
#include "platform/JavaBridge.h"

namespace tumblo {

class WebAndroidBase : public JavaBridgeBackend {
public:
    static constexpr const char* kStorageKey = "tumblo3d.notifications";

    // `folder` is a folder of the in-memory file system; it is created when missing.
    explicit WebAndroidBase(const std::string& folder);

    std::unique_ptr<JavaClass> FindClass(const std::string& fullyQualifiedName) override;
    std::vector<PendingNotification> Pending() const { return standIn_->Pending(); }

    // Copies the schedule file to localStorage when it changed (a handle calls it after
    // every call, thrown or not).
    void Mirror();

private:
    std::string file_;
    std::string mirrored_;      // the text localStorage holds, as far as we know
    bool mirroredAny_ = false;  // whether localStorage holds the schedule at all
    bool failing_ = false;      // inside a streak of refused writes (logged once)
    std::unique_ptr<DesktopAndroidBase> standIn_;
};

}  // namespace tumblo
