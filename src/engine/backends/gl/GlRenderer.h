#pragma once
// The OpenGL ES 3.0 renderer (GLSL ES 3.00, nothing beyond WebGL2). Needs a current
// context. Each frame: the cameras by depth; a world camera draws the lit meshes, then the
// flat sprites and particles in their exact colours; every camera then draws the canvases
// it owns on top. One draw call per mesh kind and pass.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/backends/FrameRenderer.h"

namespace tumblo {

class GameObject;

class GlRenderer : public FrameRenderer {
public:
    // The faces every label is drawn in: files, not names, so that every host (a browser
    // has no font folder) reads the same glyphs. A label marked bold takes the display
    // face; a character a face lacks comes from the fallback.
    struct FontFiles {
        std::string regular;
        std::string bold;
        std::string fallback;
    };
    // The game's own fonts among the resources (assets/Fonts, cut to the characters the
    // game draws by scripts/subset-fonts), under the resource root as it is at the call:
    // DejaVu Sans, the rounded Quicksand Bold for titles and buttons, and DejaVu Sans Bold
    // for the stars Quicksand lacks.
    static constexpr const char* kRegularFontResource = "Fonts\\DejaVuSans";
    static constexpr const char* kBoldFontResource = "Fonts\\Quicksand-Bold";
    static constexpr const char* kFallbackFontResource = "Fonts\\DejaVuSans-Bold";
    static FontFiles BundledFonts();

    // nullptr with the reason when the context is not ES 3 or a font cannot be read.
    static std::unique_ptr<GlRenderer> Create(std::string& error, const FontFiles& fonts);
    // With the bundled fonts.
    static std::unique_ptr<GlRenderer> Create(std::string& error);
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // The drawable's size in pixels.
    void SetViewport(int width, int height);
    // Edges are smoothed by drawing every frame into a multisampled buffer of the
    // renderer's own, with up to `samples` samples a pixel (as many as the context offers),
    // resolved into the drawable at the end of the frame; a drawable that is multisampled
    // itself (a window's, a browser's antialiased canvas) needs none. 0 or 1: none.
    void SetMultisampling(int samples);
    // Samples a pixel of the frames drawn now: 1 when nothing smooths the edges.
    int samples() const;
    int viewportWidth() const;
    int viewportHeight() const;

    // Draws the engine's scene.
    void RenderFrame() override;
    // Draws it only when it would differ from the frame drawn last. Nothing is walked or
    // built while nothing the last frame was made from has changed: the engine's count of
    // changes (engine::SceneRevision), the drawable's layout and the plain fields of the
    // components it read. Otherwise the frame is built and drawn unless its draw list (every
    // instance, overlay vertex, camera, clear and the window's layout) equals the last one.
    bool RenderFrameIfChanged() override;
    // How often a frame skipped on its inputs alone is built in full anyway and compared
    // with the last (a change the engine did not count is then drawn, and logged as an
    // error once): every `frames`-th skipped frame; 1 checks every frame (tests).
    void SetFullCheckEvery(int frames);
    // Draws the given roots (tests draw their own trees).
    void Render(const std::vector<GameObject*>& roots);

    // The frame buffer as RGB, top row first.
    std::vector<uint8_t> ReadPixels() const;
    // Frames drawn; a frame skipped as unchanged is not counted.
    uint64_t framesRendered() const;
    uint64_t framesSkipped() const;
    // Frames whose lists were built from the scene, drawn or found equal to the last one;
    // a frame skipped on its inputs alone is not counted.
    uint64_t framesBuilt() const;

    struct Stats {
        int drawCalls = 0;
        int meshes = 0;   // lit mesh instances
        int flats = 0;    // sprite and particle quads
        int uiQuads = 0;  // overlay rectangles and glyphs
    };
    const Stats& lastFrame() const;

private:
    struct Impl;
    explicit GlRenderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace tumblo
