#include "screens/UIPlay.h"

#include <string>

#include "platform/GameObject.h"
#include "platform/UI.h"

namespace tumblo {

UIPlay::UIPlay() = default;

void UIPlay::Update() {}

void UIPlay::OnCreate(const std::string& /*TargetUI*/) {}

void UIPlay::OnShow() {}

void UIPlay::OnFocused() {}

void UIPlay::OnHide() {}

void UIPlay::OnDestroy() {}

void UIPlay::SetRate(int32_t curCount, int32_t tarCount) {
    if (RateText != nullptr) RateText->text = std::to_string(curCount) + "/" + std::to_string(tarCount);
    if (SliderRate == nullptr) return;

    const double width = SliderRate->rect().width;
    // A level without a target shows an empty bar rather than dividing by zero.
    const double filled = tarCount > 0 ? static_cast<double>(curCount) / static_cast<double>(tarCount) : 0.0;
    SliderRate->transform()->SetLocalPosition(Vector3(static_cast<float>((filled - 1.0) * width), 0.0f, 0.0f));
}

void UIPlay::OnClick(GameObject* /*Go*/) {}

void UIPlay::OnTouchFinished(FingerDir /*fDir*/) {}

void UIPlay::Move(FingerDir /*fDir*/) {}

void UIPlay::EnterAnimation() {}

void UIPlay::BindUIObjects() {}

}  // namespace tumblo
