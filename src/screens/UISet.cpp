/*
 * Wires the settings popup to the preference store and the services behind it. Creation looks up
 * the panel's children once, gives all five clickable ones the same handler, and records the
 * template's row positions. Each focus then rebuilds what is shown from those recorded positions,
 * the device's abilities and the stored settings, so nothing visible depends on the previous
 * opening. A click is told apart by its object's name, and changes both the stored setting and its
 * indicator.
 */
#include "screens/UISet.h"

#include <stdexcept>
#include <vector>

#include "anim/AnimationExtend.h"
#include "anim/PopOutAnimation.h"
#include "app/PlayerPrefsManager.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "services/AndroidBase.h"
#include "services/MusicManager.h"
#include "services/NotifyManager.h"
#include "platform/UI.h"
#include "ui/UIEventManager.h"
#include "ui/UIManager.h"
#include "ui/UITagType.h"

namespace tumblo {
namespace {

constexpr const char* kScreen = "UISet";

// Only 1 is on: a stored value the game never writes (2, -1) counts as off.
bool IsOn(int32_t stored) { return stored == 1; }

}  // namespace

void UISet::OnCreate(const std::string& UITag) {
    UIObjects = CreatePanel(UITag);
    // Must run before BindPanelAnimation, which hands RootObj to the animation.
    BindUIObjects();
    BindPanelAnimation();
    BindUIComponent();
    ReceiveMessage();
}

void UISet::BindUIObjects() {
    Rate = PanelChild(UIObjects, "RateUs", kScreen);
    Back = PanelChild(UIObjects, "Close", kScreen);
    Notification = PanelChild(UIObjects, "Notification", kScreen);
    Sound = PanelChild(UIObjects, "Sound", kScreen);
    NBG = PanelChild(UIObjects, "NBG", kScreen);
    SoundBG = PanelChild(UIObjects, "SoundBG", kScreen);
    MaskObj = PanelChild(UIObjects, "Mask", kScreen);
    RootObj = PanelChild(UIObjects, "Root", kScreen);
    BackdropObj = PanelChild(UIObjects, "Backdrop", kScreen);

    for (GameObject* button : {Rate, Back, Notification, Sound, BackdropObj}) {
        UIEventManager::Get(button)->OnClick = [this](GameObject* go) { OnClick(go); };
    }
    // Recorded before LayOutRows first moves a row. LayOutRows hands the slots out by index, so
    // both loops must list the rows in the same order.
    rowSlots_.clear();
    for (GameObject* row : {Sound, Notification, Rate}) {
        rowSlots_.push_back(NeedComponent<RectTransform>(row, "RectTransform", kScreen)->anchoredPosition.y);
    }
    bodyHeight_ = NeedComponent<RectTransform>(RootObj, "RectTransform", kScreen)->size().y;
}

// Works from the recorded slots and height, never from current positions, so repeated focuses do
// not add up. With slots 100, 0, -100, a body of 600 and reminders hidden, Sound keeps 100, Rate
// moves up to 0, and the body shrinks by 0 - (-100) = 100 to 500.
void UISet::LayOutRows() {
    Notification->SetActive(AndroidBase::CanDeliverReminders());
    Rate->SetActive(AndroidBase::HasStorePage());
    size_t shown = 0;
    for (GameObject* row : {Sound, Notification, Rate}) {
        if (!row->activeSelf()) continue;
        NeedComponent<RectTransform>(row, "RectTransform", kScreen)->anchoredPosition.y = rowSlots_[shown++];
    }
    // The body ends as far below its last row as the template's ends below the rate button.
    const float saved = shown > 0 ? rowSlots_[shown - 1] - rowSlots_.back() : 0.0f;
    RectTransform* body = NeedComponent<RectTransform>(RootObj, "RectTransform", kScreen);
    body->SetSize(Vector2(body->size().x, bodyHeight_ - saved));
}

// Without a registry on "Root" the pop-out is silently not added, and later plays do
// nothing: the popup then simply appears at its laid-out size.
void UISet::BindPanelAnimation() {
    AnimationExtend::AddAni(RootObj, {std::make_shared<PopOutAnimation>(RootObj)});
}

void UISet::OnShow() { ThisPanel()->SetActive(true); }

void UISet::OnHide() { ThisPanel()->SetActive(false); }

void UISet::OnDestroy() { GameObject::Destroy(ThisPanel()); }

void UISet::OnFocused() {
    PlayerPrefsManager& prefs = PlayerPrefsManager::Instance();
    MaskObj->SetActive(false);
    LayOutRows();
    SoundBG->SetActive(IsOn(prefs.Sound()));
    NBG->SetActive(prefs.NotifyOn());
    ThisPanel()->transform()->SetAsLastSibling();
    AnimationExtend::PlayAni(RootObj, {"PopOutAnimation"});
}

void UISet::OnClick(GameObject* Go) {
    // OnBack passes Back, which is null until BindUIObjects has run; such a call does nothing.
    if (Go == nullptr) return;
    PlayerPrefsManager& prefs = PlayerPrefsManager::Instance();
    const std::string& name = Go->name();
    if (name == "Close" || name == "Backdrop") {
        UIManager::HideUI(UITagType::UISet);
    } else if (name == "RateUs") {
        AndroidBase::JumpToMarket();
        UIManager::HideUI(UITagType::UISet);
    } else if (name == "Notification") {
        // Read before the switch, since SwitchOn and SwitchOff store the new value themselves.
        // Sound below has no such helper and writes its preference here.
        const bool on = !prefs.NotifyOn();
        NBG->SetActive(on);
        if (on) {
            NotifyManager::Instance().SwitchOn();
        } else {
            NotifyManager::Instance().SwitchOff();
        }
    } else if (name == "Sound") {
        if (IsOn(prefs.Sound())) {
            prefs.SetSound(0);
            SoundBG->SetActive(false);
        } else {
            prefs.SetSound(1);
            SoundBG->SetActive(true);
        }
        // Read back from the store, so the effects source follows what was saved. The same switch
        // also silences MusicManager::Vibrate.
        MusicManager::Instance().SoundState(IsOn(prefs.Sound()));
    }
}

}  // namespace tumblo
