#pragma once
// On the desktop, a native stand-in answers for the game's Android support class. Its
// pending notifications are kept in the data folder (written atomically), so they survive
// a restart. An unknown class or method is an error, as a missing Java class would be.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/JavaBridge.h"

namespace tumblo {

struct PendingNotification {
    int32_t id = 0;
    int32_t delayDays = 0;
    bool repeat = false;
    std::string ticker;
    std::string title;
    std::string text;
    int64_t scheduledAtMicros = 0;  // local clock when it was scheduled
};

class DesktopAndroidBase : public JavaBridgeBackend {
public:
    static constexpr const char* kClassName = "com.game.wenlo.androidbase.AndroidBase";

    // The schedule file: <scheduleFolder>/notifications.json.
    explicit DesktopAndroidBase(std::string scheduleFolder);

    std::unique_ptr<JavaClass> FindClass(const std::string& fullyQualifiedName) override;

    // By increasing id.
    std::vector<PendingNotification> Pending() const;
    int marketJumps() const { return marketJumps_; }

    // The calls of the Java class, by method name (what a handle forwards to).
    void Call(const std::string& method, const std::vector<JavaArg>& args);
    bool CallBool(const std::string& method, const std::vector<JavaArg>& args);

private:
    void Load();
    void Save();

    std::string file_;
    std::map<int32_t, PendingNotification> pending_;
    int marketJumps_ = 0;
};

}  // namespace tumblo
