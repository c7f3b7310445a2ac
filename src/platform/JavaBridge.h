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
};

class JavaBridgeBackend {
public:
    virtual ~JavaBridgeBackend() = default;
    virtual std::unique_ptr<JavaClass> FindClass(const std::string& fullyQualifiedName) = 0;
};

class JavaBridge {
public:
    // A fresh handle on every call; throws JavaError when there is no such class.
    static std::unique_ptr<JavaClass> FindClass(const std::string& fullyQualifiedName);
    static void SetBackend(std::unique_ptr<JavaBridgeBackend> backend);
    static JavaBridgeBackend* Backend();
};

}  // namespace tumblo
