/*
 * Encodes an RGB picture as PNG into a string, then writes that string to disk in one go. A failed
 * encoding therefore leaves an existing file untouched, while a failed write removes the partial
 * file. Each failure returns false with the reason in error.
 */
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/Image.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace tumblo {

bool WritePng(const std::string& file, int32_t width, int32_t height, const std::vector<uint8_t>& rgb,
              std::string& error) {
    // stbi_write_png ignores what fwrite and fclose say, so the picture is encoded in memory
    // and written with every step checked.
    std::string png;
    const auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
    };
    // rgb must hold width * height * 3 bytes, rows from the top without padding.
    if (!stbi_write_png_to_func(append, &png, width, height, 3, rgb.data(), width * 3)) {
        error = "cannot write " + file + ": the picture cannot be encoded";
        return false;
    }
    errno = 0;
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) {
        error = "cannot write " + file + ": " + std::strerror(errno ? errno : EIO);
        return false;
    }
    bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    // The call stands before "&& ok" so that it runs even after a failure; the same order below
    // guarantees the close.
    ok = std::fflush(f) == 0 && ok;
    // Saved now because fclose may overwrite errno.
    const int writeErrno = errno;
    ok = std::fclose(f) == 0 && ok;
    if (ok) return true;
    const int reason = writeErrno ? writeErrno : errno ? errno : EIO;
    std::error_code ec;
    // Only a regular file is removed, so a target such as /dev/full survives a failed write.
    if (std::filesystem::is_regular_file(file, ec)) std::filesystem::remove(file, ec);
    error = "cannot write " + file + ": " + std::strerror(reason);
    return false;
}

}  // namespace tumblo
