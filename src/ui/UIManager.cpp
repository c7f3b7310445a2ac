#include "ui/UIManager.h"

#include <algorithm>
#include <climits>
#include <map>
#include <stdexcept>

#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Singleton.h"
#include "platform/Time.h"
#include "ui/UITagType.h"

namespace tumblo {

namespace {

std::map<std::string, UIManager::ScreenFactory>& Screens() {
    static std::map<std::string, UIManager::ScreenFactory> screens;
    return screens;
}

// Screens removed by DestroyUI while one of their own calls may still be running (a
// screen that destroys itself from a click or its frame step); released by the next
// frame's forwarding, when no screen call is on the stack.
std::vector<std::unique_ptr<UIBase>>& Retired() {
    static std::vector<std::unique_ptr<UIBase>> retired;
    return retired;
}

// The registry points into the scene (each screen's panel): when the World ends it is
// emptied, so the next World shows fresh screens. Screen classes stay registered.
void ForgetScreensWhenTheWorldEnds() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    AtWorldEnd([] {
        registered = false;
        UIManager::UIStack.clear();
        UIManager::UIState.clear();
        UIManager::UITags.clear();
        UIManager::UIs.clear();
        Retired().clear();
        UIManager::Canvas = nullptr;
        UIManager::UICamera = nullptr;
    });
}

void RemoveFromStack(const std::string& tag) {
    auto& stack = UIManager::UIStack;
    stack.erase(std::remove(stack.begin(), stack.end(), tag), stack.end());
}

// A panel whose screen failed to build must not stay on the overlay: it leaves the
// canvas now and is destroyed at the end of the frame.
void DiscardPanel(GameObject* panel) {
    if (panel == nullptr || panel->destroyed()) return;
    panel->transform()->SetParent(nullptr, false);
    GameObject::Destroy(panel);
}

}  // namespace

void UIManager::RegisterScreen(const std::string& tag, ScreenFactory make) { Screens()[tag] = std::move(make); }

bool UIManager::HasScreen(const std::string& tag) { return Screens().count(tag) != 0; }

void UIManager::ShowUI(const std::string& tag) {
    ForgetScreensWhenTheWorldEnds();
    if (!UIs.contains(tag)) {
        auto factory = Screens().find(tag);
        if (factory == Screens().end() || !factory->second) {
            throw std::runtime_error("ShowUI: no screen class is registered for the tag \"" + tag + "\"");
        }
        std::unique_ptr<UIBase> screen = factory->second();
        if (!screen) throw std::runtime_error("ShowUI: the screen class of \"" + tag + "\" built no UIBase");
        try {
            screen->OnCreate(tag);
        } catch (...) {
            DiscardPanel(screen->ThisPanel());
            throw;
        }
        // Registered only once the screen is built, so a failed creation is tried again
        // by the next ShowUI.
        UIs.set(tag, std::move(screen));
        UITags.push_back(tag);
        UIState.set(tag, true);
    }

    SetUILayer(tag);

    UIBase* screen = UIs.at(tag).get();
    if (!UIState.at(tag)) screen->OnShow();
    UIState.set(tag, true);
    screen->OnFocused();
}

void UIManager::SetUILayer(const std::string& tag) {
    RemoveFromStack(tag);

    const UILayer layer = UIs.at(tag)->PanelLayer();
    auto at = std::find_if(UIStack.begin(), UIStack.end(), [&](const std::string& other) {
        const auto* screen = UIs.find(other);
        return screen != nullptr && static_cast<int32_t>((*screen)->PanelLayer()) <= static_cast<int32_t>(layer);
    });
    UIStack.insert(at, tag);

    // Bottom of the stack first, each to the end of the overlay root's children: the top
    // screen's panel ends up last and is drawn above the others.
    for (size_t i = UIStack.size(); i-- > 0;) {
        const int32_t last = Canvas ? Canvas->transform()->childCount() : INT32_MAX;
        if (auto* screen = UIs.find(UIStack[i])) (*screen)->SetUILayer(last);
    }
}

void UIManager::HideUI(const std::string& tag) {
    const bool* shown = UIState.find(tag);
    if (shown == nullptr || !*shown) return;
    RemoveFromStack(tag);
    UIBase* screen = UIs.at(tag).get();
    screen->OnLostFocus();
    screen->OnHide();
    UIState.set(tag, false);
}

void UIManager::HideAll() {
    UIStack.clear();
    // By tag, re-checked at each step, so that a screen call that changes the registry
    // cannot leave us walking a changed list.
    for (const std::string& tag : UIs.keys()) {
        const bool* shown = UIState.find(tag);
        if (shown == nullptr || !*shown) continue;
        UIBase* screen = UIs.at(tag).get();
        screen->OnHide();
        shown = UIState.find(tag);
        if (shown != nullptr && *shown) screen->OnLostFocus();
        if (UIState.contains(tag)) UIState.set(tag, false);
    }
}

void UIManager::DestroyUI(const std::string& tag) {
    if (!UIs.contains(tag)) return;
    RemoveFromStack(tag);
    UIBase* screen = UIs.at(tag).get();
    screen->OnLostFocus();
    screen->OnDestroy();
    Retired().push_back(UIs.take(tag));
    UIState.erase(tag);
    UITags.erase(std::remove(UITags.begin(), UITags.end(), tag), UITags.end());
}

bool UIManager::IsUIActiveByTag(const std::string& tag) {
    const bool* shown = UIState.find(tag);
    return shown != nullptr && *shown;
}

std::string UIManager::TopUI() { return UIStack.empty() ? std::string("None") : UIStack.front(); }

UIBase* UIManager::GetUI(const std::string& tag) {
    auto* screen = UIs.find(tag);
    return screen ? screen->get() : nullptr;
}

void UIManager::Awake() {
    Application::SetTargetFrameRate(50);
    Input::SetMultiTouchEnabled(MultiTouchEnabled);
    Canvas = Target2DCanvas;
    UICamera = ShowCamera;
    ForgetScreensWhenTheWorldEnds();
    GameObject::DontDestroyOnLoad(gameObject());
}

void UIManager::Start() { ShowUI(UITagType::UIStart); }

void UIManager::Update() {
    Retired().clear();
    // By index, re-reading the count: a screen created during the walk is reached in the
    // same frame.
    for (size_t i = 0; i < UITags.size(); ++i) {
        const std::string tag = UITags[i];
        if (!IsUIActiveByTag(tag)) continue;
        if (UIBase* screen = GetUI(tag)) screen->Update();
    }
}

void UIManager::Fields(FieldVisitor& v) {
    v.Field("MultiTouchEnabled", MultiTouchEnabled);
    v.Field("Target2DCanvas", Target2DCanvas);
    v.Ref("ShowCamera", ShowCamera);
}

}  // namespace tumblo
