/*
 * Runs Java inside the process through JNI: it loads libjvm at run time, starts or joins the one
 * VM, and calls static methods by name. The bridge's constructor starts the VM, finds the support
 * class, registers the native functions and then calls Init. Later calls go through the handles
 * FindClass returns; Env attaches the calling thread when needed, and a LocalFrame bounds the
 * references a call makes. Failures reach the caller as JavaError. The VM pointer and the loaded
 * library are process-wide state, shared between bridges.
 */
#include "engine/backends/jni/JniJavaBridge.h"

#include <dlfcn.h>
#include <jni.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/backends/desktop/NotificationSchedule.h"
#include "platform/Device.h"
#include "platform/Log.h"

#ifndef TUMBLO_JAVA_CLASSES
#define TUMBLO_JAVA_CLASSES ""
#endif
#ifndef TUMBLO_JVM_LIBRARY
#define TUMBLO_JVM_LIBRARY ""
#endif

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the address sanitizer with a macro, Clang through __has_feature. The second test
// is nested because a compiler without __has_feature could not parse it in a combined condition.
#define TUMBLO_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TUMBLO_LSAN 1
#endif
#endif

#ifdef TUMBLO_LSAN
// The Java VM lives until the process ends (it cannot be destroyed and started again), so
// what it allocated is still held at exit: not a leak of ours. Every program that links
// the bridge gets this through the sanitizer's hook.
extern "C" const char* __lsan_default_suppressions() { return "leak:libjvm.so\nleak:libjava.so\nleak:libjli.so\n"; }
#endif

namespace tumblo {
namespace {

// Strings cross as UTF-16 (NewString / GetStringChars): JNI's own "UTF" calls take a
// modified UTF-8 that rejects characters outside the basic plane and may misbehave on
// arbitrary bytes, and a reminder text may hold an emoji.
std::u16string Utf8ToUtf16(const std::string& in) {
    std::u16string out;
    out.reserve(in.size());
    const auto* s = reinterpret_cast<const unsigned char*>(in.data());
    const size_t n = in.size();
    for (size_t i = 0; i < n;) {
        const unsigned char c = s[i];
        // The defaults describe a malformed byte: it becomes U+FFFD and one byte is skipped. A
        // branch below replaces them only when the whole sequence is present.
        uint32_t cp = 0xFFFD;
        size_t len = 1;
        auto cont = [&](size_t k) { return i + k < n && (s[i + k] & 0xC0) == 0x80; };
        // The lead ranges leave out C0, C1 and F5 upwards, which cannot begin a valid sequence.
        if (c < 0x80) {
            cp = c;
        } else if (c >= 0xC2 && c < 0xE0 && cont(1)) {
            cp = (uint32_t{c} & 0x1F) << 6 | (s[i + 1] & 0x3F);
            len = 2;
        } else if (c >= 0xE0 && c < 0xF0 && cont(1) && cont(2)) {
            cp = (uint32_t{c} & 0x0F) << 12 | (uint32_t{s[i + 1]} & 0x3F) << 6 | (s[i + 2] & 0x3F);
            len = 3;
            // Overlong forms and encoded surrogates are refused here. The length stays 3, so the
            // whole sequence turns into a single U+FFFD.
            if (cp < 0x800 || (cp >= 0xD800 && cp < 0xE000)) cp = 0xFFFD;
        } else if (c >= 0xF0 && c < 0xF5 && cont(1) && cont(2) && cont(3)) {
            cp = (uint32_t{c} & 0x07) << 18 | (uint32_t{s[i + 1]} & 0x3F) << 12 | (uint32_t{s[i + 2]} & 0x3F) << 6 |
                 (s[i + 3] & 0x3F);
            len = 4;
            if (cp < 0x10000 || cp > 0x10FFFF) cp = 0xFFFD;
        }
        i += len;
        if (cp >= 0x10000) {
            // Splits the code point into a surrogate pair: U+1F600 leaves 0xF600, whose upper bits
            // 0x3D give D83D and whose lower ten bits 0x200 give DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::string Utf16ToUtf8(const jchar* s, jsize n) {
    std::string out;
    out.reserve(static_cast<size_t>(n));
    for (jsize i = 0; i < n; ++i) {
        uint32_t cp = s[i];
        // A high surrogate is joined with the low one after it, and the extra step of i consumes
        // both. The length is checked before the next unit is read.
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp < 0xE000) {
            cp = 0xFFFD;  // a lone surrogate
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            // Three bytes carry 4, 6 and 6 bits: U+20AC becomes E2 82 AC.
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

std::string FromJava(JNIEnv* env, jstring text) {
    // A null reference becomes the word "null"; a caller that must tell null from text has to test
    // for it first, as Call does.
    if (!text) return "null";
    const jsize n = env->GetStringLength(text);
    const jchar* chars = env->GetStringChars(text, nullptr);
    if (!chars) return "";
    std::string out = Utf16ToUtf8(chars, n);
    env->ReleaseStringChars(text, chars);
    return out;
}

// Every local reference made during one operation is freed when it ends: the game's thread
// is attached for good, so nothing would free them otherwise.
class LocalFrame {
public:
    explicit LocalFrame(JNIEnv* env, jint capacity = 16) : env_(env) {
        // A failed push leaves an OutOfMemoryError pending, which is cleared before the C++
        // exception leaves. As the constructor throws, the destructor does not run and no
        // unmatched pop follows.
        if (env_->PushLocalFrame(capacity) != 0) {
            env_->ExceptionClear();
            throw JavaError("Java VM out of memory for local references");
        }
    }
    // Popping with null carries no reference out of the frame, so whatever must survive has to be
    // a global reference or copied to C++ first.
    ~LocalFrame() { env_->PopLocalFrame(nullptr); }
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;

private:
    JNIEnv* env_;
};

// A pending Java exception, cleared, as its toString() ("java.lang.X: message").
std::string TakeException(JNIEnv* env) {
    // The throwable is fetched before the exception is cleared, and cleared before the lookups
    // below, since JNI forbids most calls while one is pending.
    jthrowable thrown = env->ExceptionOccurred();
    env->ExceptionClear();
    if (!thrown) return "unknown Java error";
    std::string text = "a Java exception whose text could not be read";
    jclass throwable = env->FindClass("java/lang/Throwable");
    jmethodID toString = throwable ? env->GetMethodID(throwable, "toString", "()Ljava/lang/String;") : nullptr;
    if (toString) {
        auto message = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
        // toString() may throw as well. The default text then stands, and the clear below removes
        // the second exception.
        if (!env->ExceptionCheck() && message) text = FromJava(env, message);
    }
    env->ExceptionClear();
    return text;
}

void ThrowIfPending(JNIEnv* env, const std::string& context) {
    // Belongs after each JNI call that can throw and before the next one. TakeException also
    // clears the exception, so the thread can use JNI again afterwards.
    if (env->ExceptionCheck()) throw JavaError(context + ": " + TakeException(env));
}

// One VM a process. It is never destroyed: DestroyJavaVM waits for every Java thread, and
// a VM cannot be started again in the same process anyway.
JavaVM* gVm = nullptr;

JNIEnv* Env() {
    if (!gVm) throw JavaError("the Java VM is not running");
    void* env = nullptr;
    jint rc = gVm->GetEnv(&env, JNI_VERSION_1_8);
    // An attached thread gets its environment straight away; a new one is attached on its first
    // call. A JNIEnv belongs to its thread, so it is fetched for each operation and not stored in
    // the bridge.
    if (rc == JNI_EDETACHED) rc = gVm->AttachCurrentThread(&env, nullptr);
    if (rc != JNI_OK || !env) throw JavaError("cannot attach this thread to the Java VM (code " + std::to_string(rc) + ")");
    return static_cast<JNIEnv*>(env);
}

bool IsFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Where libjvm lies below a Java home: JDK 9 and later, then the JRE folder of Java 8.
std::vector<std::string> UnderHome(const std::string& home) {
    std::vector<std::string> out;
    for (const char* part : {"/lib/server/libjvm.so", "/jre/lib/server/libjvm.so", "/lib/amd64/server/libjvm.so",
                             "/jre/lib/amd64/server/libjvm.so", "/lib/aarch64/server/libjvm.so",
                             "/jre/lib/aarch64/server/libjvm.so"}) {
        out.push_back(home + part);
    }
    return out;
}

using CreateJavaVmFn = jint(JNICALL*)(JavaVM**, void**, void*);
using GetCreatedJavaVmsFn = jint(JNICALL*)(JavaVM**, jsize, jsize*);

// libjvm is loaded by the first bridge, never linked: the game must start (and start fast)
// on a machine without Java. Loaded once, kept until the process ends, as the VM is.
struct JvmLibrary {
    CreateJavaVmFn create = nullptr;
    GetCreatedJavaVmsFn created = nullptr;
};

const JvmLibrary& LoadJvm() {
    static JvmLibrary library;
    // A set create pointer marks a completed load. After a failure it is still null, so the next
    // bridge searches again.
    if (library.create) return library;
    const char* home = std::getenv("JAVA_HOME");
    const char* path = std::getenv("PATH");
    const std::string file = JniJavaBridge::FindJvmLibrary(home, TUMBLO_JVM_LIBRARY, path);
    if (file.empty()) {
        const std::string javaHome = home && *home ? "=" + std::string(home) : " (not set)";
        const std::string built = *TUMBLO_JVM_LIBRARY ? TUMBLO_JVM_LIBRARY : "the build's JDK";
        throw JavaError("no Java VM (libjvm.so) found under JAVA_HOME" + javaHome + ", at " + built +
                        " or beside a java on PATH: install a Java runtime or set JAVA_HOME");
    }
    // RTLD_NOW makes unresolved symbols fail here and not in the middle of a call. RTLD_GLOBAL
    // lets libraries loaded later resolve against libjvm.
    void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (!handle) throw JavaError("cannot load the Java VM " + file + ": " + ::dlerror());
    library.create = reinterpret_cast<CreateJavaVmFn>(::dlsym(handle, "JNI_CreateJavaVM"));
    library.created = reinterpret_cast<GetCreatedJavaVmsFn>(::dlsym(handle, "JNI_GetCreatedJavaVMs"));
    if (!library.create || !library.created) {
        // Otherwise a library with just one of the two functions would pass for loaded at the next
        // call.
        library.create = nullptr;
        throw JavaError("cannot load the Java VM " + file + ": it has no JNI_CreateJavaVM");
    }
    return library;
}

void StartVm(const std::string& classPath) {
    // Once a VM runs, the class path of a later bridge has no effect; the same goes for a VM that
    // is joined below.
    if (gVm) return;
    const JvmLibrary& jvm = LoadJvm();
    // A VM started by someone else in this process (a host that embeds us) is joined.
    JavaVM* existing = nullptr;
    jsize count = 0;
    if (jvm.created(&existing, 1, &count) == JNI_OK && count > 0) {
        gVm = existing;
        return;
    }
    std::string classPathOption = "-Djava.class.path=" + classPath;
    // -Xrs: the VM leaves SIGINT and SIGTERM to the game, which stops cleanly on them.
    std::vector<std::string> texts{classPathOption, "-Xrs", "-XX:+UseSerialGC", "-Xss1m"};
    std::vector<JavaVMOption> options(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        // The options point into texts, which therefore has to stay alive and unchanged until the
        // VM has been created.
        options[i].optionString = texts[i].data();
        options[i].extraInfo = nullptr;
    }
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(options.size());
    args.options = options.data();
    // An option the VM does not know makes the start fail instead of being dropped silently.
    args.ignoreUnrecognized = JNI_FALSE;
    JavaVM* vm = nullptr;
    void* env = nullptr;
    const jint rc = jvm.create(&vm, &env, &args);
    if (rc != JNI_OK) throw JavaError("cannot start the Java VM (JNI_CreateJavaVM code " + std::to_string(rc) + ")");
    // Set only after success, so a failed start leaves the bridge without a VM. The creating
    // thread is already attached, and Env finds it so.
    gVm = vm;
}

// JNI wants class names with slashes: java.lang.String becomes java/lang/String.
std::string SlashName(const std::string& dotted) {
    std::string name = dotted;
    for (char& c : name) {
        if (c == '.') c = '/';
    }
    return name;
}

// The support class reads the device clock and writes the diagnostic log through these.
jlong JNICALL NativeDeviceNowMicros(JNIEnv*, jclass) { return static_cast<jlong>(Clock::Now().ToMicros()); }

void JNICALL NativeLog(JNIEnv* env, jclass, jint level, jstring message) {
    try {
        const std::string text = FromJava(env, message);
        if (level >= 2) {
            Log::Error(text);
        } else if (level == 1) {
            Log::Warning(text);
        } else {
            Log::Info(text);
        }
    } catch (...) {
        // Nothing may unwind into the VM.
    }
}

// The schedule's lock is a flock(2), as the native stand-in takes it; Java has none of its own.
jint JNICALL NativeLockSchedule(JNIEnv* env, jclass, jstring folder) {
    try {
        return static_cast<jint>(ScheduleFile::LockFolder(FromJava(env, folder)));
    } catch (...) {
        // A C++ exception must not cross into the VM, so Java sees any failure thrown here as -1.
        return -1;
    }
}

void JNICALL NativeUnlockSchedule(JNIEnv*, jclass, jint handle) { ScheduleFile::UnlockFolder(static_cast<int>(handle)); }

// Owns a global reference to one Java class and calls its static methods. Nothing is cached: each
// call builds the signature from the argument types and looks the method up again.
class JniClass : public JavaClass {
public:
    JniClass(std::string name, jclass global) : name_(std::move(name)), class_(global) {}
    ~JniClass() override {
        if (gVm) {
            // Env can throw, and an exception leaving a destructor would end the program.
            try {
                Env()->DeleteGlobalRef(class_);
            } catch (...) {
            }
        }
    }
    JniClass(const JniClass&) = delete;
    JniClass& operator=(const JniClass&) = delete;

    void CallStatic(const std::string& method, const std::vector<JavaArg>& args) override {
        Call(method, args, Returns::Void);
    }
    bool CallStaticBool(const std::string& method, const std::vector<JavaArg>& args) override {
        return Call(method, args, Returns::Bool) == "true";
    }
    std::string CallStaticString(const std::string& method, const std::vector<JavaArg>& args) override {
        return Call(method, args, Returns::String);
    }

private:
    enum class Returns { Void, Bool, String };

    // The result as text: "true"/"false" for a boolean, the string itself for a String.
    std::string Call(const std::string& method, const std::vector<JavaArg>& args, Returns returns) {
        JNIEnv* env = Env();
        // Each string argument takes one local reference; the eight extra leave room for the
        // result and for reading an exception.
        LocalFrame frame(env, static_cast<jint>(args.size()) + 8);
        // Grows with the arguments: a string, an integer and a boolean with a boolean result give
        // (Ljava/lang/String;IZ)Z.
        std::string signature = "(";
        std::vector<jvalue> values(args.size());
        for (size_t i = 0; i < args.size(); ++i) {
            if (const auto* s = std::get_if<std::string>(&args[i])) {
                const std::u16string utf16 = Utf8ToUtf16(*s);
                // The length is passed along, so a text may contain a zero character.
                values[i].l = env->NewString(reinterpret_cast<const jchar*>(utf16.data()), static_cast<jsize>(utf16.size()));
                ThrowIfPending(env, name_ + "." + method);
                signature += "Ljava/lang/String;";
            } else if (const auto* n = std::get_if<int32_t>(&args[i])) {
                // jvalue is a union, so the member written has to agree with the letter added to
                // the signature.
                values[i].i = static_cast<jint>(*n);
                signature += "I";
            } else {
                values[i].z = std::get<bool>(args[i]) ? JNI_TRUE : JNI_FALSE;
                signature += "Z";
            }
        }
        signature += returns == Returns::Bool ? ")Z" : returns == Returns::String ? ")Ljava/lang/String;" : ")V";

        // The match is exact: an integer argument does not find a Java method that declares a
        // long.
        jmethodID id = env->GetStaticMethodID(class_, method.c_str(), signature.c_str());
        ThrowIfPending(env, name_ + "." + method + signature);
        if (!id) throw JavaError("no static method " + name_ + "." + method + signature);
        std::string result;
        if (returns == Returns::Bool) {
            result = env->CallStaticBooleanMethodA(class_, id, values.data()) == JNI_TRUE ? "true" : "false";
        } else if (returns == Returns::String) {
            auto text = static_cast<jstring>(env->CallStaticObjectMethodA(class_, id, values.data()));
            // Checked before the string is read, as reading it with an exception pending is not
            // allowed.
            ThrowIfPending(env, name_ + "." + method);
            // A null string from Java comes back as an empty one.
            if (text) result = FromJava(env, text);
        } else {
            env->CallStaticVoidMethodA(class_, id, values.data());
        }
        // Covers the boolean and void calls: after an exception the value they returned means
        // nothing.
        ThrowIfPending(env, name_ + "." + method);
        return result;
    }

    std::string name_;
    jclass class_;  // a global reference, so the handle may outlive any local frame
};

jclass FindGlobalClass(JNIEnv* env, const std::string& dotted) {
    LocalFrame frame(env);
    jclass local = env->FindClass(SlashName(dotted).c_str());
    ThrowIfPending(env, "Java class " + dotted);
    if (!local) throw JavaError("Java class not found: " + dotted);
    // The local reference dies with the frame; the global one outlives it, and the caller has to
    // release it, which JniClass does.
    auto global = static_cast<jclass>(env->NewGlobalRef(local));
    if (!global) throw JavaError("Java VM out of memory for class " + dotted);
    return global;
}

}  // namespace

std::string JniJavaBridge::DefaultClassPath() {
    // The environment variable wins over the path set at build time, but an empty one is ignored.
    if (const char* overridden = std::getenv("TUMBLO_JAVA_CLASSPATH"); overridden && *overridden) return overridden;
    return TUMBLO_JAVA_CLASSES;
}

JniJavaBridge::JniJavaBridge(const std::string& dataDir, const std::string& classPath) {
    StartVm(classPath);
    JNIEnv* env = Env();
    jclass global = FindGlobalClass(env, kSupportClass);
    // Takes over the global reference at once, so it is released even if a step below throws.
    JniClass support(kSupportClass, global);
    JNINativeMethod natives[] = {
        {const_cast<char*>("DeviceNowMicros"), const_cast<char*>("()J"), reinterpret_cast<void*>(&NativeDeviceNowMicros)},
        {const_cast<char*>("NativeLog"), const_cast<char*>("(ILjava/lang/String;)V"), reinterpret_cast<void*>(&NativeLog)},
        {const_cast<char*>("NativeLockSchedule"), const_cast<char*>("(Ljava/lang/String;)I"),
         reinterpret_cast<void*>(&NativeLockSchedule)},
        {const_cast<char*>("NativeUnlockSchedule"), const_cast<char*>("(I)V"), reinterpret_cast<void*>(&NativeUnlockSchedule)},
    };
    // Binds by name and signature, and comes before Init because Java code that calls an unbound
    // native method gets an UnsatisfiedLinkError.
    env->RegisterNatives(global, natives, static_cast<jint>(std::size(natives)));
    ThrowIfPending(env, std::string("natives of ") + kSupportClass);
    support.CallStatic("Init", {dataDir});
}

std::unique_ptr<JavaClass> JniJavaBridge::FindClass(const std::string& fullyQualifiedName) {
    JNIEnv* env = Env();
    // Each call makes a new global reference owned by the returned handle. A missing class throws
    // and does not give null.
    return std::make_unique<JniClass>(fullyQualifiedName, FindGlobalClass(env, fullyQualifiedName));
}

// The temporary handle lives until the end of the statement, so its reference is gone once the
// call returns.
void JniJavaBridge::BeginBatch() { FindClass(kSupportClass)->CallStatic("BeginChanges", {}); }

void JniJavaBridge::EndBatch(bool keep) { FindClass(kSupportClass)->CallStatic("EndChanges", {keep}); }

std::vector<std::string> JniJavaBridge::JvmLibraryCandidates(const char* javaHome, const std::string& builtWith,
                                                             const char* path) {
    std::vector<std::string> out;
    // The order of the list is the order of preference: JAVA_HOME, then the library named at build
    // time, then each java on PATH.
    if (javaHome && *javaHome) out = UnderHome(javaHome);
    if (!builtWith.empty()) out.push_back(builtWith);
    // A java on PATH is usually a chain of links (/usr/bin/java, /etc/alternatives/java):
    // its home is the folder above the bin/ it really lies in.
    const std::string folders = path ? path : "";
    // Stepping past the colon ends the loop after the last entry: "/a:/b" gives /a, then /b, and
    // then at is 6 with a size of 5.
    for (size_t at = 0; at <= folders.size();) {
        const size_t colon = std::min(folders.find(':', at), folders.size());
        const std::string folder = folders.substr(at, colon - at);
        at = colon + 1;
        // Empty and relative entries depend on the current directory and are passed over.
        if (folder.empty() || folder[0] != '/') continue;
        char real[PATH_MAX];
        const std::string java = folder + "/java";
        if (::access(java.c_str(), X_OK) != 0 || !::realpath(java.c_str(), real)) continue;
        std::string home = real;
        // Cuts off the program and its bin folder: /opt/jdk/bin/java becomes /opt/jdk/bin and then
        // /opt/jdk. The min keeps the cut in range when no slash is left.
        for (int up = 0; up < 2; ++up) home = home.substr(0, std::min(home.size(), home.rfind('/')));
        if (home.empty()) continue;
        for (const std::string& candidate : UnderHome(home)) out.push_back(candidate);
    }
    return out;
}

std::string JniJavaBridge::FindJvmLibrary(const char* javaHome, const std::string& builtWith, const char* path) {
    for (const std::string& candidate : JvmLibraryCandidates(javaHome, builtWith, path)) {
        // The first candidate that is a regular file wins; links count, as stat follows them. When
        // none fits the result is empty, which LoadJvm reports as an error.
        if (IsFile(candidate)) return candidate;
    }
    return {};
}

}  // namespace tumblo
