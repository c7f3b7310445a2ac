#include "anim/AnimationMgr.h"

namespace tumblo {

void AnimationMgr::AddAnimation(std::shared_ptr<AnimationBase> ani) {
    if (!ani) return;
    if (Find(ani->AnimationID())) return;
    Anis.emplace_back(ani->AnimationID(), std::move(ani));
}

AnimationBase* AnimationMgr::Find(const std::string& id) const {
    for (const auto& [key, ani] : Anis) {
        if (key == id) return ani.get();
    }
    return nullptr;
}

void AnimationMgr::Play(const std::string& id) {
    if (AnimationBase* ani = Find(id)) ani->Play();
}

void AnimationMgr::Stop(const std::string& id) {
    if (AnimationBase* ani = Find(id)) ani->Stop();
}

void AnimationMgr::Kill(const std::string& id) {
    if (AnimationBase* ani = Find(id)) ani->Kill();
}

// Indexed loops: an animation may register another one while it is being called, and a
// vector may move its elements when it grows. Each animation is held for the call, so it
// outlives the call even if the registry is destroyed meanwhile.
void AnimationMgr::Update() {
    for (size_t i = 0; i < Anis.size(); ++i) {
        std::shared_ptr<AnimationBase> ani = Anis[i].second;
        ani->Update();
    }
}

void AnimationMgr::FixedUpdate() {
    for (size_t i = 0; i < Anis.size(); ++i) {
        std::shared_ptr<AnimationBase> ani = Anis[i].second;
        ani->FixedUpdate();
    }
}

void AnimationMgr::OnDisable() {
    for (size_t i = 0; i < Anis.size(); ++i) {
        std::shared_ptr<AnimationBase> ani = Anis[i].second;
        ani->OnDisable();
    }
}

void AnimationMgr::OnDestroy() {
    for (size_t i = 0; i < Anis.size(); ++i) {
        std::shared_ptr<AnimationBase> ani = Anis[i].second;
        ani->OnDestroy();
    }
}

}  // namespace tumblo
