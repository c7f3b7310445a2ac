#pragma once
// The whole game (scene, panels, desktop stand-ins) drawn by the real renderer into an
// offscreen window of the test's size, which the engine letterboxes as a host would.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/PlayerPrefsManager.h"
#include "engine/GlTestSupport.h"
#include "engine/backends/desktop/DesktopAndroidBase.h"
#include "engine/backends/desktop/HouseAdPlugin.h"
#include "platform/AdPlugin.h"
#include "platform/Device.h"
#include "platform/JavaBridge.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/UI.h"
#include "screens/Register.h"
#include "ui/UIManager.h"

namespace tumblo::test {

// The whole game (scene, panels, desktop stand-ins) in a window of that size.
class GameWindow {
public:
    // `levels`: a level text to play instead of the shipped one; `level`: the stored
    // current level to start with (0: as stored, level 1 in a fresh data folder).
    GameWindow(int width, int height, const std::string& levels = "", int32_t level = 0)
        : width_(width), height_(height) {
        EngineOptions o;
        o.screenWidth = width;
        o.screenHeight = height;
        o.quietLog = true;
        o.seed = 3;
        engine_ = std::make_unique<Engine>(o);
        Resources::SetRoot(TUMBLO_ASSETS_DIR);
        std::string error;
        device_ = SdlHost::CreateOffscreen(width, height, error);
        EXPECT_TRUE(device_) << "no offscreen OpenGL ES 3 context: " << error;
        if (!device_) return;
        engine_->SetWindowSize(device_->drawableWidth(), device_->drawableHeight());
        engine_->SetRenderer(device_->renderer());
        JavaBridge::SetBackend(std::make_unique<DesktopAndroidBase>(FileSystem::DataPath()));
        AdPlugin::Set(std::make_unique<HouseAdPlugin>());
        RegisterGame();
        // An override stays for the process: the shipped file is named again when none is given.
        std::string file = Resources::FileOf("Data\\LevelData", ".txt");
        if (!levels.empty()) {
            file = FileSystem::DataPath() + "/levels.txt";
            FileSystem::WriteAllText(file, levels);
        }
        Resources::OverrideText("Data\\LevelData", file);
        if (level > 0) PlayerPrefsManager::Instance().SetCurrentLevel(level);
        engine_->LoadScene("Scenes\\Game");
        engine_->Frame(0);
    }
    ~GameWindow() {
        // The screen registry is static and outlives the scene: empty it while the panels
        // exist, so that a later test of this process builds its screens anew.
        if (engine_) {
            const std::vector<std::string> tags = UIManager::UITags;
            for (const std::string& tag : tags) UIManager::DestroyUI(tag);
            engine_->StepFrames(1);
            engine_->SetRenderer(nullptr);
        }
        device_.reset();
        engine_.reset();
    }

    bool ready() const { return device_ != nullptr; }
    Engine& engine() { return *engine_; }
    GlRenderer* renderer() { return device_ ? device_->glRenderer() : nullptr; }

    // Runs the frames and reads the last, as a screenshot does (multisampled). The frames
    // are not drawn on the way: the game does not depend on drawing, and only the frame
    // read is seen.
    Frame Shot(int frames) {
        engine_->SetRenderer(nullptr);
        engine_->StepFrames(frames);
        engine_->SetRenderer(device_->renderer());
        FramePixels pixels;
        std::string error;
        EXPECT_TRUE(device_->ReadFrame(pixels, error)) << error;
        Frame f;
        f.width = pixels.width;
        f.height = pixels.height;
        f.rgb = std::move(pixels.rgb);
        return f;
    }
    // A press and a release at a pixel of the frame (rows from the top), as a host sends it.
    void TapPixel(int x, int y) {
        const Vector2 window(static_cast<float>(x) + 0.5f, static_cast<float>(height_ - y) - 0.5f);
        engine_->TouchDown(0, window);
        engine_->StepFrames(1);
        engine_->TouchUp(0);
        engine_->StepFrames(1);
    }

    // Presses the shown UI object of that name at its centre, topmost panel first.
    bool Tap(const std::string& name) {
        Transform* canvas = UIManager::Canvas->transform();
        for (int i = canvas->childCount(); i-- > 0;) {
            Transform* t = canvas->GetChild(i)->Find(name);
            Vector2 centre;
            if (!t || !t->gameObject()->activeInHierarchy() || !EventSystem::CenterOnScreen(t->gameObject(), centre)) {
                continue;
            }
            engine_->TouchDown(0, engine_->ScreenToWindow(centre));
            engine_->StepFrames(1);
            engine_->TouchUp(0);
            engine_->StepFrames(1);
            return true;
        }
        return false;
    }
    // TUMBLO_TEST_SHOTS=DIR keeps the last frame for a look.
    void Keep(const std::string& name) {
        if (const char* dir = std::getenv("TUMBLO_TEST_SHOTS")) {
            std::string error;
            FramePixels frame;
            if (device_->ReadFrame(frame, error)) {
                WritePng(std::string(dir) + "/" + name + ".png", frame.width, frame.height, frame.rgb, error);
            }
        }
    }

private:
    int width_, height_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<SdlHost> device_;
};

}  // namespace tumblo::test
