#include "engine/backends/desktop/DesktopHost.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "engine/backends/desktop/DesktopAndroidBase.h"
#include "engine/backends/sqlite/SqlitePreferenceStore.h"
#include "platform/Device.h"
#include "platform/Log.h"

#ifdef TUMBLO_HAVE_JNI
#include "engine/backends/jni/JniJavaBridge.h"
#endif

namespace tumblo {
namespace {

// The JVM bridge keeps its schedule in the same file format as the native stand-in.
std::vector<PendingNotification> ReadScheduleFile(const std::string& file) {
    std::vector<PendingNotification> pending;
    if (!FileSystem::Exists(file)) return pending;
    try {
        const auto doc = nlohmann::json::parse(FileSystem::ReadAllText(file));
        for (const auto& item : doc.at("pending")) {
            PendingNotification n;
            n.id = item.at("id").get<int32_t>();
            n.delayDays = item.at("delay_days").get<int32_t>();
            n.ticker = item.at("ticker").get<std::string>();
            n.title = item.at("title").get<std::string>();
            n.text = item.at("text").get<std::string>();
            pending.push_back(n);
        }
        std::sort(pending.begin(), pending.end(), [](auto& a, auto& b) { return a.id < b.id; });
    } catch (const std::exception& e) {
        Log::Error("notification schedule " + file + " unreadable: " + e.what());
    }
    return pending;
}

}  // namespace

std::unique_ptr<PreferenceStore> DesktopHost::CreatePreferenceStore(const std::string& dataDir) {
    return std::make_unique<engine::SqlitePreferenceStore>(dataDir);
}

bool DesktopHost::CreateDeviceServices(const std::string& dataDir, bool javaBridge, DeviceServices& out,
                                       std::string& error) {
    if (!javaBridge) {
        auto bridge = std::make_unique<DesktopAndroidBase>(dataDir);
        DesktopAndroidBase* raw = bridge.get();
        out.bridge = std::move(bridge);
        out.pending = [raw] { return raw->Pending(); };
        return true;
    }
#ifdef TUMBLO_HAVE_JNI
    try {
        out.bridge = std::make_unique<JniJavaBridge>(dataDir);
    } catch (const JavaError& e) {
        error = std::string("--java-bridge: ") + e.what();
        return false;
    }
    const std::string file = dataDir + "/notifications.json";
    out.pending = [file] { return ReadScheduleFile(file); };
    return true;
#else
    error = "--java-bridge needs a JDK at build time (jni.h, libjvm, javac)";
    return false;
#endif
}

}  // namespace tumblo
