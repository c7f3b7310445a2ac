#pragma once
// The game's audio: one hidden object with a looping music source and a one-shot effects
// source, and every clip of the "Music" folder by name. The stored sound setting decides
// at creation whether effects are heard; the settings popup switches them afterwards.
#include <cstdint>
#include <map>
#include <string>

namespace tumblo {

class AudioClip;
class AudioSource;
class GameObject;

class MusicManager {
public:
    // Created on first use (which loads every clip) and never destroyed.
    static MusicManager& Instance();

    // Plays the clip once on the effects source when effects are on; silent, without
    // looking the name up, when they are off. Throws std::out_of_range naming an unknown
    // clip.
    void PlayShotMusic(const std::string& ShotName, float volumn);
    // The same at a pitch (a speed: 2 sounds an octave up and lasts half as long; ticks
    // rise along a slide), giving back the voice for StopShotMusic: 0 when nothing sounds.
    int64_t PlayShotMusic(const std::string& ShotName, float volumn, float pitch);
    // Ends a voice of PlayShotMusic before its clip does, faded out over `fadeSeconds`
    // (0: at once): a slide's sound stops with the slide. An ended voice is ignored.
    void StopShotMusic(int64_t voice, float fadeSeconds);
    // Effects on or off.
    void SoundState(bool Open);
    // The device's vibration with the effects: none while they are off.
    void Vibrate(int milliseconds);
    // When effects are on now: plays the clip after `delayTime` seconds, whatever the
    // switch is by then.
    void PlayShotMusicDelay(const std::string& ShotName, float delayTime, float volumn);
    // Loops the named clip at full volume; the clip already assigned keeps going as it is.
    void PlayBgMusic(const std::string& MusicName);
    // Music on or off; switching it on starts the assigned clip.
    void MusicState(bool Open);

    static inline MusicManager* Music = nullptr;
    GameObject* MusicControll = nullptr;
    AudioSource* ShotClip = nullptr;
    AudioSource* MusicClip = nullptr;
    std::map<std::string, AudioClip*> AllMusic;

private:
    MusicManager() = default;
    void LoadAllMusic();
    AudioClip* Clip(const std::string& name) const;
};

}  // namespace tumblo
