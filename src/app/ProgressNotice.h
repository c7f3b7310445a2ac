#pragma once
// Tells the player once, briefly, when what they do is not being stored (a full disk, a
// read-only folder, a store another program kept locked): a line at the top of the screen
// for a few seconds, the first time it happens in a run. The log says why in full.
#include <string>

#include "platform/Component.h"

namespace tumblo {

class GameObject;

class ProgressNotice : public Component {
public:
    TUMBLO_COMPONENT(ProgressNotice)

    static constexpr double kShownSeconds = 4.0;
    static constexpr const char* kText = "Progress can't be saved right now";
    static constexpr const char* kTemplate = "UIPrefab\\Notice";

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // The scene's notice, or none.
    static ProgressNotice* Instance() { return instance_; }
    // The text shown now, "" when nothing is shown.
    const std::string& Shown() const { return shown_; }

private:
    void Show();
    void Hide();

    static inline ProgressNotice* instance_ = nullptr;
    bool told_ = false;  // once a run
    std::string shown_;
    double hideAt_ = 0.0;
    GameObject* banner_ = nullptr;
};

}  // namespace tumblo
