#include "engine/backends/web/WebAndroidBase.h"

#include "engine/backends/web/LocalStorage.h"
#include "platform/Device.h"
#include "platform/Log.h"

namespace tumblo {
namespace {

constexpr const char* kScheduleFile = "/notifications.json";

class MirroredClass : public JavaClass {
public:
    // The owner is a plain pointer that every call uses, so a handle must not outlive the
    // WebAndroidBase that made it.
    MirroredClass(std::unique_ptr<JavaClass> inner, WebAndroidBase* owner) : inner_(std::move(inner)), owner_(owner) {}

    void CallStatic(const std::string& method, const std::vector<JavaArg>& args) override {
        Mirrored([&] { inner_->CallStatic(method, args); });
    }
    bool CallStaticBool(const std::string& method, const std::vector<JavaArg>& args) override {
        bool result = false;
        Mirrored([&] { result = inner_->CallStaticBool(method, args); });
        return result;
    }

private:
    template <typename F>
    void Mirrored(F call) {
        try {
            call();
        } catch (...) {
            // A call may have changed the schedule before it threw, so the file is copied before
            // the exception goes on.
            owner_->Mirror();
            throw;
        }
        owner_->Mirror();
    }

    std::unique_ptr<JavaClass> inner_;
    WebAndroidBase* owner_;
};

}  // namespace

WebAndroidBase::WebAndroidBase(const std::string& folder) : file_(folder + kScheduleFile) {
    try {
        FileSystem::CreateDirectory(folder);
        if (auto stored = web::StorageGet(kStorageKey)) {
            FileSystem::WriteAllText(file_, *stored);
            mirrored_ = *stored;
            mirroredAny_ = true;
        } else if (FileSystem::Exists(file_)) {
            FileSystem::Delete(file_);
        }
    } catch (const std::exception& e) {
        Log::Error(std::string("notification schedule cannot be restored: ") + e.what());
    }
    // A stored text that does not parse is logged by the stand-in, which starts empty.
    standIn_ = std::make_unique<DesktopAndroidBase>(folder);
}

std::unique_ptr<JavaClass> WebAndroidBase::FindClass(const std::string& fullyQualifiedName) {
    return std::make_unique<MirroredClass>(standIn_->FindClass(fullyQualifiedName), this);
}

void WebAndroidBase::Mirror() {
    std::string error;
    bool ok = true;
    if (FileSystem::Exists(file_)) {
        std::string text;
        try {
            text = FileSystem::ReadAllText(file_);
        } catch (const std::exception& e) {
            Log::Error(std::string("notification schedule cannot be read: ") + e.what());
            return;
        }
        // The flag matters as well as the text: mirrored_ starts empty, and without the flag an
        // empty file would pass as already stored.
        if (mirroredAny_ && text == mirrored_) return;
        ok = web::StorageSet(kStorageKey, text, error);
        if (ok) {
            mirrored_ = std::move(text);
            mirroredAny_ = true;
        }
    } else if (mirroredAny_) {
        ok = web::StorageRemove(kStorageKey, error);
        // After a refused removal the flag stays true, so the next call tries the removal again.
        if (ok) mirroredAny_ = false;
    }
    // The schedule itself stays in memory and in the stand-in's file; the next call tries
    // again. One line per streak, as the preference store does.
    if (!ok && !failing_) Log::Error("notification schedule not stored in the browser: " + error);
    failing_ = !ok;
}

}  // namespace tumblo
