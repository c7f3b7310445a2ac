#pragma once
// Finding what the player sees, for the automation's `tap`, `swipe` and `dump`.
#include <string>

namespace tumblo {

class GameObject;

// The shown UI object of that name, topmost canvas first and, inside a canvas, the one
// drawn last first; nullptr when no shown object has the name.
GameObject* FindShownUiObject(const std::string& name);

}  // namespace tumblo
