#include "services/NotifyManager.h"

#include <array>

#include "app/GameTime.h"
#include "app/PlayerPrefsManager.h"
#include "platform/Device.h"
#include "platform/JavaBridge.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "services/AndroidBase.h"
#include "platform/Singleton.h"

namespace tumblo {
namespace {

constexpr int32_t kFirstId = 2001;
constexpr std::array<int32_t, 6> kDelayDays{1, 2, 3, 4, 7, 14};

const std::array<const char*, 5> kRandomTexts{
    "Come on! A new challenge is waiting for you!",
    "Knock Knock! Come back and have a rest!",
    "Hey! A interesting level is close to you!",
    "Hey! A new puzzle is waiting for you!",
    "Hey! Here is a challenge level waiting for you!",
};

constexpr const char* kSlot4Text = "It's been a long time! A new puzzle is waiting for you!";
constexpr const char* kSlot5Text = "Whatever the weather is, Tumblo 3D are always waiting here!";

// With the stored settings unknown (the store could not be read at start-up), the
// reminders the player turned off must not be renewed, nor the ones turned on cancelled.
bool RemindersMayChange(const char* what) {
    if (PlayerPrefs::StoreUsable()) return true;
    Log::Warning(std::string("reminders: not ") + what + ": the stored settings could not be read at start-up");
    return false;
}

}  // namespace

NotifyManager& NotifyManager::Instance() {
    return PlainInstance(notifyMgr, [] { return new NotifyManager(); });
}

NotifyManager::NotifyManager() : Ticker("Tumblo 3D"), Title("Tumblo 3D") {}

void NotifyManager::SetNotify() {
    if (!RemindersMayChange("renewed")) return;
    if (PlayerPrefsManager::Instance().NotifyOn()) SetNormalNotify();
}

void NotifyManager::SwitchOn() {
    PlayerPrefsManager& prefs = PlayerPrefsManager::Instance();
    {
        // "On, and not planned yet" together: a kill before the plan is done leaves the
        // next start to plan it.
        PlayerPrefs::Batch together;
        prefs.SetNotify(1);
        prefs.SetLastNotifyDay("");
    }
    SetNotify();
    prefs.SetLastNotifyDay(GameTime().GetGameTimeWithDay());
}

void NotifyManager::SwitchOff() {
    PlayerPrefsManager::Instance().SetNotify(0);
    CancelNotify();
}

void NotifyManager::SetNormalNotify() {
    if (!PlayerPrefsManager::Instance().NotifyOn()) return;
    // The twelve calls reach the device as one change: a kill part way leaves the series as
    // it was, never partly cancelled.
    JavaBridge::Batch batch;
    CancelNotify();
    for (int32_t slot = 0; slot < static_cast<int32_t>(kDelayDays.size()); ++slot) {
        std::string text;
        if (slot < 4) {
            text = GetNormalNotifyText();
        } else {
            text = slot == 4 ? kSlot4Text : kSlot5Text;
        }
        AndroidBase::ShowNotification(Ticker, Title, text, kDelayDays[slot], kFirstId + slot);
    }
}

std::string NotifyManager::GetNormalNotifyText() {
    return kRandomTexts[Random::Range(0, static_cast<int32_t>(kRandomTexts.size()))];
}

void NotifyManager::CancelNotify() {
    if (!RemindersMayChange("cancelled")) return;
    JavaBridge::Batch batch;
    for (int32_t id = kFirstId; id < kFirstId + 6; ++id) AndroidBase::CancelNotifyById(id);
}

}  // namespace tumblo
