#pragma once
// Device services: the local clock, the shared random generator, the HTML colour parser
// and the file system of the application data folder.
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

#include "platform/Math.h"

namespace tumblo {

// A local calendar date and time, with microseconds.
struct LocalDateTime {
    int32_t year = 1970;
    int32_t month = 1;   // 1..12
    int32_t day = 1;     // 1..31
    int32_t hour = 0;    // 0..23
    int32_t minute = 0;  // 0..59
    int32_t second = 0;  // 0..59
    int32_t microsecond = 0;

    // Microseconds since 1970-01-01T00:00:00 of the same local calendar (no time zone).
    int64_t ToMicros() const;
    static LocalDateTime FromMicros(int64_t micros);
    // "YYYY-MM-DDTHH:MM:SS"; false when the text is not such a valid date and time.
    static bool Parse(const std::string& text, LocalDateTime& out);
};

class Clock {
public:
    // The device's local date and time: the start time (the real clock, or --now) plus the
    // engine clock's time since start, never past 9999-12-31T23:59:59.999999.
    static LocalDateTime Now();
};

class Random {
public:
    // Uniform in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int32_t Range(int32_t minInclusive, int32_t maxExclusive);
    static void Seed(uint64_t seed);
};

// The player's motion setting (a browser's prefers-reduced-motion): what only decorates by
// moving (confetti, a wave across the board) stays still, and decorative tweens are short.
// Off unless the host says so; the rules of play never read it.
class Motion {
public:
    static bool reduced();
    // The length of a decorative tween of `seconds` under the player's setting.
    static float Duration(float seconds);
};

class ColorUtility {
public:
    // "#RGB", "#RRGGBB" or "#RRGGBBAA" (alpha 1 when absent); false when it does not parse.
    static bool TryParseHtmlString(const std::string& text, Color& color);
};

class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class FileSystem {
public:
    // The application data folder (no trailing separator).
    static std::string DataPath();
    static bool Exists(const std::string& path);
    // True when a file was removed.
    static bool Delete(const std::string& path);
    // Replaces the file's content atomically: a temporary file beside it, flushed, then
    // renamed over it, so a failed write never destroys the earlier file. Throws
    // FileError naming the path and the reason.
    static void WriteAllText(const std::string& path, const std::string& text);
    // Writes a file that must not exist yet, the same way, and never replaces one: false when
    // the name is taken (by then or meanwhile). Throws FileError for any other failure.
    static bool CreateText(const std::string& path, const std::string& text);
    // Removes what killed writes left in `folder`: temporary files of those two writes, for
    // a target name that `ours` accepts, old enough that no write in progress owns them.
    // Returns how many were removed.
    static int RemoveStrayTemporaries(const std::string& folder, const std::function<bool(const std::string&)>& ours);
    // Throws FileError naming the path and the reason.
    static std::string ReadAllText(const std::string& path);
    // Creates the folder and its missing parents; throws FileError when it cannot.
    static void CreateDirectory(const std::string& path);

    static void SetDataPath(const std::string& path);  // set-up by the programs
};

}  // namespace tumblo
