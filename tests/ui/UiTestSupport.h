/*
 * Gives a test a running UI scene and screens whose lifecycle calls can be checked afterwards by
 * name and order. The fixture empties the shared journal, registers components and screen
 * factories, loads the scene and steps one frame, so a test body starts with the first frame's
 * calls already recorded. Screens append to the journal as the manager drives them, and tests read
 * it back per tag.
 */
#pragma once
// A scene with an overlay root, a camera and the panel manager, and screens that write
// every lifecycle call they get to a journal.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "support/QuietEngine.h"
#include "ui/Register.h"
#include "ui/UIBase.h"
#include "ui/UIManager.h"
#include "ui/UITagType.h"

namespace tumblo::test {

// One list serves all screens in the process, so it keeps the order of calls across different tags
// and outlives a single test.
inline std::vector<std::string>& Journal() {
    static std::vector<std::string> lines;
    return lines;
}

// The journal lines of one tag, without the tag.
inline std::vector<std::string> CallsOf(const std::string& tag) {
    std::vector<std::string> out;
    for (const auto& line : Journal()) {
        // The dot is part of the match, so a tag that is the start of a longer one does not pick
        // up its lines; "UIPlay.OnShow" comes back as "OnShow".
        if (line.rfind(tag + ".", 0) == 0) out.push_back(line.substr(tag.size() + 1));
    }
    return out;
}

class JournalScreen : public UIBase {
public:
    explicit JournalScreen(int32_t layer = 0) { SetPanelLayer(static_cast<UILayer>(layer)); }

    void OnCreate(const std::string& UITag) override {
        // Must be set before the first Note, which puts it in front of every line.
        tag_ = UITag;
        Note("OnCreate");
        UIObjects = CreatePanel(UITag);
        // Throws with the panel already made and OnCreate journalled, but before ReceiveMessage
        // runs.
        if (failAfterPanel) throw std::runtime_error("binding " + UITag + " failed");
        ReceiveMessage();
    }
    // Counted rather than journalled, so per-frame calls do not crowd the lifecycle lines.
    void Update() override {
        ++updates;
        if (onUpdate) onUpdate();
    }
    void OnShow() override {
        Note("OnShow");
        ThisPanel()->SetActive(true);
    }
    void OnFocused() override { Note("OnFocused"); }
    void OnLostFocus() override { Note("OnLostFocus"); }
    void OnHide() override {
        Note("OnHide");
        ThisPanel()->SetActive(false);
    }
    void OnDestroy() override {
        Note("OnDestroy");
        GameObject::Destroy(ThisPanel());
    }

    std::map<std::string, GameObject*> UIObjects;
    int updates = 0;
    bool failAfterPanel = false;
    std::function<void()> onUpdate;

private:
    void Note(const std::string& call) { Journal().push_back(tag_ + "." + call); }
    std::string tag_;
};

inline void RegisterJournalScreen(const std::string& tag, int32_t layer = 0) {
    UIManager::RegisterScreen(tag, [layer] { return std::make_unique<JournalScreen>(layer); });
}

// Null when the screen under this tag is not a JournalScreen.
inline JournalScreen* Screen(const std::string& tag) { return dynamic_cast<JournalScreen*>(UIManager::GetUI(tag)); }

inline std::string TestAssets() { return std::string(TUMBLO_TEST_DIR) + "/ui/assets"; }

// The UI test scene loaded and its first frame run (the manager's start step shows UIStart).
class UiScene : public ::testing::Test {
protected:
    void SetUp() override {
        Journal().clear();
        RegisterEngineComponents();
        RegisterUiComponents();
        Resources::SetRoot(TestAssets());
        // The factories have to be in place before the first frame, which shows UIStart.
        for (const auto& tag : {UITagType::UIStart, UITagType::UIPlay, UITagType::UISet}) RegisterJournalScreen(tag);
        root = engine.LoadScene("Scenes\\UITest");
        engine.StepFrames(1);
    }

    // The overlay root's children by name, in sibling order.
    std::vector<std::string> CanvasChildren() const {
        std::vector<std::string> names;
        Transform* canvas = UIManager::Canvas->transform();
        for (int i = 0; i < canvas->childCount(); ++i) names.push_back(canvas->GetChild(i)->gameObject()->name());
        return names;
    }

    Engine engine{QuietEngine()};
    GameObject* root = nullptr;
};

}  // namespace tumblo::test
