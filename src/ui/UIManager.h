#pragma once
// The panel manager: the registry of the screens created so far, which of them are shown,
// and the stack that decides which is on top. Screens are created on their first ShowUI
// from the class registered under their tag, and live until DestroyUI.
//
// The registry is static and outlives any scene; the component in the game's scene sets
// the frame rate and input once, publishes the overlay root and camera, shows the start
// screen and forwards each frame to the shown screens.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "ui/OrderedMap.h"
#include "ui/UIBase.h"

namespace tumblo {

class Camera;
class GameObject;

class UIManager : public Component {
public:
    TUMBLO_COMPONENT(UIManager)

    using ScreenFactory = std::function<std::unique_ptr<UIBase>()>;

    // Scene settings.
    bool MultiTouchEnabled = false;
    GameObject* Target2DCanvas = nullptr;
    Camera* ShowCamera = nullptr;

    // Copies of the scene settings, published in the creation step.
    static inline GameObject* Canvas = nullptr;
    static inline Camera* UICamera = nullptr;

    // Tags in creation order; tag -> screen; tag -> shown; shown tags, index 0 on top.
    // A tag is in UIs, UIState and UITags together or in none, and in UIStack only while
    // its UIState is true.
    static inline std::vector<std::string> UITags;
    static inline OrderedMap<std::string, std::unique_ptr<UIBase>> UIs;
    static inline OrderedMap<std::string, bool> UIState;
    static inline std::vector<std::string> UIStack;

    // The screen class behind a tag (registering a tag again replaces its class).
    static void RegisterScreen(const std::string& tag, ScreenFactory make);
    static bool HasScreen(const std::string& tag);

    // Creates the screen on first use, puts it on top, shows it and focuses it.
    static void ShowUI(const std::string& tag);
    static void HideUI(const std::string& tag);
    static void HideAll();
    // Removes the screen for good; a later ShowUI creates a new one.
    static void DestroyUI(const std::string& tag);
    static bool IsUIActiveByTag(const std::string& tag);
    // The tag on top, "None" when no screen is shown.
    static std::string TopUI();
    // The screen of a tag, nullptr when it was not created.
    static UIBase* GetUI(const std::string& tag);

    void Awake() override;
    void Start() override;
    void Update() override;
    void Fields(FieldVisitor& v) override;

private:
    static void SetUILayer(const std::string& tag);
};

}  // namespace tumblo
