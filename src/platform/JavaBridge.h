#pragma once
// The bridge to the game's Android support class: a class handle by fully qualified
// name, static calls by method name with string, int and boolean arguments. On the desktop
// a native stand-in or a real JVM answers (chosen at start-up).
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace tumblo {

using JavaArg = std::variant<std::string, int32_t, bool>;

// A missing class or method, or an exception thrown by the Java side (its message).
class JavaError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class JavaClass {
public:
    virtual ~JavaClass() = default;
    virtual void CallStatic(const std::string& method, const std::vector<JavaArg>& args) = 0;
    virtual bool CallStaticBool(const std::string& method, const std::vector<JavaArg>& args) = 0;
    // A static method that returns a java.lang.String (null reads as ""). A bridge that has
    // none throws JavaError, as a missing method would.
    virtual std::string CallStaticString(const std::string& method, const std::vector<JavaArg>& args);
};

class JavaBridgeBackend {
public:
    virtual ~JavaBridgeBackend() = default;
    virtual std::unique_ptr<JavaClass> FindClass(const std::string& fullyQualifiedName) = 0;
    // The calls between BeginBatch and EndBatch may be made durable together, at EndBatch:
    // all of them (keep) or none. Batches nest; the outermost one decides. A backend whose
    // every call takes effect on its own ignores them.
    virtual void BeginBatch() {}
    virtual void EndBatch(bool keep) { (void)keep; }

    // What the device can do for the game, so that the screens offer only what works: open
    // the game's page in a store (a phone with a store app; not a desktop, not a browser),
    // and deliver reminders while the game is closed (not a browser page). A backend that
    // does not say can do neither.
    virtual bool HasStorePage() const { return false; }
    virtual bool CanDeliverReminders() const { return false; }
};

class JavaBridge {
public:
    // The game's Android support class, by the name the Java class, the desktop stand-in and
    // the JVM bridge all answer to.
    static constexpr const char* kSupportClass = "com.game.wenlo.androidbase.AndroidBase";

    // A fresh handle on every call; throws JavaError when there is no such class.
    static std::unique_ptr<JavaClass> FindClass(const std::string& fullyQualifiedName);
    static void SetBackend(std::unique_ptr<JavaBridgeBackend> backend);
    static JavaBridgeBackend* Backend();

    // Groups the calls made during its lifetime into one batch of the backend: kept when the
    // scope ends normally, dropped when it ends by an exception, so a series of calls that
    // fails part way leaves nothing of itself behind. Without a backend it does nothing.
    class Batch {
    public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        JavaBridgeBackend* backend_;
        int exceptions_;
    };
};

}  // namespace tumblo
