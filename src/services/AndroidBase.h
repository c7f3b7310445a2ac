#pragma once
// The game side of the Android support class: each operation takes a fresh handle to the
// Java class and calls one static method by name. Nothing is cached or checked here; a
// failure of the bridge or of the Java method reaches the caller. What the device can do
// at all is the device services' answer, not the class's.
#include <cstdint>
#include <string>

namespace tumblo {

class AndroidBase {
public:
    static void JumpToMarket();
    static void JumpToMarketByPackageName(const std::string& packageName, bool isGoogle);
    static void ShowNotification(const std::string& ticker, const std::string& title, const std::string& text,
                                 int32_t delayDay, int32_t nid);
    static void ShowNotificationRepeat(const std::string& ticker, const std::string& title, const std::string& text,
                                       int32_t delay, int32_t nid);
    static void CancelShowingNotify();
    static void CancelNotifyById(int32_t id);
    static bool IsLaterTo19();

    // The device services' answers (no services: neither).
    static bool HasStorePage();
    static bool CanDeliverReminders();

private:
    static const std::string fullClassName;
};

}  // namespace tumblo
