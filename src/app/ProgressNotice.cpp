/*
 * Polls the preference store each frame and, the first time progress is unsaved, puts a banner on
 * the UI canvas, which a later Update removes once its time is up.
 */
#include "app/ProgressNotice.h"

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/Resources.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/UI.h"
#include "ui/UIManager.h"

namespace tumblo {

void ProgressNotice::Awake() { instance_ = this; }

void ProgressNotice::OnDestroy() {
    if (instance_ == this) instance_ = nullptr;
}

void ProgressNotice::Update() {
    // Stands before the return below, which is taken in every frame once told_ is set; after it,
    // the banner would never go away.
    if (!shown_.empty() && Time::time() >= hideAt_) Hide();
    if (told_ || !PlayerPrefs::ProgressUnsaved()) return;
    // Set before Show, so a missing canvas or a failed template isn't tried again every frame.
    told_ = true;
    Show();
}

void ProgressNotice::Show() {
    GameObject* canvas = UIManager::Canvas;
    if (canvas == nullptr) return;  // no screen to show it on: the log has said it
    try {
        banner_ = Resources::Instantiate(kTemplate, canvas->transform());
    } catch (const std::exception& e) {
        Log::Error(std::string("ProgressNotice: ") + e.what());
        return;
    }
    // Above every panel, whatever the panels' order.
    banner_->transform()->SetAsLastSibling();
    if (Transform* label = banner_->transform()->Find("NoticeText")) {
        if (auto* text = label->gameObject()->GetComponent<Text>()) text->text = kText;
    }
    shown_ = kText;
    hideAt_ = Time::time() + kShownSeconds;
}

void ProgressNotice::Hide() {
    shown_.clear();
    // The banner may already have been destroyed elsewhere.
    if (banner_ && !banner_->destroyed()) GameObject::Destroy(banner_);
    banner_ = nullptr;
}

}  // namespace tumblo
