#pragma once
// Draws the scene model once per frame (the GL backend); headless runs have none.
namespace tumblo {

class FrameRenderer {
public:
    virtual ~FrameRenderer() = default;
    virtual void RenderFrame() = 0;
};

}  // namespace tumblo
