/*
 * Forwards reminder and store requests to static Java methods looked up by name, so a method's
 * string and argument order must match the Java side; the compiler checks neither. The two
 * questions about the device go to the bridge's backend instead.
 */
#include "services/AndroidBase.h"

#include "platform/JavaBridge.h"

namespace tumblo {

const std::string AndroidBase::fullClassName = JavaBridge::kSupportClass;

void AndroidBase::JumpToMarket() {
    JavaBridge::FindClass(fullClassName)->CallStatic("JumpToMarket", {});
}

void AndroidBase::JumpToMarketByPackageName(const std::string& packageName, bool isGoogle) {
    JavaBridge::FindClass(fullClassName)->CallStatic("JumpToMarketByPackageName", {packageName, isGoogle});
}

// The Java methods take the identifier before the delay, the reverse of these wrappers.
void AndroidBase::ShowNotification(const std::string& ticker, const std::string& title, const std::string& text,
                                   int32_t delayDay, int32_t nid) {
    // Both numbers are int32_t, so swapping them would still compile. The reminder for day 7
    // arrives here as delayDay 7, nid 2005 and leaves as 2005, 7.
    JavaBridge::FindClass(fullClassName)->CallStatic("SetNotification", {ticker, title, text, nid, delayDay});
}

void AndroidBase::ShowNotificationRepeat(const std::string& ticker, const std::string& title,
                                         const std::string& text, int32_t delay, int32_t nid) {
    JavaBridge::FindClass(fullClassName)->CallStatic("SetRepeatNotification", {ticker, title, text, nid, delay});
}

void AndroidBase::CancelShowingNotify() {
    JavaBridge::FindClass(fullClassName)->CallStatic("ClearShowingNotification", {});
}

void AndroidBase::CancelNotifyById(int32_t id) {
    JavaBridge::FindClass(fullClassName)->CallStatic("CancelPendingNotification", {id});
}

bool AndroidBase::IsLaterTo19() {
    return JavaBridge::FindClass(fullClassName)->CallStaticBool("IsLaterTo19", {});
}

// Without a backend the answer is false, not an error, and the settings popup then hides its rate
// row.
bool AndroidBase::HasStorePage() {
    const JavaBridgeBackend* services = JavaBridge::Backend();
    return services != nullptr && services->HasStorePage();
}

bool AndroidBase::CanDeliverReminders() {
    const JavaBridgeBackend* services = JavaBridge::Backend();
    return services != nullptr && services->CanDeliverReminders();
}

}  // namespace tumblo
