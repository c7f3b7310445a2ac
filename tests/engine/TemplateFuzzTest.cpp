// Templates found by fuzzing the loader (fuzz/seeds/templates/crash-*): each one loads,
// or fails with a ResourceError that names the file, with every component registered.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Engine.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/Resources.h"
#include "platform/Time.h"
#include "screens/Register.h"
#include "support/TempDir.h"

namespace tumblo::test {
namespace {

TEST(TemplateFuzz, CrashInputsLoadOrFailWithTheFileNamed) {
    const TempDir temp;
    const std::string assets = temp / "assets";
    std::filesystem::copy(Resources::Root(), assets, std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(assets + "/Fuzz");
    Resources::SetRoot(assets);
    EngineOptions options;
    options.quietLog = true;
    Engine engine(options);
    Application::SetTargetFrameRate(50);
    RegisterGame();

    int inputs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(TUMBLO_SOURCE_DIR) + "/fuzz/seeds/templates")) {
        if (entry.path().filename().string().rfind("crash-", 0) != 0) continue;
        SCOPED_TRACE(entry.path().string());
        ++inputs;
        std::filesystem::copy_file(entry.path(), assets + "/Fuzz/Input.json",
                                   std::filesystem::copy_options::overwrite_existing);
        try {
            GameObject* root = Resources::Instantiate("Fuzz\\Input", nullptr);
            engine.StepFrames(3);
            root->SetActive(false);
        } catch (const ResourceError& e) {
            EXPECT_NE(std::string(e.what()).find("Fuzz/Input.json"), std::string::npos) << e.what();
        }
    }
    EXPECT_GT(inputs, 0);
}

// The first of them, spelled out: a number beyond any double escaped as the JSON
// library's own exception, which named no file.
TEST(TemplateFuzz, ANumberBeyondAnyDoubleIsAResourceError) {
    const TempDir temp;
    const std::string assets = temp.path();
    std::ofstream(assets + "/Big.json") << R"({"root": {"name": "R", "position": [1e400, 0, 0]}})";
    Resources::SetRoot(assets);
    EngineOptions options;
    options.quietLog = true;
    Engine engine(options);
    try {
        Resources::Instantiate("Big", nullptr);
        ADD_FAILURE() << "no error";
    } catch (const ResourceError& e) {
        EXPECT_NE(std::string(e.what()).find(assets + "/Big.json: "), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("1e400"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace tumblo::test
