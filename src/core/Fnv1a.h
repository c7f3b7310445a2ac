#pragma once
// The standard 64-bit FNV-1a hash, the one hash the game names things by (a level file's
// own data folder, the page's storage keys of a level file): small, fast, and the same on
// every host and in every language.
#include <cstdint>
#include <string>
#include <string_view>

namespace tumblo {

constexpr uint64_t Fnv1a64(std::string_view bytes) {
    uint64_t hash = 14695981039346656037ull;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

// 16 lower-case hex digits.
inline std::string Hex64(uint64_t value) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text(16, '0');
    for (int i = 15; i >= 0; --i, value >>= 4) text[static_cast<size_t>(i)] = kHex[value & 15];
    return text;
}

}  // namespace tumblo
