#include "engine/backends/desktop/DesktopHost.h"

#include "engine/backends/desktop/DesktopAndroidBase.h"
#include "engine/backends/sqlite/SqlitePreferenceStore.h"
#include "platform/JavaBridge.h"

#ifdef TUMBLO_HAVE_JNI
#include "engine/backends/jni/JniJavaBridge.h"
#endif

namespace tumblo {

std::unique_ptr<PreferenceStore> DesktopHost::CreatePreferenceStore(const std::string& dataDir) {
    return std::make_unique<engine::SqlitePreferenceStore>(dataDir);
}

std::unique_ptr<JavaBridgeBackend> DesktopHost::CreateDeviceServices(const std::string& dataDir, bool javaBridge,
                                                                     std::string& error) {
    if (!javaBridge) return std::make_unique<DesktopAndroidBase>(dataDir);
#ifdef TUMBLO_HAVE_JNI
    // The bridge reports a failed start by throwing, while callers of this interface expect
    // nullptr and a reason, so the exception is translated here.
    try {
        return std::make_unique<JniJavaBridge>(dataDir);
    } catch (const JavaError& e) {
        error = std::string("--java-bridge: ") + e.what();
        return nullptr;
    }
#else
    error = "--java-bridge needs a JDK at build time (jni.h, javac)";
    return nullptr;
#endif
}

}  // namespace tumblo
