#pragma once
// An offscreen GLES 3 device on a headless engine, and pixel helpers. A machine without an
// ES 3 offscreen context fails these tests: the renderer is part of what ships.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/backends/gl/GlRenderer.h"
#include "engine/backends/sdl/SdlHost.h"
#include "platform/Image.h"
#include "platform/Resources.h"

namespace tumblo::test {

struct Rgb {
    int r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb& x, const Rgb& y) { return x.r == y.r && x.g == y.g && x.b == y.b; }
};

inline Rgb Hex(uint32_t rgb) { return {static_cast<int>(rgb >> 16 & 255), static_cast<int>(rgb >> 8 & 255), static_cast<int>(rgb & 255)}; }

inline std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// A frame read back, top row first.
struct Frame {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    Rgb At(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * width + x) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
    // Pixels of [x0, x1) x [y0, y1) that satisfy `pred`.
    template <class Pred>
    int Count(int x0, int y0, int x1, int y1, Pred pred) const {
        int n = 0;
        for (int y = std::max(0, y0); y < std::min(height, y1); ++y) {
            for (int x = std::max(0, x0); x < std::min(width, x1); ++x) n += pred(At(x, y)) ? 1 : 0;
        }
        return n;
    }
};

class GlSceneTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 270;  // a quarter of the reference width: 0.25 pixel a canvas unit
    static constexpr int kHeight = 480;

    void SetUp() override {
        EngineOptions o;
        o.screenWidth = kWidth;
        o.screenHeight = kHeight;
        o.quietLog = true;
        o.seed = 1;
        engine_ = std::make_unique<Engine>(o);
        // The renderer reads the game's bundled fonts from the resource root as it is when
        // the device opens; an earlier test of this process may have pointed it elsewhere.
        Resources::SetRoot(TUMBLO_ASSETS_DIR);
        std::string error;
        device_ = SdlHost::CreateOffscreen(kWidth, kHeight, error);
        ASSERT_TRUE(device_) << "no offscreen OpenGL ES 3 context: " << error;
        ASSERT_EQ(device_->drawableWidth(), kWidth);
        ASSERT_EQ(device_->drawableHeight(), kHeight);
        engine_->SetRenderer(device_->renderer());
        Resources::SetRoot(TUMBLO_TEST_DIR "/engine/assets_gl");
    }

    void TearDown() override {
        if (engine_) engine_->SetRenderer(nullptr);
        device_.reset();
        engine_.reset();
    }

    // One engine frame, which draws, then the pixels.
    Frame Step(const char* shotName = nullptr) {
        engine_->StepFrames(1);
        Frame f;
        f.width = device_->glRenderer()->viewportWidth();
        f.height = device_->glRenderer()->viewportHeight();
        f.rgb = device_->glRenderer()->ReadPixels();
        // TUMBLO_TEST_SHOTS=DIR keeps the frames for a look.
        if (const char* dir = std::getenv("TUMBLO_TEST_SHOTS"); dir && shotName) {
            std::string error;
            WritePng(std::string(dir) + "/" + shotName + ".png", f.width, f.height, f.rgb, error);
        }
        return f;
    }

    std::unique_ptr<Engine> engine_;
    std::unique_ptr<SdlHost> device_;
};

}  // namespace tumblo::test
