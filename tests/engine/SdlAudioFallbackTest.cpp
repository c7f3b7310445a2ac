// No sound card, or no driver: the game goes on without sound and says so in one line of
// its log, and nothing else reaches standard error (ALSA would print a dozen lines).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "engine/backends/sdl/SdlAudioDevice.h"
#include "platform/Log.h"

namespace tumblo::test {
namespace {

// What `run` writes to file descriptor 2, however it writes it (ALSA prints with fprintf).
std::string StandardErrorOf(const std::function<void()>& run) {
    char name[] = "/tmp/tumblo-stderr-XXXXXX";
    const int file = ::mkstemp(name);
    std::fflush(stderr);
    const int saved = ::dup(2);
    ::dup2(file, 2);
    run();
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    ::close(file);
    std::ifstream in(name);
    std::ostringstream text;
    text << in.rdbuf();
    ::unlink(name);
    return text.str();
}

TEST(SdlAudioFallback, NoOutputIsOneLineOfOurLogAndNothingElse) {
    Log::SetQuiet(false);
    struct Case {
        const char* driver;
        bool mayOpen;  // a machine with a sound card opens ALSA
    };
    const Case cases[] = {{"a-driver-that-does-not-exist", false}, {"alsa", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.driver);
        ::setenv("SDL_AUDIODRIVER", c.driver, 1);
        std::unique_ptr<SdlAudioDevice> device;
        const std::string err = StandardErrorOf([&] { device = SdlAudioDevice::Open(); });
        EXPECT_EQ(err.find("ALSA lib"), std::string::npos) << err;
        if (device) {
            EXPECT_TRUE(c.mayOpen);
            EXPECT_EQ(err, "");
        } else {
            EXPECT_EQ(err.rfind("warning: audio: no sound output (", 0), 0u) << err;
            EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
        }
        device.reset();
    }
    ::unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace tumblo::test
