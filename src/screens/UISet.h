#pragma once
// The settings popup: sound and reminder switches kept in the preference store, a rate
// button that opens the store page, and a close button (or Escape, or a phone's Back).
// Every focus refreshes the two indicators, raises the popup above every other panel and
// pops its body out.
#include <map>
#include <memory>
#include <string>

#include "ui/UIBase.h"

namespace tumblo {

class GameObject;

class UISet : public UIBase {
public:
    UISet() = default;

    void Update() override;
    void FixedUpdate() override {}
    void OnCreate(const std::string& UITag) override;
    void OnShow() override;
    void OnFocused() override;
    void OnLostFocus() override {}
    void OnHide() override;
    void OnDestroy() override;

    void OnClick(GameObject* Go);
    // Escape and Back close the popup as its X does.
    bool OnBack() override {
        OnClick(Back);
        return true;
    }
    bool TakesBack() const override { return true; }
    void BindUIObjects();

    std::map<std::string, GameObject*> UIObjects;
    GameObject* Back = nullptr;
    GameObject* Rate = nullptr;
    GameObject* Notification = nullptr;
    GameObject* Sound = nullptr;
    GameObject* NBG = nullptr;
    GameObject* SoundBG = nullptr;
    GameObject* MaskObj = nullptr;
    GameObject* RootObj = nullptr;

protected:
    void ReceiveMessage() override {}

private:
    void BindUIComponent() {}
    void BindPanelAnimation();
};

}  // namespace tumblo
