#pragma once
// The Java bridge over JNI: a real Java VM in our process runs the desktop build of the
// game's Android support class, so the game calls it exactly as the Android build would
// (class by fully qualified name, static methods by name with String, int and boolean).
//
// A process can hold one Java VM only, ever (a destroyed VM cannot be created again), so
// the first bridge starts it and every later bridge shares it; the class path is the
// first bridge's.
#include <memory>
#include <string>

#include "platform/JavaBridge.h"

namespace tumblo {

class JniJavaBridge : public JavaBridgeBackend {
public:
    static constexpr const char* kSupportClass = "com.game.wenlo.androidbase.AndroidBase";

    // The class folder javac wrote at build time; the environment variable
    // TUMBLO_JAVA_CLASSPATH overrides it.
    static std::string DefaultClassPath();

    // Starts (or joins) the process's Java VM, then hands the support class the data folder
    // for its notification schedule and the natives through which it reads the device clock
    // and writes to the diagnostic log. Throws JavaError when the VM cannot start or the
    // support class is missing.
    explicit JniJavaBridge(const std::string& dataDir, const std::string& classPath = DefaultClassPath());

    // A fresh handle on every call; a missing class throws JavaError with the Java message.
    std::unique_ptr<JavaClass> FindClass(const std::string& fullyQualifiedName) override;
};

}  // namespace tumblo
