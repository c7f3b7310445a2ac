#pragma once
// The Java bridge over JNI: a real Java VM in our process runs the desktop build of the
// game's Android support class, so the game calls it exactly as the Android build would
// (class by fully qualified name, static methods by name with String, int and boolean).
//
// A process can hold one Java VM only, ever (a destroyed VM cannot be created again), so
// the first bridge starts it and every later bridge shares it; the class path is the
// first bridge's. The program does not link libjvm: the first bridge loads it (see
// FindJvmLibrary), so that the game starts on a machine without Java.
#include <memory>
#include <string>
#include <vector>

#include "platform/JavaBridge.h"

namespace tumblo {

class JniJavaBridge : public JavaBridgeBackend {
public:
    static constexpr const char* kSupportClass = JavaBridge::kSupportClass;

    // The class folder javac wrote at build time; the environment variable
    // TUMBLO_JAVA_CLASSPATH overrides it.
    static std::string DefaultClassPath();

    // Starts (or joins) the process's Java VM, then hands the support class the data folder
    // for its notification schedule and the natives through which it reads the device clock,
    // writes to the diagnostic log and locks the schedule. Throws JavaError (one line) when
    // there is no Java VM to load, when it cannot start, or when the support class is missing.
    explicit JniJavaBridge(const std::string& dataDir, const std::string& classPath = DefaultClassPath());

    // A fresh handle on every call; a missing class throws JavaError with the Java message.
    std::unique_ptr<JavaClass> FindClass(const std::string& fullyQualifiedName) override;
    // The support class's own batch of schedule changes (BeginChanges / EndChanges).
    void BeginBatch() override;
    void EndBatch(bool keep) override;
    // Our desktop Java class keeps the schedule as the native stand-in does; no store.
    bool CanDeliverReminders() const override { return true; }

    // Where libjvm.so is looked for, in this order: below JAVA_HOME, the library of the JDK
    // the game was built with, and below the Java home of each java on PATH (links resolved).
    static std::vector<std::string> JvmLibraryCandidates(const char* javaHome, const std::string& builtWith,
                                                         const char* path);
    // The first of them that is a file; "" when none is.
    static std::string FindJvmLibrary(const char* javaHome, const std::string& builtWith, const char* path);
};

}  // namespace tumblo
