#pragma once
// Keeps the six reminder notifications (1, 2, 3, 4, 7 and 14 days) scheduled on the device,
// obeying the stored notification switch.
#include <string>

namespace tumblo {

class NotifyManager {
public:
    static NotifyManager& Instance();

    // Renews the whole series unless the stored switch is 0.
    void SetNotify();
    // Cancels 2001..2006, whatever the switch.
    void CancelNotify();
    // The settings switch. Each stores the switch and then changes the schedule; a kill in
    // between is mended by the next start (see GameTimeMgr::LoginGame).
    void SwitchOn();
    void SwitchOff();

    std::string Ticker;
    std::string Title;

    static inline NotifyManager* notifyMgr = nullptr;

private:
    NotifyManager();
    void SetNormalNotify();
    std::string GetNormalNotifyText();
};

}  // namespace tumblo
