#pragma once
// The settings popup: sound and reminder switches kept in the preference store, a rate
// button that opens the store page, and a close button (or Escape, or a phone's Back, or a
// tap outside the body). Every focus refreshes the two indicators, raises the popup above
// every other panel and pops its body out. It offers only what the device can do: the
// reminders switch where reminders can be delivered, the rate button where there is a
// store page to open; the rows left close up under the title.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/UIBase.h"

namespace tumblo {

class GameObject;

class UISet : public UIBase {
public:
    UISet() = default;

    void OnCreate(const std::string& UITag) override;
    void OnShow() override;
    void OnFocused() override;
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
    // The dimmed screen around the body (child "Backdrop"): a tap on it closes the popup.
    GameObject* BackdropObj = nullptr;

private:
    void BindUIComponent() {}
    void BindPanelAnimation();
    // Shows the rows the device can use and closes them up under the title.
    void LayOutRows();

    // Where the template lays out each row (Sound, Notification, RateUs), and the body's height.
    std::vector<float> rowSlots_;
    float bodyHeight_ = 0.0f;
};

}  // namespace tumblo
