/*
 * Keeps an animation's play state in step with the single tween it holds. A subclass supplies the
 * first tween through StartAni, and the handle in AniTween is what Stop pauses, Play resumes and
 * Kill ends.
 */
#include "anim/TweenedAnimation.h"

#include <stdexcept>

#include "platform/GameObject.h"

namespace tumblo {

TweenedAnimation::TweenedAnimation(GameObject* target, const std::string& id) {
    if (target == nullptr) throw std::invalid_argument(id + ": no target object");
    TarTrf = target->transform();
    SetAnimationID(id);
}

void TweenedAnimation::Play() {
    if (aniState == AniState::Playing) return;
    if (aniState == AniState::Stoped) {
        // A Stop before any Play left nothing to resume, and then nothing starts.
        if (AniTween) AniTween.Play();
    } else {
        StartAni();
    }
    aniState = AniState::Playing;
}

void TweenedAnimation::Stop() {
    aniState = AniState::Stoped;
    if (AniTween) AniTween.Pause();
}

void TweenedAnimation::Kill() {
    aniState = AniState::Killed;
    if (AniTween) {
        AniTween.Kill();
        // An empty handle tests false, so a later Stop or Play does not touch the killed tween.
        AniTween = Tween();
    }
    OnKilled();
}

void TweenedAnimation::OnDisable() {
    Kill();
    Restore();
}

void TweenedAnimation::OnDestroy() {
    Kill();
    Restore();
}

}  // namespace tumblo
