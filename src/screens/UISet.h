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

    // Escape and a phone's Back close the popup as its X does.
    void Update() override;
    void FixedUpdate() override {}
    void OnCreate(const std::string& UITag) override;
    void OnShow() override;
    void OnFocused() override;
    void OnLostFocus() override {}
    void OnHide() override;
    void OnDestroy() override;

    void OnClick(GameObject* Go);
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
