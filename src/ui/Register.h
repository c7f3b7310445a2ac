#pragma once

namespace tumblo {

// Registers the scene components of the UI framework with the ComponentRegistry.
void RegisterUiComponents();

}  // namespace tumblo
