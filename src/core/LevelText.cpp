#include "core/LevelText.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "platform/Resources.h"

namespace tumblo {
namespace {

void AppendInt(std::string& out, int32_t v) {
    char buf[16];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    (void)ec;  // 16 bytes always hold an int32
    out.append(buf, end);
}

std::string LimitText() { return std::to_string(kMaxLevelFileBytes >> 20) + " MB"; }

[[noreturn]] void TooLarge(const std::string& file) {
    throw ResourceError("cannot read " + file + ": it holds more than " + LimitText() +
                        ", the most a level file may hold");
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

std::string LevelLine(int32_t x, int32_t y, const std::vector<CubeItem>& cells) {
    std::string line;
    line.reserve(24 + cells.size() * 8);
    AppendInt(line, x);
    line += '\t';
    AppendInt(line, y);
    line += '\t';
    for (size_t i = 0; i < cells.size(); ++i) {
        if (i != 0) line += '_';
        AppendInt(line, cells[i].cubePos.x);
        line += '-';
        AppendInt(line, cells[i].cubePos.y);
        line += '-';
        AppendInt(line, static_cast<int32_t>(cells[i].cubeType));
    }
    return line;
}

std::string LevelLine(const Level& level) { return LevelLine(level.x, level.y, level.cubeItems); }

std::string ReadLevelFile(const std::string& file) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    // A folder opens as an empty stream on Linux; it must not pass for an empty text.
    if (!ec && fs::is_directory(status)) throw ResourceError("cannot read " + file + ": it is a folder");
    // A regular file says how large it is; anything else (a FIFO, a device) is read with a
    // bound instead, so that /dev/zero costs no more than the limit.
    if (!ec && fs::is_regular_file(status)) {
        const auto size = fs::file_size(file, ec);
        if (!ec && size > static_cast<uintmax_t>(kMaxLevelFileBytes)) TooLarge(file);
    }

    errno = 0;
    const std::unique_ptr<std::FILE, FileCloser> in(std::fopen(file.c_str(), "rb"));
    if (!in) throw ResourceError("cannot read " + file + ": " + std::strerror(errno ? errno : ENOENT));
    std::string text;
    char buf[1 << 16];
    for (;;) {
        const size_t n = std::fread(buf, 1, sizeof buf, in.get());
        if (n > 0) {
            if (static_cast<int64_t>(text.size() + n) > kMaxLevelFileBytes) TooLarge(file);
            text.append(buf, n);
        }
        if (n < sizeof buf) {
            if (std::ferror(in.get())) throw ResourceError("cannot read " + file + ": " + std::strerror(errno ? errno : EIO));
            break;
        }
    }
    if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF && static_cast<unsigned char>(text[1]) == 0xBB &&
        static_cast<unsigned char>(text[2]) == 0xBF) {
        text.erase(0, 3);
    }
    return text;
}

std::string LevelKey(const Level& level) {
    uint64_t hash = 1469598103934665603ull;
    for (unsigned char c : LevelLine(level)) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    static const char kHex[] = "0123456789abcdef";
    std::string key(16, '0');
    for (int i = 15; i >= 0; --i, hash >>= 4) key[static_cast<size_t>(i)] = kHex[hash & 15];
    return key;
}

}  // namespace tumblo
