#include "platform/JavaBridge.h"

#include <exception>

#include "engine/runtime/GoOn.h"
#include "platform/Log.h"

namespace tumblo {
namespace {

std::unique_ptr<JavaBridgeBackend>& BackendSlot() {
    static std::unique_ptr<JavaBridgeBackend> backend;
    return backend;
}

}  // namespace

std::string JavaClass::CallStaticString(const std::string& method, const std::vector<JavaArg>& /*args*/) {
    throw JavaError("NoSuchMethodError: " + method + " returning String: this bridge has no such method");
}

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

JavaBridge::Batch::Batch() : backend_(BackendSlot().get()), exceptions_(std::uncaught_exceptions()) {
    if (backend_) backend_->BeginBatch();
}

JavaBridge::Batch::~Batch() {
    // The backend may have been replaced meanwhile (a test, or the engine going down): then
    // the batch belongs to nobody any more.
    if (!backend_ || backend_ != BackendSlot().get()) return;
    const bool completed = std::uncaught_exceptions() == exceptions_;
    engine::LogAndGoOn([] { return std::string("Java bridge: the batch of calls could not be completed"); },
                       [&] { backend_->EndBatch(completed); });
}

}  // namespace tumblo
