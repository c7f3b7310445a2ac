// The daily login count and the day's re-plan of the reminders: a count that cannot
// overflow, a re-plan that the next start of the day finishes when a kill interrupted it,
// and no reminder renewed or cancelled while the stored settings are unknown.
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

#include "support/TempDir.h"
#include "app/GameTimeMgr.h"
#include "app/PlayerPrefsManager.h"
#include "engine/Engine.h"
#include "engine/backends/PreferenceStore.h"
#include "engine/backends/desktop/DesktopAndroidBase.h"
#include "platform/JavaBridge.h"
#include "platform/PlayerPrefs.h"
#include "services/NotifyManager.h"

namespace tumblo::test {
namespace {

// A store whose file could not be read at start-up: it answers nothing and takes nothing.
class UnreadableStore : public PreferenceStore {
public:
    std::optional<int32_t> GetInt(const std::string&) override { return std::nullopt; }
    std::optional<std::string> GetString(const std::string&) override { return std::nullopt; }
    bool SetInt(const std::string&, int32_t) override { return false; }
    bool SetString(const std::string&, const std::string&) override { return false; }
    bool Usable() const override { return false; }
};

EngineOptions At(const char* now) {
    EngineOptions options;
    options.quietLog = true;
    options.startTime.emplace();
    LocalDateTime::Parse(now, *options.startTime);
    return options;
}

TEST(Login, CountsOnceADaySaturatesAndFinishesAnInterruptedReplan) {
    using S = std::optional<std::string>;
    struct Case {
        const char* name;
        std::optional<int32_t> loginTimes;
        S lastLoginDay, lastNotifyDay;
        int32_t notify;
        int32_t expectedTimes;
        bool replanned;
        bool markedDone = true;  // LastNotifyDay is today afterwards (else as it was)
        bool pendingBefore = false;  // the six reminders are pending at the start
    };
    const char* today = "2026_3_9";
    const Case cases[] = {
        {"fresh installation", std::nullopt, std::nullopt, std::nullopt, 1, 1, true},
        {"a new day", 4, "2026_3_8", "2026_3_8", 1, 5, true},
        {"the count at its largest stays there", INT32_MAX, "2026_3_8", "2026_3_8", 1, INT32_MAX, true},
        {"the lowest count goes up", INT32_MIN, "2026_3_8", "2026_3_8", 1, INT32_MIN + 1, true},
        {"the same day again", 4, today, today, 1, 4, false},
        {"the same day after a kill between count and re-plan", 4, today, "2026_3_8", 1, 4, true},
        // No mark: never planned, as after a first start killed just after its login commit.
        {"the first start killed after its login commit", 1, today, std::nullopt, 1, 1, true},
        {"an older version's store, a new day", 4, "2026_3_8", std::nullopt, 1, 5, true},
        {"switched on and killed before the plan", 4, today, "", 1, 4, true},
        {"reminders switched off", 4, "2026_3_8", "2026_3_8", 0, 5, false, false},
        {"switched off and killed before the cancellations", 4, today, today, 0, 4, false, false, true},
        {"a damaged switch of 2 is on", 4, "2026_3_8", "2026_3_8", 2, 5, true},
        {"a damaged switch of -1 is on", 4, today, "2026_3_8", -1, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine(At("2026-03-09T10:00:00"));
        TempDir folder;
        auto bridge = std::make_unique<DesktopAndroidBase>(folder.path());
        DesktopAndroidBase* device = bridge.get();
        JavaBridge::SetBackend(std::move(bridge));
        if (c.pendingBefore) {
            PlayerPrefs::SetInt("Notify", 1);
            NotifyManager::Instance().SetNotify();
            ASSERT_EQ(device->Pending().size(), 6u);
        }
        if (c.loginTimes) PlayerPrefs::SetInt("LoginTimes", *c.loginTimes);
        if (c.lastLoginDay) PlayerPrefs::SetString("LastLoginDay", *c.lastLoginDay);
        if (c.lastNotifyDay) PlayerPrefs::SetString("LastNotifyDay", *c.lastNotifyDay);
        PlayerPrefs::SetInt("Notify", c.notify);

        GameTimeMgr::Instance().LoginGame();
        PlayerPrefsManager& prefs = PlayerPrefsManager::Instance();
        EXPECT_EQ(prefs.LoginTimes(), c.expectedTimes);
        EXPECT_EQ(prefs.LastLoginDay(), today);
        EXPECT_EQ(device->Pending().size(), c.replanned ? 6u : 0u);
        EXPECT_EQ(prefs.LastNotifyDay(), c.markedDone ? today : c.lastNotifyDay.value_or(""));
        JavaBridge::SetBackend(nullptr);
    }
}

TEST(Login, WhileTheStoredSettingsAreUnknownNoReminderIsRenewedOrCancelled) {
    Engine engine(At("2026-03-09T10:00:00"));
    TempDir folder;
    {
        // Yesterday's series, as the device holds it.
        DesktopAndroidBase yesterday(folder.path());
        yesterday.FindClass(DesktopAndroidBase::kClassName)
            ->CallStatic("SetNotification", {std::string("a"), std::string("b"), std::string("c"), 2001, 1});
    }
    auto bridge = std::make_unique<DesktopAndroidBase>(folder.path());
    DesktopAndroidBase* device = bridge.get();
    JavaBridge::SetBackend(std::move(bridge));
    engine.SetPreferenceStore(std::make_unique<UnreadableStore>());
    EXPECT_FALSE(PlayerPrefs::StoreUsable());

    GameTimeMgr::Instance().LoginGame();  // a "new day" only because nothing could be read
    ASSERT_EQ(device->Pending().size(), 1u);
    EXPECT_EQ(device->Pending()[0].text, "c");
    // The settings popup's switch, off and on again.
    NotifyManager::Instance().CancelNotify();
    EXPECT_EQ(device->Pending().size(), 1u);
    NotifyManager::Instance().SetNotify();
    EXPECT_EQ(device->Pending().size(), 1u);
    JavaBridge::SetBackend(nullptr);
}

}  // namespace
}  // namespace tumblo::test
