#include "platform/Audio.h"

#include "engine/EngineModules.h"
#include "engine/backends/AudioDevice.h"

namespace tumblo {
namespace {

struct AudioState {
    AudioDevice* device = nullptr;
    std::vector<std::string> played;  // one-shots since the last AudioTakePlayed
};

AudioState& State() {
    static AudioState state;
    return state;
}

}  // namespace

float AudioClip::length() const {
    if (sampleRate <= 0 || channels <= 0) return 0.0f;
    const int64_t frames = static_cast<int64_t>(samples.size()) / channels;
    return static_cast<float>(static_cast<double>(frames) / sampleRate);
}

void AudioSource::Play() {
    Stop();
    if (!clip || !isActiveAndEnabled()) return;
    if (AudioDevice* device = State().device) voice_ = device->Play(*clip, volume, loop);
}

void AudioSource::Stop() {
    if (voice_ != 0) {
        if (AudioDevice* device = State().device) device->Stop(voice_);
        voice_ = 0;
    }
}

bool AudioSource::isPlaying() const {
    AudioDevice* device = State().device;
    return voice_ != 0 && device && device->IsPlaying(voice_);
}

void AudioSource::PlayOneShot(AudioClip* shot, float volumeScale) {
    if (!shot || !isActiveAndEnabled()) return;
    AudioState& s = State();
    // The record is kept whatever the device does with it (none under --headless), so
    // every backend reports the same sounds.
    s.played.push_back(shot->name);
    if (s.device) s.device->Play(*shot, volume * volumeScale, false);
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

namespace engine {

void AudioBind(AudioDevice* device) {
    AudioState& s = State();
    // Sources keep the voice ids of the device they started on: the engine binds one
    // device for its whole life and unbinds it only when shutting down.
    s.device = device;
}

std::vector<std::string> AudioTakePlayed() {
    std::vector<std::string> out;
    out.swap(State().played);
    return out;
}

void AudioReset() { State().played.clear(); }

}  // namespace engine
}  // namespace tumblo
