#pragma once
// Shortcuts on a scene object's animation registry. Each returns the registry it used, or
// nullptr when the object is null or carries no AnimationMgr (nothing is created).
#include <memory>
#include <string>
#include <vector>

#include "anim/AnimationBase.h"

namespace tumblo {

class AnimationMgr;
class GameObject;

class AnimationExtend {
public:
    AnimationExtend() = delete;

    static AnimationMgr* AddAni(GameObject* obj, const std::vector<std::shared_ptr<AnimationBase>>& anis);
    static AnimationMgr* PlayAni(GameObject* obj, const std::vector<std::string>& ids);
    static AnimationMgr* KillAni(GameObject* obj, const std::vector<std::string>& ids);
    static AnimationMgr* StopAni(GameObject* obj, const std::vector<std::string>& ids);
};

}  // namespace tumblo
