#include "board/BoardEvents.h"

#include <algorithm>
#include <cmath>

#include "platform/Singleton.h"
#include "services/MusicManager.h"

namespace tumblo::BoardEvents {
namespace {

// Cut this fast when the block stops: the whoosh ends with the slide, without a click.
constexpr float kSlideFade = 0.04f;
// A semitone higher each tile along the slide, an octave at the most (the tick's top partial
// stays under the clips' rate limit there).
constexpr float kTickSemitone = 1.0f / 12.0f;
constexpr float kTickTopPitch = 2.0f;
// The landing's knock sits under the bump of a blocked swipe, which must stand out.
constexpr float kLandVolume = 0.5f;

int64_t g_slideVoice = 0;  // the Slide sound of the slide under way, 0 when none
bool g_forgetAtWorldEnd = false;

void EndSlideSound() {
    if (g_slideVoice == 0) return;
    MusicManager::Instance().StopShotMusic(g_slideVoice, kSlideFade);
    g_slideVoice = 0;
}

}  // namespace

void SlideStarted(int64_t) {
    EndSlideSound();
    g_slideVoice = MusicManager::Instance().PlayShotMusic("Slide", 1.0f, 1.0f);
    // A voice belongs to the World's sound device: the next World must not stop one of its own.
    if (g_slideVoice != 0 && !g_forgetAtWorldEnd) {
        g_forgetAtWorldEnd = true;
        AtWorldEnd([] {
            g_slideVoice = 0;
            g_forgetAtWorldEnd = false;
        });
    }
}

float TickPitch(int64_t k) {
    const float step = static_cast<float>(std::max<int64_t>(0, k - 1));
    return std::min(kTickTopPitch, std::exp2(step * kTickSemitone));
}

void TilePainted(int64_t k, int64_t, bool fresh) {
    if (fresh) MusicManager::Instance().PlayShotMusic("Tick", 1.0f, TickPitch(k));
}

void Landed(Vector2Int) {
    EndSlideSound();
    MusicManager::Instance().PlayShotMusic("Land", kLandVolume);
}

void SlideStopped() { EndSlideSound(); }

int64_t SlideVoice() { return g_slideVoice; }

}  // namespace tumblo::BoardEvents
