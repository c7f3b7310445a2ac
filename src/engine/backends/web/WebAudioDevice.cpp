#include "engine/backends/web/WebAudioDevice.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>

#include "platform/Audio.h"

namespace tumblo {
namespace {

// The context and its buffers and voices live on Module.tumbloAudio, where the page's
// first-touch handler finds the context to resume it.
EM_JS(int, tumblo_audio_open, (), {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    try {
        Module.tumbloAudio = {context: new Context(), buffers: new Map(), voices: new Map(), next: 1};
        return 1;
    } catch (e) {
        return 0;
    }
});

EM_JS(void, tumblo_audio_close, (), {
    var audio = Module.tumbloAudio;
    if (!audio) return;
    audio.voices.forEach(function(v) { try { v.source.stop(); } catch (e) {} });
    audio.context.close();
    Module.tumbloAudio = undefined;
});

EM_JS(int, tumblo_audio_upload, (int id, const int16_t* samples, int count, int channels, int rate), {
    var audio = Module.tumbloAudio;
    var frames = Math.floor(count / channels);
    if (frames <= 0) return 0;
    try {
        var buffer = audio.context.createBuffer(channels, frames, rate);
        var base = samples >> 1;
        for (var c = 0; c < channels; ++c) {
            var data = buffer.getChannelData(c);
            for (var i = 0; i < frames; ++i) data[i] = HEAP16[base + i * channels + c] / 32768;
        }
        audio.buffers.set(id, buffer);
        return 1;
    } catch (e) {
        return 0;
    }
});

// The voice id, or 0 when nothing starts. A voice keeps its gain, so that it can fade.
EM_JS(int, tumblo_audio_play, (int id, double volume, int loop, double pitch), {
    var audio = Module.tumbloAudio;
    var buffer = audio.buffers.get(id);
    if (!buffer || (!loop && audio.context.state !== "running")) return 0;
    var source = audio.context.createBufferSource();
    source.buffer = buffer;
    source.loop = !!loop;
    source.playbackRate.value = pitch;
    var gain = audio.context.createGain();
    gain.gain.value = volume;
    source.connect(gain).connect(audio.context.destination);
    var voice = audio.next++;
    source.onended = function() { audio.voices.delete(voice); };
    audio.voices.set(voice, {source: source, gain: gain});
    source.start();
    return voice;
});

EM_JS(void, tumblo_audio_stop, (int voice), {
    var audio = Module.tumbloAudio;
    var v = audio.voices.get(voice);
    if (!v) return;
    audio.voices.delete(voice);
    try { v.source.stop(); } catch (e) {}
});

// The gain falls along a ramp to nothing and the source stops at its end; the voice plays
// until then.
EM_JS(void, tumblo_audio_fade, (int voice, double seconds), {
    var audio = Module.tumbloAudio;
    var v = audio.voices.get(voice);
    if (!v) return;
    var now = audio.context.currentTime;
    try {
        v.gain.gain.cancelScheduledValues(now);
        v.gain.gain.setValueAtTime(v.gain.gain.value, now);
        v.gain.gain.linearRampToValueAtTime(0, now + seconds);
        v.source.loop = false;
        v.source.stop(now + seconds);
    } catch (e) {
        audio.voices.delete(voice);
        try { v.source.stop(); } catch (e2) {}
    }
});

EM_JS(int, tumblo_audio_playing, (int voice), { return Module.tumbloAudio.voices.has(voice) ? 1 : 0; });

EM_JS(void, tumblo_audio_pause, (int paused), {
    var context = Module.tumbloAudio.context;
    if (paused) context.suspend();
    else context.resume();
});

}  // namespace

std::unique_ptr<WebAudioDevice> WebAudioDevice::Open() {
    if (!tumblo_audio_open()) return nullptr;
    return std::unique_ptr<WebAudioDevice>(new WebAudioDevice());
}

WebAudioDevice::~WebAudioDevice() { tumblo_audio_close(); }

int WebAudioDevice::BufferOf(const AudioClip& clip) {
    const ClipKey key{&clip, clip.samples.data(), clip.samples.size()};
    if (auto it = buffers_.find(key); it != buffers_.end()) return it->second;
    if (clip.samples.empty() || clip.channels < 1 || clip.channels > 8 || clip.sampleRate < 3000 ||
        clip.sampleRate > 384000) {
        return 0;
    }
    const int id = nextBuffer_++;
    if (!tumblo_audio_upload(id, clip.samples.data(), static_cast<int>(clip.samples.size()), clip.channels,
                             clip.sampleRate)) {
        return 0;
    }
    // Forget the buffers of a clip whose samples were replaced.
    std::erase_if(buffers_, [&](const auto& entry) { return std::get<0>(entry.first) == &clip; });
    buffers_.emplace(key, id);
    return id;
}

int64_t WebAudioDevice::Play(const AudioClip& clip, float volume, bool loop, float pitch) {
    const int buffer = BufferOf(clip);
    if (buffer == 0) return 0;
    if (!std::isfinite(volume)) volume = 0.0f;
    return tumblo_audio_play(buffer, std::clamp(volume, 0.0f, 1.0f), loop ? 1 : 0, pitch);
}

void WebAudioDevice::Stop(int64_t voice) {
    if (voice > 0) tumblo_audio_stop(static_cast<int>(voice));
}

void WebAudioDevice::FadeOut(int64_t voice, float seconds) {
    if (voice > 0) tumblo_audio_fade(static_cast<int>(voice), seconds);
}

bool WebAudioDevice::IsPlaying(int64_t voice) const { return voice > 0 && tumblo_audio_playing(static_cast<int>(voice)); }

void WebAudioDevice::SetPaused(bool paused) { tumblo_audio_pause(paused ? 1 : 0); }

}  // namespace tumblo
