#include "screens/HintHand.h"

#include <stdexcept>

#include "anim/AnimationExtend.h"
#include "platform/GameObject.h"
#include "platform/Resources.h"
#include "platform/Transform.h"
#include "platform/UI.h"
#include "screens/HintHandAnimation.h"
#include "screens/TipManager.h"

namespace tumblo {
namespace {

GameObject* Part(GameObject* root, const char* name) {
    Transform* child = root->transform()->Find(name);
    if (child == nullptr) {
        throw std::runtime_error(std::string("HintHand: \"UIPrefab\\HandTip\" has no child \"") + name + "\"");
    }
    return child->gameObject();
}

}  // namespace

void HintHand::Create(Transform* panel) {
    root_ = Resources::Instantiate("UIPrefab\\HandTip", panel);
    root_->SetName(kName);
    root_->SetActive(false);
    rect_ = root_->GetComponent<RectTransform>();
    if (rect_ == nullptr) throw std::runtime_error("HintHand: \"UIPrefab\\HandTip\" has no RectTransform");
    home_ = rect_->anchoredPosition;
    // The hint points at one move; the tutorial's line about the whole level is not its own.
    if (Transform* line = root_->transform()->Find(TipManager::kTipText)) line->gameObject()->SetActive(false);
    ani_ = std::make_shared<HintHandAnimation>(root_, Part(root_, "LeftToRight"), Part(root_, "DowToUp"));
    if (AnimationExtend::AddAni(root_, {ani_}) == nullptr) {
        throw std::runtime_error("HintHand: \"UIPrefab\\HandTip\" has no AnimationMgr on its root");
    }
}

void HintHand::ShowSwipe(FingerDir swipe) {
    if (root_ == nullptr) return;
    Hide();  // a hint already shown starts over with the new move
    rect_->anchoredPosition = home_;
    move_ = FingerDirName(swipe);
    ani_->SetSwipe(swipe);
    Start();
}

void HintHand::ShowRestart(GameObject* restartButton, Vector2 restartHome) {
    if (root_ == nullptr) return;
    Hide();
    rect_->anchoredPosition = home_;
    if (restartButton != nullptr) {
        // The pressing fingertip lands on the middle of the button's top edge.
        const RectTransform* button = restartButton->transform()->rectTransform();
        const Rect r = button->rect();
        const Vector3 top = restartButton->transform()->TransformPoint(Vector3(r.x + r.width * 0.5f, r.y + r.height, 0.0f));
        const Vector3 inPanel = root_->transform()->parent()->InverseTransformPoint(top);
        const RectTransform* tip = ani_->HandTip2->transform()->rectTransform();
        const Vector2 tipAt = tip ? tip->anchoredPosition : Vector2(0.0f);
        // The button and the hint share the panel as their parent, so the way still to
        // slide is the same offset here.
        const Vector2 toHome = restartHome - button->anchoredPosition;
        rect_->anchoredPosition = Vector2(inPanel.x, inPanel.y) + toHome - tipAt;
    }
    move_ = "restart";
    ani_->SetRestart();
    Start();
}

void HintHand::Start() {
    root_->SetActive(true);
    AnimationExtend::PlayAni(root_, {"HintHandAnimation"});
}

void HintHand::Hide() {
    move_.clear();
    if (root_ != nullptr && root_->activeSelf()) root_->SetActive(false);
}

}  // namespace tumblo
