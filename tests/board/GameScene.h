#pragma once
// The game scene (assets/Scenes/Game.json) on the headless engine, with levels drawn as
// text and a stand-in start screen, for the board, play controller and swipe tests.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "anim/AnimationMgr.h"
#include "app/Register.h"
#include "board/BGPanelMgr.h"
#include "board/MoveMgr.h"
#include "board/ObstacleMgr.h"
#include "board/Register.h"
#include "board/_3DMgr.h"
#include "core/GameLevelMgr.h"
#include "core/PlayMgr.h"
#include "engine/Engine.h"
#include "engine/backends/desktop/DesktopAndroidBase.h"
#include "platform/Device.h"
#include "platform/JavaBridge.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Transform.h"
#include "support/Boards.h"
#include "ui/Register.h"
#include "ui/UIBase.h"
#include "ui/UIManager.h"
#include "ui/UITagType.h"

namespace tumblo::test {

inline void SetLevels(const std::vector<Level>& levels) { GameLevelMgr::Instance().ReplaceLevels(levels); }

// The start screen as far as these tests need it: it notes each focus (the moment a
// solved level hands over to it) and may start a level when it is created, as the real
// one does.
class StubStart : public UIBase {
public:
    static inline std::function<void()> onCreate;
    static inline std::function<void()> onFocused;
    static inline int focusCount = 0;

    void OnCreate(const std::string&) override {
        if (onCreate) onCreate();
    }
    void OnFocused() override {
        ++focusCount;
        if (onFocused) onFocused();
    }

protected:
};

struct GameScene {
    std::unique_ptr<Engine> engine;
    GameObject* root = nullptr;
    _3DMgr* board = nullptr;
    BGPanelMgr* panel = nullptr;
    MoveMgr* block = nullptr;
    ObstacleMgr* obstacles = nullptr;

    static EngineOptions Options(int width = 1080, int height = 1920, uint64_t seed = 1) {
        EngineOptions options;
        options.screenWidth = width;
        options.screenHeight = height;
        options.seed = seed;
        options.quietLog = true;
        return options;
    }

    // Loads the scene; the start steps run with the first frame (Step).
    GameScene(int width = 1080, int height = 1920, uint64_t seed = 1) : GameScene(Options(width, height, seed)) {}
    explicit GameScene(const EngineOptions& options) {
        engine = std::make_unique<Engine>(options);
        RegisterEngineComponents();
        RegisterUiComponents();
        RegisterBoardComponents();
        // The scene's start-up component counts the login through the reminder bridge.
        RegisterAppComponents();
        JavaBridge::SetBackend(std::make_unique<DesktopAndroidBase>(FileSystem::DataPath()));
        UIManager::RegisterScreen(UITagType::UIStart, [] { return std::make_unique<StubStart>(); });
        root = engine->LoadScene("Scenes\\Game");
        board = _3DMgr::Instacne();
        if (board) {
            panel = board->bgPanelMgr;
            block = board->moveMgr;
            obstacles = board->obstacleMgr;
        }
    }

    void Step(int frames = 1) { engine->StepFrames(frames); }
    // Frames of any length, for timing finer than the frame rate.
    void Advance(int64_t micros, int frames = 1) {
        for (int i = 0; i < frames; ++i) engine->Frame(micros);
    }

    Transform* Find(const std::string& path) const { return root->transform()->Find(path); }

    // The block root's local position.
    Vector3 BlockPos() const { return block->transform()->localPosition(); }
    const BottomItem& Tile(int32_t x, int32_t y) const {
        return *panel->Bottoms[static_cast<size_t>(y * panel->XItems + x)];
    }
};

}  // namespace tumblo::test
