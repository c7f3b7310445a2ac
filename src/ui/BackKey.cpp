/*
 * Press and WouldDoSomething go through the same order, advert first and then the front of
 * UIManager::UIStack, so a change to one needs the matching change in the other.
 */
#include "ui/BackKey.h"

#include "ads/AdmobManager.h"
#include "platform/Input.h"
#include "ui/UIBase.h"
#include "ui/UIManager.h"

namespace tumblo {
namespace {

UIBase* TopScreen() {
    if (UIManager::UIStack.empty()) return nullptr;
    return UIManager::GetUI(UIManager::UIStack.front());
}

}  // namespace

bool BackKey::Press() {
    if (AdmobManager::Instance().BackPressed()) return true;
    UIBase* top = TopScreen();
    return top != nullptr && top->OnBack();
}

bool BackKey::WouldDoSomething() {
    if (AdmobManager::Instance().IsAdShowing()) return true;
    const UIBase* top = TopScreen();
    return top != nullptr && top->TakesBack();
}

void BackKey::Update() {
    if (Input::GetKeyDown(Key::Escape) || Input::GetKeyDown(Key::Back)) Press();
    // Asked after Press, so the host hears about the state the press left.
    Input::SetBackWanted(WouldDoSomething());
}

}  // namespace tumblo
