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
    // `pitch` scales its speed, so its pitch and its length together (2: an octave up, half
    // as long; kept within a quarter and four times). Returns the voice, for StopOneShot;
    // 0 when nothing sounds (a disabled source, no clip, no sound output).
    int64_t PlayOneShot(AudioClip* shot, float volumeScale = 1.0f, float pitch = 1.0f);
    // Ends a one-shot before its clip does, faded out over `fadeSeconds` (0: at once), so
    // that a sound lasts as long as what it goes with. A voice that has ended is ignored.
    void StopOneShot(int64_t voice, float fadeSeconds = 0.0f);
    // Whether a voice of PlayOneShot still sounds.
    bool isPlaying(int64_t voice) const;

    void OnDisable() override;
    void OnDestroy() override;

private:
    int64_t voice_ = 0;  // the device's voice of Play(), 0 when none
};

}  // namespace tumblo
