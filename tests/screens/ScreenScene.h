#pragma once
// The real game scene and the real panels on the headless engine, with the desktop
// stand-ins for the Android class and the ad plugin, and levels of the test's own.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ads/AdsShowManager.h"
#include "app/PlayerPrefsManager.h"
#include "board/BGPanelMgr.h"
#include "board/_3DMgr.h"
#include "core/GameLevelMgr.h"
#include "core/PlayMgr.h"
#include "engine/Engine.h"
#include "engine/backends/desktop/DesktopAndroidBase.h"
#include "engine/backends/desktop/HouseAdPlugin.h"
#include "input/FingerEvent.h"
#include "platform/AdPlugin.h"
#include "platform/ComponentRegistry.h"
#include "platform/Device.h"
#include "platform/GameObject.h"
#include "platform/JavaBridge.h"
#include "platform/Resources.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/UI.h"
#include "screens/Register.h"
#include "screens/UIPlay.h"
#include "screens/UISet.h"
#include "screens/UIStart.h"
#include "support/Boards.h"
#include "ui/UIManager.h"
#include "ui/UITagType.h"

namespace tumblo::test {

// One level a line; each is won by a single swipe right.
inline std::string TinyLevels(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "2\t1\t0-0-2_1-0-0\n";
    return text;
}

// A 10 x 3 ring around a wall in the middle row: right, up, left leave (0, 1) unpainted;
// a fourth swipe, down, wins it.
inline std::string RingLevel() { return DrawnLine({"..........", ".########.", "S........."}); }

// The desktop stand-in answering for another device: whether it has a store page to open
// (a phone) and whether it can deliver reminders (not a browser).
class DeviceServices : public DesktopAndroidBase {
public:
    DeviceServices(const std::string& folder, bool storePage, bool reminders)
        : DesktopAndroidBase(folder), storePage_(storePage), reminders_(reminders) {}
    bool HasStorePage() const override { return storePage_; }
    bool CanDeliverReminders() const override { return reminders_; }

private:
    bool storePage_;
    bool reminders_;
};

class ScreenScene {
public:
    explicit ScreenScene(int width = 1080, int height = 1920, JobMode jobs = JobMode::Inline) {
        EngineOptions options;
        options.jobs = jobs;
        options.screenWidth = width;
        options.screenHeight = height;
        options.seed = 5;
        LocalDateTime now;
        LocalDateTime::Parse("2026-03-01T10:00:00", now);
        options.startTime = now;
        options.quietLog = true;
        engine = std::make_unique<Engine>(options);

        auto bridgeBackend = std::make_unique<DesktopAndroidBase>(FileSystem::DataPath());
        bridge = bridgeBackend.get();
        JavaBridge::SetBackend(std::move(bridgeBackend));
        auto plugin = std::make_unique<HouseAdPlugin>();
        ads = plugin.get();
        AdPlugin::Set(std::move(plugin));

        RegisterGame();
    }

    // Device services that answer for another device, before Load; a phone has both.
    void UseDeviceServices(bool storePage, bool reminders) {
        auto services = std::make_unique<DeviceServices>(FileSystem::DataPath(), storePage, reminders);
        bridge = services.get();
        JavaBridge::SetBackend(std::move(services));
    }
    void UsePhoneServices() { UseDeviceServices(true, true); }

    // Preferences may be set between construction and Load.
    PlayerPrefsManager& Prefs() { return PlayerPrefsManager::Instance(); }

    // Loads the game scene with these levels and runs the first frame: the start screen
    // stands, with the stored level started behind it.
    void Load(const std::string& levels = TinyLevels(3)) {
        const std::string file = FileSystem::DataPath() + "/levels.txt";
        FileSystem::WriteAllText(file, levels);
        Resources::OverrideText("Data\\LevelData", file);
        root = engine->LoadScene("Scenes\\Game");
        engine->StepFrames(1);
    }

    void Frames(int n) { engine->StepFrames(n); }
    void Seconds(double s) { engine->StepSeconds(s); }
    // One frame of that many microseconds, for timings between frame boundaries.
    void Advance(int64_t micros) { engine->Frame(micros); }

    UIStart* Start() const { return dynamic_cast<UIStart*>(UIManager::GetUI(UITagType::UIStart)); }
    UIPlay* Play() const { return dynamic_cast<UIPlay*>(UIManager::GetUI(UITagType::UIPlay)); }
    UISet* Set() const { return dynamic_cast<UISet*>(UIManager::GetUI(UITagType::UISet)); }

    // The topmost shown UI object of that name, searched from the last-drawn panel.
    static GameObject* Shown(const std::string& name) {
        Transform* canvas = UIManager::Canvas->transform();
        for (int i = canvas->childCount(); i-- > 0;) {
            if (GameObject* hit = FindActive(canvas->GetChild(i)->gameObject(), name)) return hit;
        }
        return nullptr;
    }

    // Presses and releases at the centre of the object through the hit test, which must
    // reach the object itself (or a child of it): nothing may lie over a button.
    void Tap(GameObject* object) {
        ASSERT_NE(object, nullptr);
        Vector2 centre;
        ASSERT_TRUE(EventSystem::CenterOnScreen(object, centre)) << object->Path();
        GameObject* hit = EventSystem::RaycastTop(centre);
        ASSERT_TRUE(hit != nullptr && IsWithin(hit, object))
            << object->Path() << " is covered by " << (hit ? hit->Path() : "nothing");
        TapAt(centre);
    }
    void Tap(const std::string& name) { Tap(Shown(name)); }
    void TapAt(Vector2 screen) {
        engine->TouchDown(0, screen);
        Frames(1);
        engine->TouchUp(0);
        Frames(1);
    }

    // A swipe as a finger makes it on the swipe area: down, 30 canvas units, up.
    void Swipe(FingerDir dir) {
        const Vector2 centre = SwipeCentre();
        const float step = 30.0f * static_cast<float>(Screen::width()) / 1080.0f;
        Vector2 to = centre;
        if (dir == FingerDir::Up) to.y += step;
        if (dir == FingerDir::Down) to.y -= step;
        if (dir == FingerDir::Left) to.x -= step;
        if (dir == FingerDir::Right) to.x += step;
        engine->TouchDown(0, centre);
        Frames(1);
        engine->TouchMove(0, to);
        Frames(1);
        engine->TouchUp(0);
        Frames(1);
    }
    // One finger from the swipe area's centre, one step (in canvas units) a frame; the
    // finger stays down unless `lift`.
    void Drag(const std::vector<Vector2>& steps, bool lift = true) { DragFrom(SwipeCentre(), steps, lift); }
    // The same from a screen point.
    void DragFrom(Vector2 at, const std::vector<Vector2>& steps, bool lift = true) {
        const float scale = static_cast<float>(Screen::width()) / 1080.0f;
        engine->TouchDown(0, at);
        Frames(1);
        for (const Vector2& step : steps) {
            at += step * scale;
            engine->TouchMove(0, at);
            Frames(1);
        }
        if (lift) {
            engine->TouchUp(0);
            Frames(1);
        }
    }
    Vector2 SwipeCentre() const {
        Vector2 centre{0.0f};
        EXPECT_TRUE(EventSystem::CenterOnScreen(Play()->DragObj, centre));
        return centre;
    }

    int Painted() const {
        const BGPanelMgr& panel = *_3DMgr::Instacne()->bgPanelMgr;
        int painted = 0;
        for (int i = 0; i < panel.XItems * panel.YItems; ++i) painted += panel.Bottoms[static_cast<size_t>(i)]->State == 1;
        return painted;
    }
    Vector2Int Block() const { return PlayMgr::Instance().playLogic->TrfVec; }
    bool Moving() const { return PlayMgr::Instance().MState() == MoveState::Moving; }
    // Runs frames until the block rests (at most 5 s).
    void UntilRest() {
        for (int i = 0; i < 250 && Moving(); ++i) Frames(1);
    }

    static bool IsWithin(const GameObject* object, const GameObject* ancestor) {
        for (const Transform* t = object->transform(); t; t = t->parent()) {
            if (t->gameObject() == ancestor) return true;
        }
        return false;
    }

    std::unique_ptr<Engine> engine;
    DesktopAndroidBase* bridge = nullptr;
    HouseAdPlugin* ads = nullptr;
    GameObject* root = nullptr;

private:
    static GameObject* FindActive(GameObject* object, const std::string& name) {
        if (!object->activeInHierarchy()) return nullptr;
        const auto& children = object->transform()->children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            if (GameObject* hit = FindActive((*it)->gameObject(), name)) return hit;
        }
        return object->name() == name ? object : nullptr;
    }
};

}  // namespace tumblo::test
