#include "engine/backends/web/WebAudioDevice.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>

#include "platform/Audio.h"

namespace tumblo {
namespace {

// The context, its buffers and voices live on Module.tumbloAudio, where the page's touch
// handler calls wake(). The context is made on the first touch (or the first loop), not
// before the first frame: browsers keep it suspended until a gesture anyway, and making
// one costs a first frame tens of milliseconds. Buffers need no context.
//
// A one-shot asked for while the context is not running is dropped, so that nothing
// bursts out at the first touch, except in the 2 s after the first touch: a context
// resuming then (Firefox takes a while) plays what the touch asked for once it runs, if
// it runs within 2 s of the asking.
EM_JS(int, tumblo_audio_open, (), {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    var audio = {context: null, buffers: new Map(), voices: new Map(), next: 1, pending: [], paused: false,
                 firstTouch: undefined, grace: 2000};
    audio.make = function() {
        if (audio.context) return audio.context;
        try {
            audio.context = new Context();
        } catch (e) {
            return null;
        }
        audio.context.onstatechange = function() {
            if (audio.context.state !== "running") return;
            var now = performance.now();
            var due = audio.pending.filter(function(p) { return now - p.at <= audio.grace; });
            audio.pending = [];
            due.forEach(function(p) { audio.start(p.buffer, p.volume, false, audio.next++, p.pitch); });
        };
        // A loop asked for before there was a context starts with it.
        audio.voices.forEach(function(v, voice) { if (!v.source) audio.start(v.buffer, v.volume, true, voice, v.pitch); });
        if (audio.paused) audio.context.suspend();
        return audio.context;
    };
    // The page's touch, click or key: a context in any state but running (suspended, or
    // iOS's "interrupted" after a call) is resumed.
    audio.wake = function() {
        if (audio.firstTouch === undefined) audio.firstTouch = performance.now();
        var context = audio.make();
        if (context && context.state !== "running" && !audio.paused) {
            context.resume().catch(function() {});
        }
    };
    // A voice keeps its gain, so that it can fade; a pitch is its playback rate.
    audio.start = function(buffer, volume, loop, voice, pitch) {
        var context = audio.context;
        var source = context.createBufferSource();
        source.buffer = buffer;
        source.loop = loop;
        source.playbackRate.value = pitch;
        var gain = context.createGain();
        gain.gain.value = volume;
        source.connect(gain).connect(context.destination);
        source.onended = function() { audio.voices.delete(voice); };
        audio.voices.set(voice, {source: source, gain: gain, buffer: buffer, volume: volume, pitch: pitch});
        source.start();
    };
    Module.tumbloAudio = audio;
    return 1;
});

EM_JS(void, tumblo_audio_close, (), {
    var audio = Module.tumbloAudio;
    if (!audio) return;
    audio.voices.forEach(function(v) { try { if (v.source) v.source.stop(); } catch (e) {} });
    if (audio.context) audio.context.close();
    Module.tumbloAudio = undefined;
});

EM_JS(int, tumblo_audio_upload, (int id, const int16_t* samples, int count, int channels, int rate), {
    var audio = Module.tumbloAudio;
    var frames = Math.floor(count / channels);
    if (frames <= 0) return 0;
    try {
        var buffer;
        try {
            buffer = new AudioBuffer({numberOfChannels: channels, length: frames, sampleRate: rate});
        } catch (e) {
            buffer = audio.make().createBuffer(channels, frames, rate);  // a browser without the constructor
        }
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

// The voice id, or 0 when nothing starts.
EM_JS(int, tumblo_audio_play, (int id, double volume, int loop, double pitch), {
    var audio = Module.tumbloAudio;
    var buffer = audio.buffers.get(id);
    if (!buffer) return 0;
    if (loop) {
        var voice = audio.next++;
        audio.voices.set(voice, {source: null, buffer: buffer, volume: volume, pitch: pitch});
        if (audio.make()) audio.start(buffer, volume, true, voice, pitch);
        return voice;
    }
    if (!audio.context || audio.context.state !== "running") {
        var now = performance.now();
        if (audio.firstTouch !== undefined && now - audio.firstTouch <= audio.grace) {
            audio.pending.push({buffer: buffer, volume: volume, pitch: pitch, at: now});
        }
        return 0;
    }
    var shot = audio.next++;
    audio.start(buffer, volume, false, shot, pitch);
    return shot;
});

EM_JS(void, tumblo_audio_stop, (int voice), {
    var audio = Module.tumbloAudio;
    var v = audio.voices.get(voice);
    if (!v) return;
    audio.voices.delete(voice);
    try { if (v.source) v.source.stop(); } catch (e) {}
});

// The gain falls along a ramp to nothing and the source stops at its end; the voice plays
// until then. A loop still waiting for its context simply goes.
EM_JS(void, tumblo_audio_fade, (int voice, double seconds), {
    var audio = Module.tumbloAudio;
    var v = audio.voices.get(voice);
    if (!v) return;
    if (!v.source) {
        audio.voices.delete(voice);
        return;
    }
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
    var audio = Module.tumbloAudio;
    audio.paused = !!paused;
    if (!audio.context) return;
    if (paused) audio.context.suspend();
    else audio.context.resume().catch(function() {});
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
    // Checked before the upload, which divides by the channel count. A clip outside these limits
    // gets buffer 0, and Play then starts nothing.
    if (clip.samples.empty() || clip.channels < 1 || clip.channels > 8 || clip.sampleRate < 3000 ||
        clip.sampleRate > 384000) {
        return 0;
    }
    const int id = nextBuffer_++;
    if (!tumblo_audio_upload(id, clip.samples.data(), static_cast<int>(clip.samples.size()), clip.channels,
                             clip.sampleRate)) {
        // A failed upload is not remembered, so the next Play of the clip tries again under a new
        // id.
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
