#pragma once
// Audio clips and sources. Every backend records the one-shot sounds actually played.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Component.h"

namespace tumblo {

// Decoded 16-bit PCM.
class AudioClip {
public:
    std::string name;
    int32_t sampleRate = 44100;
    int32_t channels = 1;
    std::vector<int16_t> samples;  // interleaved
    float length() const;          // seconds
};

// The component's enabled switch is the source's on/off switch: a disabled source plays
// nothing.
class AudioSource : public Component {
public:
    TUMBLO_COMPONENT(AudioSource)

    AudioClip* clip = nullptr;
    bool loop = false;
    float volume = 1.0f;

    void Play();  // the assigned clip, from its start
    void Stop();
    bool isPlaying() const;
    // Plays the clip once over whatever the source plays; the assigned clip is unchanged.
    void PlayOneShot(AudioClip* shot, float volumeScale = 1.0f);

    void OnDisable() override;
    void OnDestroy() override;

private:
    int64_t voice_ = 0;  // the device's voice of Play(), 0 when none
};

}  // namespace tumblo
