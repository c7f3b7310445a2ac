#include "platform/JavaBridge.h"

namespace tumblo {
namespace {

std::unique_ptr<JavaBridgeBackend>& BackendSlot() {
    static std::unique_ptr<JavaBridgeBackend> backend;
    return backend;
}

}  // namespace

std::unique_ptr<JavaClass> JavaBridge::FindClass(const std::string& fullyQualifiedName) {
    JavaBridgeBackend* backend = BackendSlot().get();
    // Without a bridge there is no class to call: the caller sees it as a failure of the
    // bridge, the way a class missing from the build would be seen.
    if (!backend) throw JavaError("no Java bridge: cannot find class " + fullyQualifiedName);
    std::unique_ptr<JavaClass> handle = backend->FindClass(fullyQualifiedName);
    if (!handle) throw JavaError("Java class not found: " + fullyQualifiedName);
    return handle;
}

void JavaBridge::SetBackend(std::unique_ptr<JavaBridgeBackend> backend) { BackendSlot() = std::move(backend); }

JavaBridgeBackend* JavaBridge::Backend() { return BackendSlot().get(); }

}  // namespace tumblo
