// Audio clips read from WAV files, and what an audio source plays and records.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "support/QuietEngine.h"
#include "support/TempDir.h"
#include "engine/EngineModules.h"
#include "engine/backends/AudioDevice.h"
#include "engine/services/WavReader.h"
#include "platform/Audio.h"
#include "platform/GameObject.h"
#include "platform/Resources.h"
#include "platform/Time.h"

namespace tumblo::test {
namespace {

// Low byte first, as RIFF stores its numbers, so the test files come out alike whatever the host's
// byte order: 0x5622 is written as 0x22 then 0x56.
void Put16(std::string& s, uint16_t v) {
    s += static_cast<char>(v & 0xff);
    s += static_cast<char>(v >> 8);
}
// The low half goes first for the same reason, which makes the four bytes run from least to most
// significant.
void Put32(std::string& s, uint32_t v) {
    Put16(s, static_cast<uint16_t>(v & 0xffff));
    Put16(s, static_cast<uint16_t>(v >> 16));
}

// A WAV file; `declared` overrides the data chunk's size field (a truncated file).
std::string Wav(uint16_t channels, uint16_t bits, uint32_t rate, const std::string& data, int64_t declared = -1) {
    std::string fmt;
    // Format 1 is plain PCM. The two derived fields below follow from the arguments: 16-bit stereo
    // at 22050 Hz gives 88200 bytes a second and 4 bytes a frame.
    Put16(fmt, 1);
    Put16(fmt, channels);
    Put32(fmt, rate);
    Put32(fmt, rate * channels * bits / 8);
    Put16(fmt, static_cast<uint16_t>(channels * bits / 8));
    Put16(fmt, bits);
    std::string body = "WAVE";
    body += "fmt ";
    Put32(body, static_cast<uint32_t>(fmt.size()));
    body += fmt;
    body += "LIST";  // a chunk the reader skips (odd size, padded)
    // The chunk declares 3 bytes but takes up 4, since RIFF pads odd chunks to an even offset. A
    // reader that forgot the pad byte would look for the data chunk one byte early and miss it.
    // The explicit length in the next line keeps that final zero, which a plain literal would
    // lose.
    Put32(body, 3);
    body += std::string("abc\0", 4);
    body += "data";
    // Only this field lies when `declared` is given; the RIFF size below still counts the bytes
    // really present. Any negative value means the true size.
    Put32(body, declared >= 0 ? static_cast<uint32_t>(declared) : static_cast<uint32_t>(data.size()));
    body += data;
    std::string file = "RIFF";
    Put32(file, static_cast<uint32_t>(body.size()));
    return file + body;
}

// An IMA ADPCM file (format 0x11) of whole blocks; `perBlock` 0 writes the samples a
// block holds, and a fact chunk is written when `frames` >= 0.
std::string ImaWav(uint16_t channels, uint16_t blockAlign, const std::string& data, int64_t frames = -1,
                   uint16_t bits = 4, uint16_t perBlock = 0) {
    std::string fmt;
    Put16(fmt, 0x11);
    Put16(fmt, channels);
    Put32(fmt, 22050);
    Put32(fmt, 22050u * blockAlign / 8);
    Put16(fmt, blockAlign);
    Put16(fmt, bits);
    // The extension is 2 bytes long and holds just the samples per block, so this format chunk is
    // 20 bytes against PCM's 16.
    Put16(fmt, 2);
    // Each channel spends 4 bytes on a header that carries one sample, and the remaining bytes
    // hold two 4-bit codes each. Mono blocks of 8 give 1 + 4 * 2 = 9 samples; stereo blocks of 16
    // give 1 + 8 * 2 / 2 = 9 for each channel.
    Put16(fmt, perBlock ? perBlock : static_cast<uint16_t>(1 + (blockAlign - 4 * channels) * 2 / channels));
    std::string body = "WAVEfmt ";
    Put32(body, static_cast<uint32_t>(fmt.size()));
    body += fmt;
    // The fact chunk holds the true frame count, which the block count alone cannot tell when the
    // last block is padded.
    if (frames >= 0) {
        body += "fact";
        Put32(body, 4);
        Put32(body, static_cast<uint32_t>(frames));
    }
    body += "data";
    Put32(body, static_cast<uint32_t>(data.size()));
    body += data;
    std::string file = "RIFF";
    Put32(file, static_cast<uint32_t>(body.size()));
    return file + body;
}

// A block header: the channel's first sample and step index.
std::string ImaHeader(int16_t first, uint8_t index) {
    // Always 4 bytes, the last one reserved and zero. The cast keeps the two's complement bits, so
    // -5 is stored as 0xFB 0xFF. The index is not checked here, which lets a test write one that
    // is out of range.
    std::string h;
    Put16(h, static_cast<uint16_t>(first));
    h += static_cast<char>(index);
    h += '\0';
    return h;
}

std::string Samples16(std::initializer_list<int16_t> values) {
    std::string s;
    for (int16_t v : values) Put16(s, static_cast<uint16_t>(v));
    return s;
}

void WriteFile(const std::string& path, const std::string& bytes) {
    // The stream is a temporary, so it is flushed and closed before the next statement reads the
    // file. Binary mode keeps a sample byte that equals a newline from being translated on some
    // platforms.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

TEST(EngineAudioClipTest, AFolderOfWavFilesLoadsInNameOrder) {
    TempDir dir;
    std::filesystem::create_directories(dir / "Music");
    // The later name is written first, so the order checked below cannot come from the order of
    // creation.
    WriteFile(dir / "Music/Click_1.wav", Wav(2, 16, 22050, Samples16({1, -1, 32767, -32768})));
    // 8-bit WAV samples are unsigned with silence at 0x80. Decoding takes 128 away and scales by
    // 256: 0x80 becomes 0, 0xff becomes 32512 and 0x00 becomes -32768.
    WriteFile(dir / "Music/Click.wav", Wav(1, 8, 8000, std::string("\x80\xff\x00", 3)));
    WriteFile(dir / "Music/readme.txt", "not a clip");
    Resources::SetRoot(dir.path());

    const std::vector<AudioClip*> clips = Resources::LoadAllAudioClips("Music");
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_EQ(clips[0]->name, "Click");
    EXPECT_EQ(clips[0]->channels, 1);
    EXPECT_EQ(clips[0]->sampleRate, 8000);
    EXPECT_EQ(clips[0]->samples, (std::vector<int16_t>{0, 127 * 256, -128 * 256}));
    EXPECT_EQ(clips[1]->name, "Click_1");
    EXPECT_EQ(clips[1]->channels, 2);
    EXPECT_EQ(clips[1]->samples, (std::vector<int16_t>{1, -1, 32767, -32768}));
    // Four interleaved stereo samples are two frames, and the length counts frames.
    EXPECT_FLOAT_EQ(clips[1]->length(), 2.0f / 22050.0f);
    // The vectors hold pointers, so equality means the very same clip objects came back, not equal
    // copies.
    EXPECT_EQ(Resources::LoadAllAudioClips("Music"), clips) << "the same clips for the whole run";
}

TEST(EngineAudioClipTest, BadFilesAreErrorsNamingTheFileAndTheReason) {
    struct Case {
        std::string bytes;
        const char* reason;
    };
    // Each file has one defect, so the reason can be matched. The first promises 600 data bytes
    // and has 6; the second is cut 10 bytes into its 16-byte format chunk. The 24-bit and
    // 6-channel files hold whole frames, which leaves the format as the only complaint, while 3
    // bytes of 16-bit mono end in half a sample.
    const Case cases[] = {
        {Wav(1, 16, 44100, Samples16({1, 2, 3}), 600), "truncated"},
        {Wav(1, 16, 44100, Samples16({1, 2, 3})).substr(0, 30), "truncated"},
        {Wav(1, 24, 44100, std::string(6, '\0')), "24-bit"},
        {Wav(6, 16, 44100, std::string(12, '\0')), "6 channels"},
        {Wav(1, 16, 44100, std::string(3, '\0')), "whole number"},
        {std::string("RIFF\x04\0\0\0WAVE", 12), "no format chunk"},
        {"ID3 this is an mp3", "not a RIFF/WAVE"},
    };
    for (const Case& c : cases) {
        try {
            DecodeWav("Music/Broken.wav", c.bytes);
            ADD_FAILURE() << "accepted a file that should fail with " << c.reason;
        } catch (const ResourceError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("Music/Broken.wav"), std::string::npos) << message;
            EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        }
    }

    TempDir dir;
    std::filesystem::create_directories(dir / "Music");
    // The same error has to come out through the folder loader: one broken clip fails the whole
    // load instead of being left out, and a missing folder is an error too, not an empty list.
    WriteFile(dir / "Music/Short.wav", cases[0].bytes);
    Resources::SetRoot(dir.path());
    EXPECT_THROW(Resources::LoadAllAudioClips("Music"), ResourceError);
    EXPECT_THROW(Resources::LoadAllAudioClips("NoSuchFolder"), ResourceError);
}

// The game ships its clips as IMA ADPCM: codes worked out by hand (steps 7, 9, 11, 13, 12,
// 25, 55 and 50 at indices 0, 2, 4, 6, 5, 13, 21 and 20), each block starting afresh from
// its header, a fact chunk cutting the padded last block, samples held at the 16-bit
// limits, and stereo's four-byte runs of each channel.
TEST(EngineAudioClipTest, ImaAdpcmDecodesBlockByBlock) {
    // Codes are read low nibble first, so the bytes give 4, 4, C, 0, 7, F, 0, 0. A code adds
    // step/8, plus step, step/2 and step/4 for its bits 4, 2 and 1, each rounded down; bit 8 makes
    // it negative. From 1000, code 4 at step 7 adds 0 + 7 for 1007, then at step 9 adds 1 + 9 for
    // 1017, and C at step 11 takes 1 + 11 for 1005.
    const std::string mono = ImaHeader(1000, 0) + std::string("\x44\x0C\xF7\x00", 4) + ImaHeader(-5, 0) + std::string(4, '\0');
    // Two blocks hold 18 samples, and the fact count of 12 keeps the first block's 9 and 3 of the
    // second. Those stay at -5 because code 0 at step 7 adds 7/8, which rounds to 0.
    AudioClip clip = DecodeWav("Music/Tick.wav", ImaWav(1, 8, mono, 12));
    EXPECT_EQ(clip.name, "Tick");
    EXPECT_EQ(clip.channels, 1);
    EXPECT_EQ(clip.sampleRate, 22050);
    EXPECT_EQ(clip.samples, (std::vector<int16_t>{1000, 1007, 1017, 1005, 1006, 1028, 982, 988, 994, -5, -5, -5}));
    EXPECT_EQ(DecodeWav("Music/Tick.wav", ImaWav(1, 8, mono)).samples.size(), 18u) << "no fact: every sample held";

    // Index 88 is the largest step, 32767, so a first code of 7 or F moves the sample by 61436 and
    // passes the 16-bit limit from either start. The codes after it, 0 on the left and 8 on the
    // right, keep pushing the same way, so the samples must stay at the limit and not wrap.
    const std::string stereo = ImaHeader(32760, 88) + ImaHeader(-32000, 88) + std::string("\x07\0\0\0", 4) +
                               "\x8F\x88\x88\x88";
    clip = DecodeWav("Music/Wide.wav", ImaWav(2, 16, stereo, 9));
    ASSERT_EQ(clip.samples.size(), 18u);
    EXPECT_EQ(clip.samples[0], 32760);
    EXPECT_EQ(clip.samples[1], -32000);
    // Frame 0 comes straight from the headers, so the loop starts at the second frame; even
    // positions are left, odd ones right.
    for (size_t i = 2; i < 18; i += 2) {
        EXPECT_EQ(clip.samples[i], 32767) << i;
        EXPECT_EQ(clip.samples[i + 1], -32768) << i;
    }

    // The sizes are picked to fall just outside the rules. A mono block of 4 is all header with no
    // codes; a stereo block of 12 leaves 4 bytes after its headers, too few for a four-byte run of
    // each channel; and 1017 samples per block contradicts the 9 that 8 bytes hold. The last two
    // end in part of a block after whole ones.
    const struct {
        std::string bytes;
        const char* reason;
    } bad[] = {
        {ImaWav(1, 8, ImaHeader(0, 89) + std::string(4, '\0')), "step index above 88"},
        {ImaWav(1, 8, mono, -1, 3), "3-bit IMA ADPCM"},
        {ImaWav(1, 4, ImaHeader(0, 0)), "block size 4"},
        {ImaWav(2, 12, std::string(12, '\0')), "block size 12"},
        {ImaWav(1, 8, mono, -1, 4, 1017), "samples per block"},
        {ImaWav(1, 8, mono + std::string(2, '\0')), "a piece of a block (2 bytes)"},
        {ImaWav(2, 16, stereo + std::string(12, '\0')), "a piece of a block (12 bytes)"},
    };
    for (const auto& c : bad) {
        try {
            DecodeWav("Music/Broken.wav", c.bytes);
            ADD_FAILURE() << "accepted a file that should fail with " << c.reason;
        } catch (const ResourceError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("Music/Broken.wav"), std::string::npos) << e.what();
        }
    }
}

// Remembers what it was asked to play.
class RecordingDevice : public AudioDevice {
public:
    // The defaulted members let Play fill in just the first four. The clip's name is copied, so a
    // record does not depend on the clip staying alive.
    struct Voice {
        std::string clip;
        float volume;
        bool loop;
        float pitch;
        bool playing = true;
        float fade = -1.0f;  // seconds of the fade asked for, -1: none
    };
    std::vector<Voice> voices;
    int64_t Play(const AudioClip& clip, float volume, bool loop, float pitch) override {
        voices.push_back({clip.name, volume, loop, pitch});
        // A voice's id is its position plus one, which leaves 0 free to mean no voice. Records are
        // never removed, so ids stay valid; an unknown id, 0 included, throws from `at` in the
        // methods below and fails the test.
        return static_cast<int64_t>(voices.size());
    }
    void Stop(int64_t voice) override { voices.at(static_cast<size_t>(voice - 1)).playing = false; }
    // Only the request is noted and the voice goes on playing, since this device has no clock to
    // end it by.
    void FadeOut(int64_t voice, float seconds) override { voices.at(static_cast<size_t>(voice - 1)).fade = seconds; }
    bool IsPlaying(int64_t voice) const override { return voices.at(static_cast<size_t>(voice - 1)).playing; }
};

TEST(EngineAudioSourceTest, OnlyAnEnabledSourceWithAClipPlaysAndRecords) {
    RecordingDevice device;
    engine::AudioBind(&device);
    AudioClip click;
    click.name = "Click";
    AudioClip music;
    music.name = "Theme";

    GameObject* carrier = GameObject::Create("MusicControll");
    auto* source = carrier->AddComponent<AudioSource>();
    source->volume = 0.5f;
    // The source's volume and the one-shot's own multiply: 0.5 * 0.5 reaches the device as 0.25.
    // The null clip and the disabled source that follow must leave neither a voice nor a record.
    source->PlayOneShot(&click, 0.5f);
    source->PlayOneShot(nullptr);
    source->SetEnabled(false);
    source->PlayOneShot(&click);
    EXPECT_EQ(engine::AudioTakePlayed(), std::vector<std::string>{"Click"});
    EXPECT_TRUE(engine::AudioTakePlayed().empty()) << "taking the record clears it";
    ASSERT_EQ(device.voices.size(), 1u);
    EXPECT_FLOAT_EQ(device.voices[0].volume, 0.25f);
    EXPECT_FALSE(device.voices[0].loop);

    source->SetEnabled(true);
    source->clip = &music;
    source->loop = true;
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_TRUE(device.voices.back().loop);
    EXPECT_EQ(source->clip, &music) << "a one-shot leaves the assigned clip alone";
    source->PlayOneShot(&click);
    EXPECT_EQ(source->clip, &music);
    source->SetEnabled(false);  // disabling stops what it plays
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(engine::AudioTakePlayed(), std::vector<std::string>{"Click"}) << "Play is not a one-shot";
    // The bound device is a local of this test, so it is unbound before it goes away.
    engine::AudioBind(nullptr);
}

// A one-shot's pitch and its early end reach the device; the pitch is kept sane first.
TEST(EngineAudioSourceTest, OneShotsCarryTheirPitchAndCanBeCutShort) {
    RecordingDevice device;
    engine::AudioBind(&device);
    AudioClip tick;
    tick.name = "Tick";
    GameObject* carrier = GameObject::Create("MusicControll");
    auto* source = carrier->AddComponent<AudioSource>();

    const int64_t voice = source->PlayOneShot(&tick, 1.0f, 1.5f);
    ASSERT_EQ(voice, 1);
    EXPECT_FLOAT_EQ(device.voices[0].pitch, 1.5f);
    EXPECT_TRUE(source->isPlaying(voice));
    source->PlayOneShot(&tick, 1.0f, 100.0f);
    source->PlayOneShot(&tick, 1.0f, 0.0f);
    // NaN compares false with both limits, so clamping alone would not catch it; it falls back to
    // the normal pitch of 1.
    source->PlayOneShot(&tick, 1.0f, std::nanf(""));
    EXPECT_FLOAT_EQ(device.voices[1].pitch, AudioDevice::kMaxPitch);
    EXPECT_FLOAT_EQ(device.voices[2].pitch, AudioDevice::kMinPitch);
    EXPECT_FLOAT_EQ(device.voices[3].pitch, 1.0f);

    source->StopOneShot(voice, 0.06f);
    EXPECT_FLOAT_EQ(device.voices[0].fade, 0.06f);
    EXPECT_TRUE(device.voices[0].playing) << "a fade is the device's to run";
    // With no fade time given the voice stops at once. Id 2 is the second one-shot, at position 1
    // in the record.
    source->StopOneShot(2);
    EXPECT_FALSE(device.voices[1].playing);
    // Id 0 must be dropped before it reaches the device, where this recorder would throw. It is
    // also what a disabled source returns below, so a caller can pass on the result of a one-shot
    // that never played.
    source->StopOneShot(0, 1.0f);  // no voice: nothing to do
    source->SetEnabled(false);
    EXPECT_EQ(source->PlayOneShot(&tick), 0);
    engine::AudioBind(nullptr);
}

// The null device on the engine's simulated clock: a pitch shortens or lengthens a voice,
// a fade ends it early, and a fading loop ends too.
TEST(EngineAudioSourceTest, TheNullDeviceTimesPitchedAndFadedVoices) {
    Engine engine{QuietEngine()};
    Application::SetTargetFrameRate(50);  // 0.02 s a frame
    auto device = engine::MakeNullAudioDevice();
    AudioClip clip;
    clip.name = "Slide";
    clip.sampleRate = 22050;
    // 11025 samples at 22050 Hz last 0.5 s; dividing by the pitch gives 0.25 s at 2 and 1 s at
    // 0.5.
    clip.samples.assign(22050 / 2, 0);  // 0.5 s
    const int64_t plain = device->Play(clip, 1.0f, false, 1.0f);
    const int64_t high = device->Play(clip, 1.0f, false, 2.0f);
    const int64_t low = device->Play(clip, 1.0f, false, 0.5f);
    const int64_t cut = device->Play(clip, 1.0f, false, 1.0f);
    const int64_t loop = device->Play(clip, 1.0f, true, 1.0f);
    engine.StepFrames(5);  // 0.1 s
    // Fades count from the moment they are asked for, here 0.1 s: `cut` is due to end at 0.2 s,
    // well short of its own 0.5 s, and `loop` at 0.3 s.
    device->FadeOut(cut, 0.1f);
    device->FadeOut(loop, 0.2f);
    // An id that was never handed out is ignored by this device.
    device->FadeOut(12345, 1.0f);
    engine.StepFrames(5);  // 0.2 s
    EXPECT_FALSE(device->IsPlaying(cut));
    EXPECT_TRUE(device->IsPlaying(loop));
    engine.StepFrames(5);  // 0.3 s
    EXPECT_FALSE(device->IsPlaying(high)) << "0.25 s an octave up";
    EXPECT_FALSE(device->IsPlaying(loop));
    EXPECT_TRUE(device->IsPlaying(plain));
    engine.StepFrames(15);  // 0.6 s
    EXPECT_FALSE(device->IsPlaying(plain));
    EXPECT_TRUE(device->IsPlaying(low)) << "a second an octave down";
    engine.StepFrames(25);  // 1.1 s
    EXPECT_FALSE(device->IsPlaying(low));
}

TEST(EngineAudioSourceTest, TheNullDeviceHandsOutVoices) {
    auto device = engine::MakeNullAudioDevice();
    AudioClip clip;
    clip.name = "Loop";
    clip.samples.assign(44100, 0);
    // Looping voices do not run out by themselves, so when `a` goes quiet it can only be Stop's
    // doing, and `b` shows that other voices of the same clip are left playing.
    const int64_t a = device->Play(clip, 1.0f, true, 1.0f);
    const int64_t b = device->Play(clip, 1.0f, true, 1.0f);
    EXPECT_GT(a, 0);
    EXPECT_NE(a, b);
    EXPECT_TRUE(device->IsPlaying(a));
    device->Stop(a);
    EXPECT_FALSE(device->IsPlaying(a));
    EXPECT_TRUE(device->IsPlaying(b));
}

}  // namespace
}  // namespace tumblo::test
