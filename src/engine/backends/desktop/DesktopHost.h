#pragma once
// What every desktop host shares: the SQLite preference store in the data folder, and the
// Android support class answered by the native stand-in or, with --java-bridge, by our Java
// class in a JVM.
#include <memory>
#include <string>

#include "engine/backends/Host.h"

namespace tumblo {

class DesktopHost : public Host {
public:
    std::unique_ptr<PreferenceStore> CreatePreferenceStore(const std::string& dataDir) override;
    std::unique_ptr<JavaBridgeBackend> CreateDeviceServices(const std::string& dataDir, bool javaBridge,
                                                             std::string& error) override;
};

}  // namespace tumblo
