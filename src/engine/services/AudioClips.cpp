// Audio clips by folder: every .wav file of assets/<folder>, read by our own RIFF/WAVE
// reader (PCM of 8 or 16 bits, or IMA ADPCM; mono or stereo), the only formats our clips
// come in. The game's own clips are IMA ADPCM: a quarter of the bytes of 16-bit PCM, which
// the browser has to download before the first frame.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "engine/services/WavReader.h"
#include "platform/Audio.h"
#include "platform/Resources.h"

namespace tumblo {
namespace {

// Assembles the value from bytes, low byte first, so neither the host's byte order nor the
// alignment of p matters: 0x44 0xAC gives 0xAC44, which is 44100. The caller checks that two bytes
// are there.
uint16_t U16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const unsigned char* p) {
    // Each byte is widened before the shift; a plain byte of 128 or more shifted by 24 would
    // overflow a signed int.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

[[noreturn]] void Bad(const std::string& file, const std::string& reason) {
    throw ResourceError("cannot load audio clip " + file + ": " + reason);
}

bool IsWav(const std::filesystem::path& p) {
    std::string ext = p.extension().string();
    // The extension is lowered first, so "Hit.WAV" counts too. Taking unsigned char matters
    // because tolower is undefined for negative values.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".wav";
}

// Clips live for the run: loading a folder again hands out the same clips.
std::map<std::string, std::unique_ptr<AudioClip>>& Cache() {
    // The map owns the clips through unique_ptr, so the raw pointers handed out stay valid as more
    // entries are added.
    static std::map<std::string, std::unique_ptr<AudioClip>> cache;
    return cache;
}

// IMA ADPCM (WAVE format 0x11): blocks of `blockAlign` bytes, each starting with every
// channel's first sample and step index (4 bytes a channel), then 4-bit codes, low nibble
// first; stereo interleaves 4 bytes (8 codes) of each channel in turn.
constexpr int kImaSteps[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
constexpr int kImaIndexStep[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

struct ImaChannel {
    int predictor = 0;
    int index = 0;
    int16_t Next(int code) {
        const int step = kImaSteps[index];
        int diff = step >> 3;
        if (code & 4) diff += step;
        if (code & 2) diff += step >> 1;
        if (code & 1) diff += step >> 2;
        predictor = std::clamp(code & 8 ? predictor - diff : predictor + diff, -32768, 32767);
        index = std::clamp(index + kImaIndexStep[code & 15], 0, 88);
        return static_cast<int16_t>(predictor);
    }
};

// Samples per channel of a block of `bytes` bytes (the last block may be short).
size_t ImaBlockSamples(size_t bytes, int channels) {
    const size_t header = 4u * static_cast<size_t>(channels);
    return bytes <= header ? 0 : 1 + (bytes - header) * 2 / static_cast<size_t>(channels);
}

std::vector<int16_t> DecodeIma(const std::string& file, const unsigned char* p, size_t size, int channels,
                               size_t blockAlign, size_t frames) {
    // Whole blocks are sound (their size was checked with the format); a short last one
    // must still hold its header and whole stereo runs.
    const size_t tail = size % blockAlign;
    if (tail != 0 && (ImaBlockSamples(tail, channels) == 0 || (channels == 2 && (tail - 8) % 8 != 0))) {
        Bad(file, "IMA ADPCM data ends in a piece of a block (" + std::to_string(tail) + " bytes)");
    }
    // Every sample the blocks hold, or fewer where a fact chunk says the last block is padded.
    const size_t held = (size / blockAlign) * ImaBlockSamples(blockAlign, channels) +
                        ImaBlockSamples(size % blockAlign, channels);
    const size_t wanted = std::min(frames, held) * static_cast<size_t>(channels);
    std::vector<int16_t> out;
    out.reserve(wanted);
    for (size_t start = 0, block = 0; start < size && out.size() < wanted; start += blockAlign, ++block) {
        const size_t bytes = std::min(blockAlign, size - start);
        const unsigned char* b = p + start;
        const size_t count = ImaBlockSamples(bytes, channels);
        std::vector<ImaChannel> state(static_cast<size_t>(channels));
        std::vector<std::vector<int16_t>> decoded(static_cast<size_t>(channels));
        for (int c = 0; c < channels; ++c) {
            const unsigned char* h = b + 4 * c;
            state[c].predictor = static_cast<int16_t>(U16(h));
            state[c].index = h[2];
            if (state[c].index > 88) Bad(file, "IMA ADPCM block " + std::to_string(block) + " has a step index above 88");
            decoded[c].push_back(static_cast<int16_t>(state[c].predictor));
        }
        // Mono: every byte two codes. Stereo: 4 bytes of the left channel, 4 of the right.
        const size_t run = channels == 1 ? 1 : 4;
        for (size_t i = 4u * channels; i < bytes; ++i) {
            const int c = channels == 1 ? 0 : static_cast<int>(((i - 8) / run) % 2);
            decoded[c].push_back(state[c].Next(b[i] & 15));
            decoded[c].push_back(state[c].Next(b[i] >> 4));
        }
        for (size_t k = 0; k < count; ++k) {
            for (int c = 0; c < channels; ++c) out.push_back(decoded[c][k]);
        }
    }
    out.resize(std::min(out.size(), wanted));
    return out;
}

}  // namespace

AudioClip DecodeWav(const std::string& file, const std::string& bytes) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) {
        Bad(file, "not a RIFF/WAVE file");
    }

    bool haveFormat = false;
    uint16_t format = 0, channels = 0, bits = 0, blockAlign = 0;
    uint32_t rate = 0;
    size_t factFrames = SIZE_MAX;  // samples a channel, from a "fact" chunk
    size_t pos = 12;
    while (pos + 8 <= size) {
        const unsigned char* chunk = data + pos;
        const uint32_t chunkSize = U32(chunk + 4);
        const size_t body = pos + 8;
        const size_t available = size - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (chunkSize < 16 || available < 16) Bad(file, "format chunk is truncated");
            format = U16(data + body);
            channels = U16(data + body + 2);
            rate = U32(data + body + 4);
            blockAlign = U16(data + body + 12);
            bits = U16(data + body + 14);
            // WAVE_FORMAT_EXTENSIBLE carries the real format in its sub-format GUID.
            if (format == 0xFFFE && chunkSize >= 40 && available >= 40) format = U16(data + body + 24);
            if (format != 1 && format != 0x11) Bad(file, "format " + std::to_string(format) + " is neither PCM nor IMA ADPCM");
            if (channels != 1 && channels != 2) Bad(file, std::to_string(channels) + " channels (mono or stereo only)");
            if (rate == 0) Bad(file, "sample rate 0");
            if (format == 1) {
                if (bits != 8 && bits != 16) Bad(file, std::to_string(bits) + "-bit samples (8 or 16 only)");
                if (blockAlign != channels * bits / 8) Bad(file, "block size does not match channels and sample size");
            } else {
                if (bits != 4) Bad(file, std::to_string(bits) + "-bit IMA ADPCM (4 only)");
                if (blockAlign <= 4 * channels || (channels == 2 && (blockAlign - 8) % 8 != 0)) {
                    Bad(file, "IMA ADPCM block size " + std::to_string(blockAlign) + " does not fit " +
                                  std::to_string(channels) + " channels");
                }
                // The samples a block holds follow from its size; a header that says otherwise
                // was written for another layout.
                if (chunkSize >= 20 && available >= 20 && U16(data + body + 16) >= 2 &&
                    U16(data + body + 18) != ImaBlockSamples(blockAlign, channels)) {
                    Bad(file, "IMA ADPCM samples per block do not match the block size");
                }
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "fact", 4) == 0 && chunkSize >= 4 && available >= 4) {
            factFrames = U32(data + body);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) Bad(file, "data chunk before the format chunk");
            if (chunkSize > available) {
                Bad(file, "data chunk is truncated (" + std::to_string(chunkSize) + " bytes declared, " +
                              std::to_string(available) + " present)");
            }
            AudioClip clip;
            clip.name = std::filesystem::path(file).stem().string();
            clip.sampleRate = static_cast<int32_t>(rate);
            clip.channels = channels;
            const unsigned char* p = data + body;
            if (format == 0x11) {
                clip.samples = DecodeIma(file, p, chunkSize, channels, blockAlign, factFrames);
                return clip;
            }
            if (chunkSize % blockAlign != 0) Bad(file, "data size is not a whole number of sample frames");
            const size_t count = chunkSize / (bits / 8);
            clip.samples.resize(count);
            for (size_t i = 0; i < count; ++i) {
                clip.samples[i] = bits == 16 ? static_cast<int16_t>(U16(p + 2 * i))
                                             : static_cast<int16_t>((static_cast<int>(p[i]) - 128) * 256);
            }
            return clip;
        }
        if (chunkSize > available) Bad(file, "chunk \"" + std::string(chunk, chunk + 4) + "\" is truncated");
        pos = body + chunkSize + (chunkSize & 1u);  // chunks are padded to even sizes
    }
    Bad(file, haveFormat ? "no data chunk" : "no format chunk");
}

std::vector<AudioClip*> Resources::LoadAllAudioClips(const std::string& folder) {
    const std::string dir = FileOf(folder, "");
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    // A failure to open or advance lands in ec and ends the loop, so the check below must come
    // before the list is used.
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (IsWav(it->path()) && it->is_regular_file()) files.push_back(it->path());
    }
    if (ec) throw ResourceError("cannot read audio folder " + dir + ": " + ec.message());
    // Directory order is unspecified; sorting makes the result repeatable. It compares characters,
    // so "clip10.wav" comes before "clip2.wav".
    std::sort(files.begin(), files.end(),
              [](const auto& a, const auto& b) { return a.filename().string() < b.filename().string(); });

    std::vector<AudioClip*> clips;
    for (const auto& path : files) {
        const std::string file = path.string();
        // Looking up a new file inserts an empty slot. If reading or decoding throws, the slot
        // stays empty and the next call tries that file again, while clips loaded before it remain
        // cached.
        auto& slot = Cache()[file];
        if (!slot) {
            std::ifstream in(file, std::ios::binary);
            if (!in) Bad(file, std::strerror(errno));
            std::ostringstream buffer;
            buffer << in.rdbuf();
            if (in.bad()) Bad(file, "read error");
            slot = std::make_unique<AudioClip>(DecodeWav(file, buffer.str()));
        }
        // The cache keeps ownership; callers must not delete these.
        clips.push_back(slot.get());
    }
    return clips;
}

}  // namespace tumblo
