#include "services/MusicManager.h"

#include <memory>
#include <stdexcept>

#include "app/PlayerPrefsManager.h"
#include "platform/Audio.h"
#include "platform/GameObject.h"
#include "platform/Haptics.h"
#include "platform/Resources.h"
#include "platform/Tween.h"
#include "platform/Singleton.h"

namespace tumblo {

MusicManager& MusicManager::Instance() {
    // Published only once it is whole: a failure part way (clips that cannot be read)
    // leaves no half-built service behind, and the next call tries again.
    return PlainInstance(Music, [] {
        std::unique_ptr<MusicManager> music(new MusicManager());
        GameObject* carrier = GameObject::Create("MusicControll");
        try {
            carrier->SetHideInHierarchy(true);
            // The service lives for the whole run, so its sources must outlive any scene.
            GameObject::DontDestroyOnLoad(carrier);
            music->MusicControll = carrier;
            music->MusicClip = carrier->AddComponent<AudioSource>();
            music->ShotClip = carrier->AddComponent<AudioSource>();
            music->LoadAllMusic();
            music->SoundState(PlayerPrefsManager::Instance().Sound() == 1);
        } catch (...) {
            GameObject::Destroy(carrier);
            throw;
        }
        return music.release();
    });
}

void MusicManager::LoadAllMusic() {
    for (AudioClip* clip : Resources::LoadAllAudioClips("Music")) {
        if (clip != nullptr) AllMusic[clip->name] = clip;
    }
}

AudioClip* MusicManager::Clip(const std::string& name) const {
    auto it = AllMusic.find(name);
    if (it == AllMusic.end()) throw std::out_of_range("MusicManager: no audio clip named \"" + name + "\" in Music");
    return it->second;
}

void MusicManager::SoundState(bool Open) { ShotClip->SetEnabled(Open); }

void MusicManager::Vibrate(int milliseconds) {
    if (ShotClip->enabled()) Haptics::Vibrate(milliseconds);
}

void MusicManager::MusicState(bool Open) {
    MusicClip->SetEnabled(Open);
    if (Open) MusicClip->Play();
}

void MusicManager::PlayShotMusic(const std::string& ShotName, float volumn) { PlayShotMusic(ShotName, volumn, 1.0f); }

int64_t MusicManager::PlayShotMusic(const std::string& ShotName, float volumn, float pitch) {
    if (!ShotClip->enabled()) return 0;
    return ShotClip->PlayOneShot(Clip(ShotName), volumn, pitch);
}

void MusicManager::StopShotMusic(int64_t voice, float fadeSeconds) { ShotClip->StopOneShot(voice, fadeSeconds); }

void MusicManager::PlayShotMusicDelay(const std::string& ShotName, float delayTime, float volumn) {
    if (!ShotClip->enabled()) return;
    Tweens::DelayedCall(delayTime, [this, ShotName, volumn] { ShotClip->PlayOneShot(Clip(ShotName), volumn); });
}

void MusicManager::PlayBgMusic(const std::string& MusicName) {
    if (MusicClip->clip != nullptr && MusicClip->clip->name == MusicName) return;
    // Looked up first, so that an unknown name leaves the source as it was.
    AudioClip* clip = Clip(MusicName);
    MusicClip->loop = true;
    MusicClip->volume = 1.0f;
    MusicClip->clip = clip;
    if (MusicClip->enabled()) MusicClip->Play();
}

}  // namespace tumblo
