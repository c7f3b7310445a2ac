#include "engine/backends/desktop/DesktopAndroidBase.h"

#include <nlohmann/json.hpp>

#include "platform/Device.h"
#include "platform/Log.h"

namespace tumblo {
namespace {

// Argument checks mirror what the JVM would refuse: a wrong signature is a missing method.
void Expect(const std::string& method, const std::vector<JavaArg>& args, const std::vector<size_t>& kinds) {
    bool ok = args.size() == kinds.size();
    for (size_t i = 0; ok && i < args.size(); ++i) ok = args[i].index() == kinds[i];
    if (!ok) throw JavaError("NoSuchMethodError: " + std::string(DesktopAndroidBase::kClassName) + "." + method +
                             " with " + std::to_string(args.size()) + " argument(s) of these types");
}

constexpr size_t S = 0;  // std::string
constexpr size_t I = 1;  // int32_t
constexpr size_t B = 2;  // bool

class DesktopClass : public JavaClass {
public:
    explicit DesktopClass(DesktopAndroidBase* owner) : owner_(owner) {}
    void CallStatic(const std::string& method, const std::vector<JavaArg>& args) override { owner_->Call(method, args); }
    bool CallStaticBool(const std::string& method, const std::vector<JavaArg>& args) override {
        return owner_->CallBool(method, args);
    }

private:
    DesktopAndroidBase* owner_;
};

}  // namespace

DesktopAndroidBase::DesktopAndroidBase(std::string scheduleFolder) : file_(scheduleFolder + "/notifications.json") {
    Load();
}

std::unique_ptr<JavaClass> DesktopAndroidBase::FindClass(const std::string& fullyQualifiedName) {
    if (fullyQualifiedName != kClassName) throw JavaError("ClassNotFoundException: " + fullyQualifiedName);
    return std::make_unique<DesktopClass>(this);
}

std::vector<PendingNotification> DesktopAndroidBase::Pending() const {
    std::vector<PendingNotification> out;
    for (const auto& [id, n] : pending_) out.push_back(n);
    return out;
}

void DesktopAndroidBase::Call(const std::string& method, const std::vector<JavaArg>& args) {
    if (method == "SetNotification" || method == "SetRepeatNotification") {
        Expect(method, args, {S, S, S, I, I});
        PendingNotification n;
        n.ticker = std::get<std::string>(args[0]);
        n.title = std::get<std::string>(args[1]);
        n.text = std::get<std::string>(args[2]);
        n.id = std::get<int32_t>(args[3]);
        n.delayDays = std::get<int32_t>(args[4]);
        n.repeat = method == "SetRepeatNotification";
        n.scheduledAtMicros = Clock::Now().ToMicros();
        pending_[n.id] = n;
        Save();
    } else if (method == "CancelPendingNotification") {
        Expect(method, args, {I});
        if (pending_.erase(std::get<int32_t>(args[0])) > 0) Save();
    } else if (method == "ClearShowingNotification") {
        Expect(method, args, {});
        // Nothing is shown on the desktop: the pending ones stay.
    } else if (method == "JumpToMarket") {
        Expect(method, args, {});
        ++marketJumps_;
        Log::Info("store page: the desktop build has no store to open (JumpToMarket)");
    } else if (method == "JumpToMarketByPackageName") {
        Expect(method, args, {S, B});
        ++marketJumps_;
        Log::Info("store page for " + std::get<std::string>(args[0]) + ": the desktop build has no store to open");
    } else if (method == "IsLaterTo19") {
        throw JavaError("NoSuchMethodError: " + std::string(kClassName) + ".IsLaterTo19 returns boolean");
    } else {
        throw JavaError("NoSuchMethodError: " + std::string(kClassName) + "." + method);
    }
}

bool DesktopAndroidBase::CallBool(const std::string& method, const std::vector<JavaArg>& args) {
    if (method == "IsLaterTo19") {
        Expect(method, args, {});
        return Clock::Now().hour >= 19;
    }
    throw JavaError("NoSuchMethodError: " + std::string(kClassName) + "." + method + " returning boolean");
}

void DesktopAndroidBase::Load() {
    if (!FileSystem::Exists(file_)) return;
    try {
        const auto doc = nlohmann::json::parse(FileSystem::ReadAllText(file_));
        for (const auto& item : doc.at("pending")) {
            PendingNotification n;
            n.id = item.at("id").get<int32_t>();
            n.delayDays = item.at("delay_days").get<int32_t>();
            n.repeat = item.value("repeat", false);
            n.ticker = item.at("ticker").get<std::string>();
            n.title = item.at("title").get<std::string>();
            n.text = item.at("text").get<std::string>();
            n.scheduledAtMicros = item.value("scheduled_at", int64_t{0});
            pending_[n.id] = n;
        }
    } catch (const std::exception& e) {
        // A damaged schedule loses only reminders, which the next start renews.
        Log::Error("notification schedule " + file_ + " cannot be read, starting empty: " + e.what());
        pending_.clear();
    }
}

void DesktopAndroidBase::Save() {
    nlohmann::json items = nlohmann::json::array();
    for (const auto& [id, n] : pending_) {
        items.push_back({{"id", n.id},
                         {"delay_days", n.delayDays},
                         {"repeat", n.repeat},
                         {"ticker", n.ticker},
                         {"title", n.title},
                         {"text", n.text},
                         {"scheduled_at", n.scheduledAtMicros}});
    }
    try {
        FileSystem::WriteAllText(file_, nlohmann::json{{"pending", items}}.dump(2) + "\n");
    } catch (const std::exception& e) {
        Log::Error(std::string("notification schedule not saved: ") + e.what());
    }
}

}  // namespace tumblo
