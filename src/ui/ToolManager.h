#pragma once
// Conversions between the 3D world and the 2D overlay.
#include "platform/Math.h"

namespace tumblo {

class ToolManager {
public:
    static ToolManager& Instance();

    // A world position as a point in the overlay root's rectangle, through the main camera.
    // Throws when there is no main camera or no overlay root.
    Vector2 WorldPosToRectPosition(const Vector3& worldPos) const;
    // A position on the overlay as seen by the overlay camera, taken into the world at
    // distance `zlen` in front of the main camera. Throws when a camera is missing.
    Vector3 UIToWordPosition(const Vector3& uiPos, float zlen) const;

    static inline ToolManager* toolManager = nullptr;

private:
    ToolManager() = default;
};

}  // namespace tumblo
