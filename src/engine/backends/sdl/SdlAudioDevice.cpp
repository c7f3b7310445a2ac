#include "engine/backends/sdl/SdlAudioDevice.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <climits>
#include <map>
#include <vector>

#include "engine/backends/gl/DriverModules.h"
#include "platform/Audio.h"
#include "platform/Log.h"

namespace tumblo {

namespace {
constexpr int kFirstChannels = 16;
constexpr int kMaxChannels = 64;

// SDL_mixer is loaded when a window opens its sound, not at start-up: headless and
// offscreen runs never play a sound and should not pay for the library and the codecs it
// pulls in. Its header gives the types; the calls go through this table.
struct Mixer {
    int (*OpenAudio)(int, Uint16, int, int) = nullptr;
    void (*CloseAudio)() = nullptr;
    int (*QuerySpec)(int*, Uint16*, int*) = nullptr;
    int (*AllocateChannels)(int) = nullptr;
    Mix_Chunk* (*QuickLoad_RAW)(Uint8*, Uint32) = nullptr;
    void (*FreeChunk)(Mix_Chunk*) = nullptr;
    int (*PlayChannelTimed)(int, Mix_Chunk*, int, int) = nullptr;
    int (*Volume)(int, int) = nullptr;
    int (*HaltChannel)(int) = nullptr;
    int (*FadeOutChannel)(int, int) = nullptr;
    int (*Playing)(int) = nullptr;
    void (*Pause)(int) = nullptr;
    void (*Resume)(int) = nullptr;
    std::string error;  // why it could not be loaded; empty once loaded
};

template <class F>
bool Bind(void* library, const char* name, F& slot) {
    slot = reinterpret_cast<F>(::dlsym(library, name));
    return slot != nullptr;
}

// Loaded once and kept for the process (SDL keeps its audio threads on it).
const Mixer& LoadMixer() {
    static const Mixer mixer = [] {
        Mixer m;
        void* library = ::dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (!library) {
            const char* why = ::dlerror();
            m.error = std::string("SDL_mixer cannot be loaded: ") + (why ? why : "libSDL2_mixer-2.0.so.0 not found");
            return m;
        }
        const bool all = Bind(library, "Mix_OpenAudio", m.OpenAudio) && Bind(library, "Mix_CloseAudio", m.CloseAudio) &&
                         Bind(library, "Mix_QuerySpec", m.QuerySpec) &&
                         Bind(library, "Mix_AllocateChannels", m.AllocateChannels) &&
                         Bind(library, "Mix_QuickLoad_RAW", m.QuickLoad_RAW) && Bind(library, "Mix_FreeChunk", m.FreeChunk) &&
                         Bind(library, "Mix_PlayChannelTimed", m.PlayChannelTimed) && Bind(library, "Mix_Volume", m.Volume) &&
                         Bind(library, "Mix_HaltChannel", m.HaltChannel) &&
                         Bind(library, "Mix_FadeOutChannel", m.FadeOutChannel) && Bind(library, "Mix_Playing", m.Playing) &&
                         Bind(library, "Mix_Pause", m.Pause) && Bind(library, "Mix_Resume", m.Resume);
        if (!all) m.error = "SDL_mixer lacks a function the game calls";
        return m;
    }();
    return mixer;
}

const Mixer& Mix() { return LoadMixer(); }


// On a machine without a sound card ALSA, which SDL loads for itself, reports it in a dozen
// lines of its own on standard error. Its error handler is silenced while the output opens
// (set through the library SDL loads, so it is the one SDL's ALSA reports through) and put
// back afterwards; our log says what happened in one line. No ALSA installed: nothing to do.
class QuietAlsa {
public:
    QuietAlsa() {
        // Kept loaded: SDL loads the same library, and unloading it mid-run would leave its
        // thread-local blocks to the sanitizers' leak check, which dies of them.
        library_ = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (!library_) return;
        setHandler_ = reinterpret_cast<SetHandler>(::dlsym(library_, "snd_lib_error_set_handler"));
        if (setHandler_) setHandler_(&Silent);
    }
    ~QuietAlsa() {
        if (setHandler_) setHandler_(nullptr);  // ALSA's own again
        if (library_) ::dlclose(library_);
    }
    QuietAlsa(const QuietAlsa&) = delete;
    QuietAlsa& operator=(const QuietAlsa&) = delete;

private:
    using Handler = void (*)(const char* file, int line, const char* function, int error, const char* format, ...);
    using SetHandler = int (*)(Handler);
    static void Silent(const char*, int, const char*, int, const char*, ...) {}

    void* library_ = nullptr;
    SetHandler setHandler_ = nullptr;
};

void NoSound(const std::string& why) {
    Log::Warning("audio: no sound output (" + why + "); the game goes on without sound");
}

}  // namespace

struct SdlAudioDevice::Impl {
    struct Converted {
        std::vector<Uint8> data;  // owned here: a quick-loaded chunk does not own its samples
        Mix_Chunk* chunk = nullptr;
        const int16_t* source = nullptr;  // the clip's samples it was made from
        size_t sourceCount = 0;
    };
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    // A clip at each pitch it is played at (in cents) is a chunk of its own: the mixer
    // plays at one speed, so a pitch is a resampling done once.
    std::map<std::pair<const AudioClip*, int>, Converted> cache;
    std::vector<int64_t> channelVoice;  // the voice each mixer channel plays last
    int64_t nextVoice = 1;

    ~Impl() {
        Mix().HaltChannel(-1);
        for (auto& [clip, c] : cache) Mix().FreeChunk(c.chunk);
        Mix().CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    Mix_Chunk* ChunkOf(const AudioClip& clip, float pitch);
    int ChannelOf(int64_t voice) const;
};

Mix_Chunk* SdlAudioDevice::Impl::ChunkOf(const AudioClip& clip, float pitch) {
    const int cents = static_cast<int>(std::lround(1200.0 * std::log2(static_cast<double>(pitch))));
    const auto key = std::make_pair(&clip, cents);
    auto it = cache.find(key);
    if (it != cache.end()) {
        if (it->second.source == clip.samples.data() && it->second.sourceCount == clip.samples.size()) {
            return it->second.chunk;
        }
        // The same clip object with other samples (reloaded): every pitch of it is stale.
        for (auto stale = cache.lower_bound({&clip, INT_MIN}); stale != cache.end() && stale->first.first == &clip;) {
            Mix().FreeChunk(stale->second.chunk);
            stale = cache.erase(stale);
        }
    }
    if (clip.samples.empty() || clip.channels < 1 || clip.channels > 8 || clip.sampleRate <= 0) return nullptr;
    // Read at a rate `pitch` times its own, the clip is resampled to that many fewer
    // frames: faster and higher.
    const int rate = static_cast<int>(std::lround(clip.sampleRate * std::exp2(cents / 1200.0)));
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip.channels), rate, format,
                          static_cast<Uint8>(channels), frequency) < 0) {
        return nullptr;
    }
    Converted c;
    const size_t bytes = clip.samples.size() * sizeof(int16_t);
    c.data.resize(bytes * static_cast<size_t>(std::max(1, cvt.len_mult)));
    std::memcpy(c.data.data(), clip.samples.data(), bytes);
    cvt.len = static_cast<int>(bytes);
    cvt.buf = c.data.data();
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) return nullptr;
    c.data.resize(cvt.needed ? static_cast<size_t>(cvt.len_cvt) : bytes);
    c.chunk = Mix().QuickLoad_RAW(c.data.data(), static_cast<Uint32>(c.data.size()));
    if (!c.chunk) return nullptr;
    c.source = clip.samples.data();
    c.sourceCount = clip.samples.size();
    Mix_Chunk* chunk = c.chunk;
    cache.emplace(key, std::move(c));
    return chunk;
}

int SdlAudioDevice::Impl::ChannelOf(int64_t voice) const {
    if (voice <= 0) return -1;
    for (size_t ch = 0; ch < channelVoice.size(); ++ch) {
        if (channelVoice[ch] == voice) return static_cast<int>(ch);
    }
    return -1;
}

SdlAudioDevice::SdlAudioDevice(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SdlAudioDevice::~SdlAudioDevice() = default;

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open() {
    if (!Mix().error.empty()) {
        NoSound(Mix().error);
        return nullptr;
    }
    QuietAlsa quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        NoSound(SDL_GetError());
        return nullptr;
    }
    const bool opened = Mix().OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
    KeepDriverModulesLoaded();  // the audio driver's libraries too (sanitizer builds)
    if (!opened) {
        NoSound(SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    Mix().QuerySpec(&impl->frequency, &impl->format, &impl->channels);
    Mix().AllocateChannels(kFirstChannels);
    impl->channelVoice.assign(kFirstChannels, 0);
    return std::unique_ptr<SdlAudioDevice>(new SdlAudioDevice(std::move(impl)));
}

int64_t SdlAudioDevice::Play(const AudioClip& clip, float volume, bool loop, float pitch) {
    Mix_Chunk* chunk = impl_->ChunkOf(clip, pitch);
    if (!chunk) return 0;
    int channel = Mix().PlayChannelTimed(-1, chunk, loop ? -1 : 0, -1);
    if (channel < 0 && impl_->channelVoice.size() < static_cast<size_t>(kMaxChannels)) {
        const int more = static_cast<int>(std::min<size_t>(impl_->channelVoice.size() * 2, kMaxChannels));
        Mix().AllocateChannels(more);
        impl_->channelVoice.resize(static_cast<size_t>(more), 0);
        channel = Mix().PlayChannelTimed(-1, chunk, loop ? -1 : 0, -1);
    }
    if (channel < 0 || static_cast<size_t>(channel) >= impl_->channelVoice.size()) return 0;
    if (!std::isfinite(volume)) volume = 0.0f;
    Mix().Volume(channel, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    const int64_t voice = impl_->nextVoice++;
    impl_->channelVoice[static_cast<size_t>(channel)] = voice;
    return voice;
}

void SdlAudioDevice::Stop(int64_t voice) {
    const int channel = impl_->ChannelOf(voice);
    if (channel < 0) return;
    Mix().HaltChannel(channel);
    impl_->channelVoice[static_cast<size_t>(channel)] = 0;
}

void SdlAudioDevice::FadeOut(int64_t voice, float seconds) {
    const int channel = impl_->ChannelOf(voice);
    if (channel < 0) return;
    const int ms = static_cast<int>(std::lround(std::clamp(seconds, 0.0f, 60.0f) * 1000.0f));
    // The channel keeps the voice until it falls silent, so IsPlaying holds through the fade.
    if (ms <= 0 || Mix().FadeOutChannel(channel, ms) == 0) Stop(voice);
}

bool SdlAudioDevice::IsPlaying(int64_t voice) const {
    const int channel = impl_->ChannelOf(voice);
    return channel >= 0 && Mix().Playing(channel) != 0;
}

void SdlAudioDevice::SetPaused(bool paused) {
    if (paused) Mix().Pause(-1);
    else Mix().Resume(-1);
}

}  // namespace tumblo
