#pragma once
// The per-object animation registry. It passes its object's frame, fixed-step, disable
// and destroy events on to every animation it holds, in registration order. It catches
// nothing: an animation that throws ends that pass, and the engine logs it.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "anim/AnimationBase.h"
#include "platform/Component.h"

namespace tumblo {

class AnimationMgr : public Component {
public:
    TUMBLO_COMPONENT(AnimationMgr)

    // Keeps the first animation registered under an id; a null one is ignored.
    void AddAnimation(std::shared_ptr<AnimationBase> ani);
    void Play(const std::string& id);
    void Stop(const std::string& id);
    void Kill(const std::string& id);

    // nullptr when nothing is registered under that id.
    AnimationBase* Find(const std::string& id) const;

    void Update() override;
    void FixedUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Insertion-ordered; entries are never removed.
    std::vector<std::pair<std::string, std::shared_ptr<AnimationBase>>> Anis;
};

}  // namespace tumblo
