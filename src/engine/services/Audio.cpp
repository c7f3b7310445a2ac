#include "platform/Audio.h"

#include <algorithm>
#include <cmath>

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
    if (AudioDevice* device = State().device) voice_ = device->Play(*clip, volume, loop, 1.0f);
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

int64_t AudioSource::PlayOneShot(AudioClip* shot, float volumeScale, float pitch) {
    if (!shot || !isActiveAndEnabled()) return 0;
    AudioState& s = State();
    // The record is kept whatever the device does with it (none under --headless), so
    // every backend reports the same sounds.
    s.played.push_back(shot->name);
    if (!s.device) return 0;
    if (!std::isfinite(pitch)) pitch = 1.0f;
    pitch = std::clamp(pitch, AudioDevice::kMinPitch, AudioDevice::kMaxPitch);
    return s.device->Play(*shot, volume * volumeScale, false, pitch);
}

void AudioSource::StopOneShot(int64_t voice, float fadeSeconds) {
    AudioDevice* device = State().device;
    if (voice <= 0 || !device) return;
    if (std::isfinite(fadeSeconds) && fadeSeconds > 0.0f) device->FadeOut(voice, fadeSeconds);
    else device->Stop(voice);
}

bool AudioSource::isPlaying(int64_t voice) const {
    AudioDevice* device = State().device;
    return voice > 0 && device && device->IsPlaying(voice);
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
