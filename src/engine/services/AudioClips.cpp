// Audio clips by folder: every .wav file of assets/<folder>, read by our own RIFF/WAVE
// reader (PCM, 8 or 16 bits, mono or stereo), the only formats our clips come in.
#include <algorithm>
#include <cerrno>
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

}  // namespace

// Walks the chunks after the 12-byte header, remembers the format chunk and returns at the first
// data chunk; whatever follows that is not looked at. Every failure leaves through Bad with the
// file's name.
AudioClip DecodeWav(const std::string& file, const std::string& bytes) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) {
        Bad(file, "not a RIFF/WAVE file");
    }

    bool haveFormat = false;
    uint16_t channels = 0, bits = 0, blockAlign = 0;
    uint32_t rate = 0;
    size_t pos = 12;
    while (pos + 8 <= size) {
        const unsigned char* chunk = data + pos;
        const uint32_t chunkSize = U32(chunk + 4);
        const size_t body = pos + 8;
        // Cannot wrap below zero: the loop condition has shown that the 8 header bytes fit.
        const size_t available = size - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (chunkSize < 16 || available < 16) Bad(file, "format chunk is truncated");
            uint16_t format = U16(data + body);
            channels = U16(data + body + 2);
            rate = U32(data + body + 4);
            blockAlign = U16(data + body + 12);
            bits = U16(data + body + 14);
            // WAVE_FORMAT_EXTENSIBLE carries the real format in its sub-format GUID.
            if (format == 0xFFFE && chunkSize >= 40 && available >= 40) format = U16(data + body + 24);
            if (format != 1) Bad(file, "format " + std::to_string(format) + " is not PCM");
            if (channels != 1 && channels != 2) Bad(file, std::to_string(channels) + " channels (mono or stereo only)");
            if (bits != 8 && bits != 16) Bad(file, std::to_string(bits) + "-bit samples (8 or 16 only)");
            if (rate == 0) Bad(file, "sample rate 0");
            // 16-bit stereo must say 4 bytes a frame. The check also keeps blockAlign above zero
            // for the modulo in the data branch.
            if (blockAlign != channels * bits / 8) Bad(file, "block size does not match channels and sample size");
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) Bad(file, "data chunk before the format chunk");
            if (chunkSize > available) {
                Bad(file, "data chunk is truncated (" + std::to_string(chunkSize) + " bytes declared, " +
                              std::to_string(available) + " present)");
            }
            if (chunkSize % blockAlign != 0) Bad(file, "data size is not a whole number of sample frames");
            AudioClip clip;
            clip.name = std::filesystem::path(file).stem().string();
            clip.sampleRate = static_cast<int32_t>(rate);
            clip.channels = channels;
            const unsigned char* p = data + body;
            // Counts single samples, not frames: 8 bytes of 16-bit stereo are 4 samples, left and
            // right interleaved as in the file.
            const size_t count = chunkSize / (bits / 8);
            clip.samples.resize(count);
            for (size_t i = 0; i < count; ++i) {
                // 16-bit samples are signed already. 8-bit ones are unsigned around 128 and get
                // scaled up: 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
                clip.samples[i] = bits == 16 ? static_cast<int16_t>(U16(p + 2 * i))
                                             : static_cast<int16_t>((static_cast<int>(p[i]) - 128) * 256);
            }
            return clip;
        }
        // Also catches a format chunk whose first 16 bytes are present but whose declared size
        // runs past the end.
        if (chunkSize > available) Bad(file, "chunk \"" + std::string(chunk, chunk + 4) + "\" is truncated");
        // A chunk of 5 bytes moves pos by 8 + 6. If the last pad byte is absent, pos ends up past
        // size and the loop simply stops.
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
