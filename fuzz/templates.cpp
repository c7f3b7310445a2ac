// Scene and panel templates are data a level designer edits by hand: whatever the file
// holds, loading it either builds a tree or raises a ResourceError naming the file, and
// the components it builds (every registered type, on any field values) survive their
// creation, enable, start and frame steps. An error inside a step is the engine's to
// log; nothing may crash.
//
// The trees that load stay in the scene (deactivated) rather than being destroyed: the
// game's managers keep static pointers into the scene they were created in, which in the
// game lives for the whole run, so tearing it down here would only fuzz a teardown the
// game never does.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Time.h"
#include "screens/Register.h"

using namespace tumblo;

namespace {

Engine* gEngine = nullptr;
std::string gInputFile;

// A copy of the shipped assets, so that the components the input names find the panels,
// levels and clips they load, and the input itself sits where a template would.
std::string MakeAssets() {
    const std::string dir = std::filesystem::temp_directory_path().string() + "/tumblo-fuzz-templates-" +
                            std::to_string(::getpid());
    std::filesystem::remove_all(dir);
    std::filesystem::copy(Resources::Root(), dir, std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(dir + "/Fuzz");
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // The template tokens as a dictionary, unless the command line names another.
    static std::vector<char*> args;
    static std::string dict = std::string("-dict=") + TUMBLO_SOURCE_DIR + "/fuzz/templates.dict";
    bool hasDict = false;
    for (int i = 0; i < *argc; ++i) hasDict = hasDict || std::strncmp((*argv)[i], "-dict=", 6) == 0;
    if (!hasDict) {
        args.assign(*argv, *argv + *argc);
        args.push_back(dict.data());
        args.push_back(nullptr);
        *argc += 1;
        *argv = args.data();
    }

    const std::string assets = MakeAssets();
    Resources::SetRoot(assets);
    gInputFile = assets + "/Fuzz/Input.json";
    EngineOptions options;
    options.quietLog = true;
    options.seed = 1;
    gEngine = new Engine(options);
    Log::SetFile("");
    Application::SetTargetFrameRate(50);
    RegisterGame();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::ofstream(gInputFile, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    GameObject* root = nullptr;
    try {
        root = Resources::Instantiate("Fuzz\\Input", nullptr);
    } catch (const ResourceError& e) {
        // The message must say which file is at fault.
        if (std::string(e.what()).find("Input.json") == std::string::npos) __builtin_trap();
        return 0;
    }
    if (!root) __builtin_trap();
    gEngine->StepFrames(3);
    root->SetActive(false);
    gEngine->StepFrames(1);
    return 0;
}
