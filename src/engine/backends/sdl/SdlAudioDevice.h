#pragma once
// Sound through SDL_mixer: each clip is converted once to the mixer's format (once for each
// pitch it is played at) and kept; every Play takes a free mixer channel.
#include <memory>

#include "engine/backends/AudioDevice.h"

namespace tumblo {

class SdlAudioDevice : public AudioDevice {
public:
    // nullptr when the audio output cannot be opened (no device, no driver), said in one
    // line of the log; the audio library's own complaints are kept off standard error.
    static std::unique_ptr<SdlAudioDevice> Open();
    ~SdlAudioDevice() override;

    int64_t Play(const AudioClip& clip, float volume, bool loop, float pitch) override;
    void Stop(int64_t voice) override;
    void FadeOut(int64_t voice, float seconds) override;
    bool IsPlaying(int64_t voice) const override;
    void SetPaused(bool paused) override;

private:
    struct Impl;
    explicit SdlAudioDevice(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace tumblo
