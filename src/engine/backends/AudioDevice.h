#pragma once
// The sound output behind AudioSource. The null device plays nothing; SDL_mixer's plays.
#include <cstdint>

namespace tumblo {

class AudioClip;

class AudioDevice {
public:
    static constexpr float kMinPitch = 0.25f;
    static constexpr float kMaxPitch = 4.0f;

    virtual ~AudioDevice() = default;
    // Starts a voice; returns its id (> 0), or 0 when it could not play. `pitch` scales the
    // clip's speed, so its pitch and its length together (2: an octave up, half as long);
    // callers keep it within kMinPitch..kMaxPitch.
    virtual int64_t Play(const AudioClip& clip, float volume, bool loop, float pitch) = 0;
    // Ends a voice at once. An id that is not sounding is ignored, here and below.
    virtual void Stop(int64_t voice) = 0;
    // Fades a voice out over `seconds` (> 0), then ends it.
    virtual void FadeOut(int64_t voice, float seconds) = 0;
    virtual bool IsPlaying(int64_t voice) const = 0;
    // The application is hidden: every voice holds where it is until resumed.
    virtual void SetPaused(bool /*paused*/) {}
};

}  // namespace tumblo
