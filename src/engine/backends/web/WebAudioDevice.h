#pragma once
// Sound through Web Audio: each clip becomes one AudioBuffer (made once, kept), each Play
// a buffer source through its own gain (a pitch is its playback rate, a fade a ramp of that
// gain). The context is made at the player's first touch (the page wakes it then, and
// resumes it from any state but running at every touch): a one-shot asked for while it does
// not run is not queued to burst out later, but for those of the first touch itself, played
// once the context runs; a loop starts and sounds once the context runs. The engine records
// one-shots itself, so `sounds` is the same either way.
#include <cstdint>
#include <map>
#include <memory>
#include <tuple>

#include "engine/backends/AudioDevice.h"

namespace tumblo {

class WebAudioDevice : public AudioDevice {
public:
    // nullptr when the page has no Web Audio.
    static std::unique_ptr<WebAudioDevice> Open();
    ~WebAudioDevice() override;

    int64_t Play(const AudioClip& clip, float volume, bool loop, float pitch) override;
    void Stop(int64_t voice) override;
    void FadeOut(int64_t voice, float seconds) override;
    bool IsPlaying(int64_t voice) const override;
    void SetPaused(bool paused) override;

private:
    WebAudioDevice() = default;
    int BufferOf(const AudioClip& clip);

    // A clip object with other samples (reloaded) is another buffer.
    using ClipKey = std::tuple<const AudioClip*, const int16_t*, size_t>;
    std::map<ClipKey, int> buffers_;
    int nextBuffer_ = 1;
};

}  // namespace tumblo
