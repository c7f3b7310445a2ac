/*
 * Forwards lists of animations or ids to the AnimationMgr on an object, one entry at a time in
 * list order. The registry is looked up afresh on each call, so nothing is cached between calls.
 */
#include "anim/AnimationExtend.h"

#include "anim/AnimationMgr.h"
#include "platform/GameObject.h"

namespace tumblo {
namespace {

AnimationMgr* RegistryOf(GameObject* obj) { return obj ? obj->GetComponent<AnimationMgr>() : nullptr; }

}  // namespace

AnimationMgr* AnimationExtend::AddAni(GameObject* obj, const std::vector<std::shared_ptr<AnimationBase>>& anis) {
    AnimationMgr* mgr = RegistryOf(obj);
    if (!mgr) return nullptr;
    // The registry skips null entries and ids it already holds, so a non-null result does not
    // prove that anything was added.
    for (const auto& ani : anis) mgr->AddAnimation(ani);
    return mgr;
}

AnimationMgr* AnimationExtend::PlayAni(GameObject* obj, const std::vector<std::string>& ids) {
    AnimationMgr* mgr = RegistryOf(obj);
    if (!mgr) return nullptr;
    // An id that is not registered is skipped and the rest still play.
    for (const auto& id : ids) mgr->Play(id);
    return mgr;
}

AnimationMgr* AnimationExtend::KillAni(GameObject* obj, const std::vector<std::string>& ids) {
    AnimationMgr* mgr = RegistryOf(obj);
    if (!mgr) return nullptr;
    for (const auto& id : ids) mgr->Kill(id);
    return mgr;
}

AnimationMgr* AnimationExtend::StopAni(GameObject* obj, const std::vector<std::string>& ids) {
    AnimationMgr* mgr = RegistryOf(obj);
    if (!mgr) return nullptr;
    for (const auto& id : ids) mgr->Stop(id);
    return mgr;
}

}  // namespace tumblo
