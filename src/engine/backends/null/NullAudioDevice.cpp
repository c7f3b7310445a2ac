// The audio device of headless runs and tests: no sound, but voices behave as on a real
// device (a one-shot voice plays for its clip's length at its pitch on the engine clock, a
// looping one until stopped, a faded one until its fade ends), so code that asks isPlaying
// sees the same answers in tests.
#include <algorithm>
#include <map>

#include "engine/EngineModules.h"
#include "engine/backends/AudioDevice.h"
#include "platform/Audio.h"

namespace tumblo::engine {
namespace {

class NullAudioDevice : public AudioDevice {
public:
    int64_t Play(const AudioClip& clip, float /*volume*/, bool loop, float pitch) override {
        Prune();
        const int64_t id = nextVoice_++;
        Voice voice;
        voice.loop = loop;
        voice.endMicros = NowMicros() + static_cast<int64_t>(static_cast<double>(ClipMicros(clip)) / pitch);
        voices_[id] = voice;
        return id;
    }

    void Stop(int64_t voice) override { voices_.erase(voice); }

    void FadeOut(int64_t voice, float seconds) override {
        auto it = voices_.find(voice);
        if (it == voices_.end()) return;
        const int64_t end = NowMicros() + static_cast<int64_t>(static_cast<double>(seconds) * 1e6);
        Voice& v = it->second;
        v.endMicros = v.loop ? end : std::min(v.endMicros, end);
        v.loop = false;
    }

    bool IsPlaying(int64_t voice) const override {
        auto it = voices_.find(voice);
        if (it == voices_.end()) return false;
        return it->second.loop || NowMicros() < it->second.endMicros;
    }

private:
    struct Voice {
        bool loop = false;
        int64_t endMicros = 0;
    };

    // Finished one-shots are forgotten, so a long run keeps only the voices still sounding.
    void Prune() {
        const int64_t now = NowMicros();
        std::erase_if(voices_, [now](const auto& entry) { return !entry.second.loop && now >= entry.second.endMicros; });
    }

    static int64_t ClipMicros(const AudioClip& clip) {
        if (clip.sampleRate <= 0 || clip.channels <= 0) return 0;
        const int64_t frames = static_cast<int64_t>(clip.samples.size()) / clip.channels;
        return frames * 1000000 / clip.sampleRate;
    }

    int64_t nextVoice_ = 1;
    std::map<int64_t, Voice> voices_;
};

}  // namespace

std::unique_ptr<AudioDevice> MakeNullAudioDevice() { return std::make_unique<NullAudioDevice>(); }

}  // namespace tumblo::engine
