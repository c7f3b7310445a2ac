// The reminder flow through either bridge: the native stand-in, or a JVM running our Java
// support class (--java-bridge). The player must not be able to tell them apart.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "GameProcess.h"

namespace tumblo::test {
namespace {

#ifdef TUMBLO_HAVE_JNI

// Gives the file's bytes unchanged, for a byte-for-byte comparison. A file that cannot be opened
// reads as an empty string, so two missing files compare equal.
std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Plays each script twice with the same clock and seed; the runs differ only in `--java-bridge`
// and in their data folder. Whatever differs in the dumps then comes from the bridge.
TEST(JavaBridge, TheReminderFlowIsTheSameWithEitherBridge) {
    struct Case {
        const char* name;
        const char* script;
    };
    const Case cases[] = {
        {"first start of the day", "dump\n"},
        {"settings switch off, on, close",
         "wait 1.5\ntap Set\nwait 0.5\ntap Notification\ndump\ntap Notification\ndump\ntap Close\nwait 0.5\ndump\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder for each run: in a shared one the second run would start from the schedule the
        // first had left.
        const std::string nativeData = FreshFolder("native");
        const std::string javaData = FreshFolder("java");
        const std::vector<std::string> args{"--now", "2026-02-10T08:00:00", "--seed", "11"};
        std::vector<std::string> javaArgs = args;
        javaArgs.push_back("--java-bridge");
        const GameRun native = RunGame(c.script, nativeData, args);
        const GameRun java = RunGame(c.script, javaData, javaArgs);
        ASSERT_EQ(native.exitCode, 0) << native.err;
        ASSERT_EQ(java.exitCode, 0) << java.err;
        // The loop below indexes both lists by one counter, so they must be equally long. Two
        // empty lists would pass it with nothing compared, hence the next check.
        ASSERT_EQ(java.dumps.size(), native.dumps.size());
        ASSERT_FALSE(java.dumps.empty());
        for (size_t i = 0; i < java.dumps.size(); ++i) {
            // The whole state, not only the reminders: nothing else may change either.
            EXPECT_EQ(java.dumps[i], native.dumps[i]) << "dump " << i;
            // Equal dumps could still hold the same error count on both sides, so zero is asked
            // for separately.
            EXPECT_EQ(java.dumps[i]["errors"], 0);
        }
        EXPECT_EQ(Read(javaData + "/notifications.json"), Read(nativeData + "/notifications.json"));
    }
}

// The schedule file is one format: a player who switches builds keeps the reminders.
TEST(JavaBridge, EachBridgeReadsTheScheduleTheOtherLeft) {
    // All three runs share this folder, with the clock at 08:00, 09:00 and 10:00 of one day:
    // native switches the reminders off, Java switches them on, native reads them back.
    const std::string data = FreshFolder("data");
    const GameRun first = RunGame("wait 1\ntap Set\nwait 0.5\ntap Notification\ndump\n", data,
                                  {"--now", "2026-02-10T08:00:00", "--seed", "1"});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    ASSERT_EQ(first.dumps.back()["notifications"].size(), 0u);  // switched off

    // Same day under the JVM: no renewal, and it sees none pending.
    const GameRun java = RunGame("dump\nwait 1\ntap Set\nwait 0.5\ntap Notification\ndump\n", data,
                                 {"--now", "2026-02-10T09:00:00", "--seed", "2", "--java-bridge"});
    ASSERT_EQ(java.exitCode, 0) << java.err;
    EXPECT_EQ(java.dumps[0]["notifications"].size(), 0u);
    // Kept whole, not just its size, to compare with what the native run reports.
    const auto scheduled = java.dumps[1]["notifications"];
    EXPECT_EQ(scheduled.size(), 6u);  // switched on again: the series through Java

    // This script taps nothing, so the reminders it dumps have to come from what the Java run
    // stored.
    const GameRun back = RunGame("dump\n", data, {"--now", "2026-02-10T10:00:00"});
    ASSERT_EQ(back.exitCode, 0) << back.err;
    EXPECT_EQ(back.dumps[0]["notifications"], scheduled);
    EXPECT_EQ(back.dumps[0]["errors"], 0);
}

TEST(JavaBridge, AMissingSupportClassStopsTheGameWithTheJavaMessage) {
    ::setenv("TUMBLO_JAVA_CLASSPATH", FreshFolder("empty-classpath").c_str(), 1);
    const GameRun run = RunGame("dump\n", FreshFolder("data"), {"--java-bridge"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("NoClassDefFoundError"), std::string::npos) << run.err;
    // JNI writes class names with slashes, and the JVM's message repeats that form.
    EXPECT_NE(run.err.find("com/game/wenlo/androidbase/AndroidBase"), std::string::npos) << run.err;
    // The game stops before the script's first `dump` is carried out.
    EXPECT_TRUE(run.dumps.empty());
}

// The game starts on a machine without Java: nothing of the JVM is linked, and the JVM is
// loaded for --java-bridge only.
TEST(JavaBridge, TheGameDoesNotLinkTheJavaVm) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "sanitizer builds link libjvm on purpose (see src/CMakeLists.txt)";
#endif
    // `readelf -d` prints the dynamic section: the libraries the loader needs at start, as NEEDED
    // entries, and the run paths.
    const GameRun elf = RunProgram("/usr/bin/readelf", {"-d", std::string(TUMBLO_BIN_DIR) + "/tumblo3d"});
    if (elf.exitCode != 0) GTEST_SKIP() << "no readelf: " << elf.err;
    // Proves the listing has entries at all; without it the two absence checks below would also
    // pass on empty output.
    EXPECT_NE(elf.out.find("(NEEDED)"), std::string::npos) << elf.out;
    EXPECT_EQ(elf.out.find("libjvm"), std::string::npos) << elf.out;
    EXPECT_EQ(elf.out.find("/jvm/"), std::string::npos) << "a run path into a JDK: " << elf.out;
}

// JAVA_HOME leads to a text file in the place of libjvm.so, so loading fails. The same environment
// then serves a run without the option, which must not notice.
TEST(JavaBridge, AJavaVmThatCannotBeLoadedIsOneLineAndExitOne) {
    const std::string home = FreshFolder("broken-jdk");
    std::filesystem::create_directories(home + "/lib/server");
    WriteFile(home + "/lib/server/libjvm.so", "this is no library");
    const char* old = std::getenv("JAVA_HOME");
    // Copied because the setenv below may invalidate the pointer from getenv. `old` itself still
    // tells an unset variable from an empty one.
    const std::string saved = old ? old : "";
    ::setenv("JAVA_HOME", home.c_str(), 1);
    const GameRun java = RunGame("dump\n", FreshFolder("data"), {"--java-bridge"});
    const GameRun native = RunGame("dump\n", FreshFolder("data"));
    // Restored before the checks, so later tests in this process see the earlier value, or none if
    // there was none.
    if (old) {
        ::setenv("JAVA_HOME", saved.c_str(), 1);
    } else {
        ::unsetenv("JAVA_HOME");
    }
    EXPECT_EQ(java.exitCode, 1);
    EXPECT_TRUE(java.dumps.empty());
    // `rfind` with position 0 matches only at the start, so nothing may be printed before this
    // message.
    EXPECT_EQ(java.err.rfind("tumblo3d: --java-bridge: cannot load the Java VM " + home + "/lib/server/libjvm.so", 0), 0u)
        << java.err;
    // The first newline is also the last character, so the message is a single finished line.
    EXPECT_EQ(java.err.find('\n'), java.err.size() - 1) << "one line: " << java.err;
    EXPECT_EQ(native.exitCode, 0) << "without --java-bridge the JVM is not even looked for: " << native.err;
}

#else

// Stands in for the tests above, so a build without a JDK shows a skipped test with its reason
// instead of no JavaBridge tests.
TEST(JavaBridge, NeedsAJdk) { GTEST_SKIP() << "built without a JDK (jni.h, libjvm, javac): install default-jdk-headless"; }

#endif

}  // namespace
}  // namespace tumblo::test
