#pragma once
// Resources by path. A game path such as "Data\LevelData" or "UIPrefab\UIPlay" maps to
// assets/ + the path with "/" for "\" + the extension of its kind (.txt text, .json
// templates, .wav audio).
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace tumblo {

class GameObject;
class Transform;
class AudioClip;

// A missing resource or one that does not parse: the message names the file and why.
class ResourceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Resources {
public:
    // The text of a resource, UTF-8, with a leading byte-order mark dropped.
    static std::string LoadText(const std::string& path);

    // Builds the template at "path" (.json) as a new object tree under `parent`
    // (nullptr: the scene root). Every creation step of the new components has run
    // when it returns; docs/templates.md describes the format.
    static GameObject* Instantiate(const std::string& path, Transform* parent);

    // Every clip of a folder, in file name order; a clip's name is its file stem.
    static std::vector<AudioClip*> LoadAllAudioClips(const std::string& folder);

    // --- set-up by the programs (not used by game code) ---
    // The folder that holds the resources; default: TUMBLO_ASSETS, else the build's.
    static void SetRoot(const std::string& assetsDir);
    static const std::string& Root();
    // Serve a text resource from another file (tumblo3d --levels FILE).
    static void OverrideText(const std::string& path, const std::string& filePath);
    // Serve a text resource from text already read from `fileName` (which messages name),
    // so that a pipe or FIFO given as the file is read only once.
    static void ServeText(const std::string& path, const std::string& fileName, std::string text);
    // The file a resource path maps to, e.g. FileOf("Data\\LevelData", ".txt").
    static std::string FileOf(const std::string& path, const std::string& extension);
    // The file LoadText reads for that path (an override's file, or FileOf(path, ".txt")),
    // so that messages name the file actually read.
    static std::string TextFileOf(const std::string& path);
};

// What ReadTextFile takes at the most: a file that holds more than `maxBytes` is refused,
// with `refusal` as the reason, without reading more than one byte past the bound (a
// regular file is refused from its size), so that an endless one such as /dev/zero costs
// no more than the bound.
struct TextBound {
    int64_t maxBytes = -1;  // -1: no bound
    std::string refusal;
};

// Reads a whole file as text with the BOM rule of LoadText, once from its start to its end
// (a FIFO works). Throws ResourceError naming the file and the reason when it cannot be
// read, is a folder, or holds more than the bound.
std::string ReadTextFile(const std::string& file, const TextBound& bound = {});

}  // namespace tumblo
