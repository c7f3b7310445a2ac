#pragma once
// The sound output behind AudioSource. The null device plays nothing; SDL_mixer's plays.
#include <cstdint>

namespace tumblo {

class AudioClip;

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // Starts a voice; returns its id (> 0), or 0 when it could not play.
    virtual int64_t Play(const AudioClip& clip, float volume, bool loop) = 0;
    virtual void Stop(int64_t voice) = 0;
    virtual bool IsPlaying(int64_t voice) const = 0;
    // The application is hidden: every voice holds where it is until resumed.
    virtual void SetPaused(bool /*paused*/) {}
};

}  // namespace tumblo
