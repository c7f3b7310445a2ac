#pragma once
// Draws the scene model once per frame (the GL backend); headless runs have none.
namespace tumblo {

class FrameRenderer {
public:
    virtual ~FrameRenderer() = default;
    // Draws the frame, always (a screenshot after a swap needs it drawn again).
    virtual void RenderFrame() = 0;
    // Draws the frame only when what it would draw differs from the frame drawn last, and
    // says whether it drew. A host that calls this must present only the frames it drew:
    // the frame on screen then stays the right one, and the back buffer keeps it too.
    virtual bool RenderFrameIfChanged() {
        RenderFrame();
        return true;
    }
};

}  // namespace tumblo
