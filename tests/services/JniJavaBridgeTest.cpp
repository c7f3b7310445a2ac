// The Java bridge over a real JVM running our desktop support class. The JVM can be
// started once per process only: every bridge here shares the one the first one started,
// with the support class and the test probe on its class path.
#include <gtest/gtest.h>

#ifdef TUMBLO_HAVE_JNI

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/backends/desktop/DesktopAndroidBase.h"
#include "engine/backends/desktop/NotificationSchedule.h"
#include "engine/backends/jni/JniJavaBridge.h"
#include "platform/Device.h"
#include "platform/JavaBridge.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "services/AndroidBase.h"
#include "services/NotifyManager.h"
#include "support/TempDir.h"

namespace tumblo::test {
namespace {

// Checks that JniJavaBridge, which calls a Java class, and DesktopAndroidBase, its native
// counterpart, behave alike on one schedule file, notifications.json. Most tests build the Java
// bridge on a fresh folder, call methods by name, then compare the file's bytes, the pending text
// or the count of logged errors with what the native side gives. Others install the bridge as the
// backend of JavaBridge, so that NotifyManager, AndroidBase and JavaBridge::Batch reach Java as
// the game does. Time comes from a simulated engine clock, which moves only when a test steps it,
// so an engine has to exist before either backend stamps an entry or is asked the hour. The last
// tests cover arguments, errors, the search for the VM library and the clock.
constexpr const char* kProbe = "com.game.wenlo.testing.BridgeProbe";

// Both class folders are joined with a colon, the class path separator on Unix-like systems; a
// Windows JVM would expect a semicolon.
std::string TestClassPath() { return std::string(TUMBLO_JAVA_CLASSES) + ":" + TUMBLO_JAVA_TEST_CLASSES; }

// A new folder under this process's own, which goes when the process ends.
std::string Folder(const std::string& name) {
    // One counter serves every name, so two calls with the same name still give two folders:
    // Folder("a") twice might return a-4 and a-5. Tests that build two backends in a row rely on
    // this to keep their files apart.
    static std::atomic<int> counter{0};
    static const TempDir root;
    const std::string path = root / (name + "-" + std::to_string(counter++));
    std::filesystem::create_directories(path);
    return path;
}

// A file that is missing or cannot be opened reads as an empty string, without an error. Two
// missing files would therefore compare equal, which is why the tests that compare two files also
// parse one or check it against a known text.
std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces whatever the file held. The stream is a temporary that closes at the end of the
// statement, so the bytes can be read back by the very next one.
void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The text must be one that LocalDateTime::Parse accepts, such as "2026-02-10T08:00:00", as its
// result is not looked at here. The optional is filled first because Parse writes through it, and
// dereferencing an empty optional is undefined.
EngineOptions At(const char* now) {
    EngineOptions options;
    options.quietLog = true;
    options.startTime.emplace();
    LocalDateTime::Parse(now, *options.startTime);
    return options;
}

// Gives each test its own engine, at 08:00 simulated time, and two new folders, one per backend.
// Members are initialised before SetUp runs, so the engine already exists when the frame rate is
// set.
class JniBridgeTest : public ::testing::Test {
protected:
    void SetUp() override { Application::SetTargetFrameRate(50); }
    Engine engine{At("2026-02-10T08:00:00")};
    std::string javaDir = Folder("java");
    std::string nativeDir = Folder("native");
};

// Each call goes to both backends at the same simulated moment; the files they leave must
// be the same bytes, so either bridge reads what the other wrote.
TEST_F(JniBridgeTest, TheScheduleFileIsTheNativeStandInsByteForByte) {
    JniJavaBridge java(javaDir, TestClassPath());
    DesktopAndroidBase native(nativeDir);
    // Hands the same name and arguments to both classes without stepping the engine in between; a
    // step between the two calls would give them different scheduled_at values and the files would
    // differ.
    auto both = [&](const std::string& method, const std::vector<JavaArg>& args) {
        java.FindClass(JniJavaBridge::kSupportClass)->CallStatic(method, args);
        native.FindClass(DesktopAndroidBase::kClassName)->CallStatic(method, args);
    };
    // Each part asks for its own decision in the JSON writer: quotes and a backslash, named
    // escapes, a bare control character, two-byte letters, an emoji that Java holds as two
    // surrogates, and DEL. The space after \x01 is needed to end the hex escape.
    const std::string awkward = "Say \"hi\"\\ \n\t\x01 Grüße 😀 \x7f";
    // The two numbers are the id and then the delay in days: 2005 is due in 7 days.
    // AndroidBase::ShowNotification takes them the other way round.
    both("SetNotification", {std::string("Tumblo 3D"), std::string("Title"), awkward, 2005, 7});
    // Moves the clock on, so that the entries made after this carry a later scheduled_at than 2005
    // and a stamp that ignored the clock would show.
    engine.StepFrames(3);
    both("SetRepeatNotification", {std::string("t"), std::string("u"), std::string("v"), 2002, 2});
    both("CancelPendingNotification", {9999});  // nothing scheduled under it: harmless
    both("SetNotification", {std::string("a"), std::string("b"), std::string("c"), 2001, 1});
    both("SetNotification", {std::string("a"), std::string("b"), std::string("again"), 2001, 3});
    both("ClearShowingNotification", {});
    both("JumpToMarket", {});
    both("JumpToMarketByPackageName", {std::string("com.game.wenlo"), true});

    const std::string file = Read(javaDir + "/notifications.json");
    EXPECT_EQ(file, Read(nativeDir + "/notifications.json"));
    const auto doc = nlohmann::json::parse(file);
    // Four calls scheduled something, but the second 2001 replaced the first, which leaves three.
    // They are listed by id, 2001, 2002, 2005, although they were made in the opposite order; the
    // indexes below depend on that.
    ASSERT_EQ(doc["pending"].size(), 3u);
    EXPECT_EQ(doc["pending"][0]["id"], 2001);
    EXPECT_EQ(doc["pending"][0]["text"], "again");
    EXPECT_EQ(doc["pending"][0]["delay_days"], 3);
    EXPECT_EQ(doc["pending"][1]["repeat"], true);
    EXPECT_EQ(doc["pending"][2]["text"], awkward);
    EXPECT_EQ(doc["pending"][2]["delay_days"], 7);
    LocalDateTime start;
    LocalDateTime::Parse("2026-02-10T08:00:00", start);
    EXPECT_EQ(doc["pending"][2]["scheduled_at"], start.ToMicros());
    EXPECT_EQ(doc["pending"][1]["scheduled_at"], start.ToMicros() + 3 * engine.simulatedFrameMicros());

    both("CancelPendingNotification", {2001});
    both("CancelPendingNotification", {2002});
    both("CancelPendingNotification", {2005});
    // Cancelling the last entry leaves a file with an empty list instead of deleting it, and the
    // layout is fixed down to the final newline.
    EXPECT_EQ(Read(javaDir + "/notifications.json"), "{\n  \"pending\": []\n}\n");
    EXPECT_EQ(Read(javaDir + "/notifications.json"), Read(nativeDir + "/notifications.json"));
    EXPECT_EQ(Log::ErrorCount(), 0);
    // No temporary file is left beside the schedule and its lock.
    std::vector<std::string> names;
    // The order of a directory iterator is unspecified, hence the sort before comparing.
    for (const auto& e : std::filesystem::directory_iterator(javaDir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"notifications.json", "notifications.lock"}));
}

TEST_F(JniBridgeTest, TheGameReachesTheJavaClassWithItsArgumentOrder) {
    JavaBridge::SetBackend(std::make_unique<JniJavaBridge>(javaDir, TestClassPath()));
    NotifyManager::Instance().SetNotify();
    AndroidBase::ShowNotification("ticker", "title", "body", 7, 2010);  // delay, then id
    const auto doc = nlohmann::json::parse(Read(javaDir + "/notifications.json"));
    // SetNotify plans six reminders, ids 2001 to 2006, after 1, 2, 3, 4, 7 and 14 days; the
    // seventh value belongs to the notification made by hand under 2010. Had delay and id been
    // swapped on the way, that entry would have id 7 and sort first.
    const int delays[] = {1, 2, 3, 4, 7, 14, 7};
    ASSERT_EQ(doc["pending"].size(), 7u);
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(doc["pending"][i]["id"], i < 6 ? 2001 + static_cast<int>(i) : 2010);
        EXPECT_EQ(doc["pending"][i]["delay_days"], delays[i]);
    }
    EXPECT_EQ(doc["pending"][6]["text"], "body");
    EXPECT_EQ(doc["pending"][5]["text"], "Whatever the weather is, Tumblo 3D are always waiting here!");
    NotifyManager::Instance().CancelNotify();
    // CancelNotify takes back only its own six reminders, so 2010 is the one that remains.
    EXPECT_EQ(nlohmann::json::parse(Read(javaDir + "/notifications.json"))["pending"].size(), 1u);
    EXPECT_FALSE(AndroidBase::IsLaterTo19());  // 08:00 on the device clock
}

TEST_F(JniBridgeTest, ANewBridgeReadsTheScheduleAnEarlierOneLeft) {
    {
        // The inner block destroys this bridge before the next is built, as at the end of a run;
        // only the file carries the entry over.
        JniJavaBridge first(javaDir, TestClassPath());
        first.FindClass(JniJavaBridge::kSupportClass)
            ->CallStatic("SetNotification", {std::string("a"), std::string("b"), std::string("c"), 2003, 3});
    }
    JniJavaBridge restarted(javaDir, TestClassPath());
    DesktopAndroidBase native(javaDir);  // the stand-in reads it too
    ASSERT_EQ(native.Pending().size(), 1u);
    EXPECT_EQ(native.Pending()[0].delayDays, 3);
    // The restarted bridge never scheduled 2003 itself, so an empty list afterwards shows that it
    // had taken the entry from the file.
    restarted.FindClass(JniJavaBridge::kSupportClass)->CallStatic("CancelPendingNotification", {2003});
    EXPECT_EQ(nlohmann::json::parse(Read(javaDir + "/notifications.json"))["pending"].size(), 0u);
}

// Nested(3) gives "[[[]]]". The depth must not be negative, since the cast would turn it into a
// huge length. The cases use 64, which both readers accept, and 65, which both refuse.
std::string Nested(int depth) { return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']'); }

// What a damaged or hand-edited schedule does to each backend: both take it the same way
// (what they report pending is the same text) or both refuse it, start empty and log why
// once however often it is read again, and the next write leaves the same file.
TEST_F(JniBridgeTest, BothReadersTakeAndRefuseTheSameSchedules) {
    const std::string entry = R"({"id":2004,"delay_days":4,"ticker":"t","title":"u","text":"v","scheduled_at":5})";
    // Wraps the given fields in a single entry that has all it needs except an id, which the
    // caller supplies. A field may repeat one already there: the 32-bit case gives delay_days a
    // second time and counts on the last one winning.
    auto one = [](const std::string& fields) {
        return R"({"pending":[{"delay_days":1,"ticker":"t","title":"u","text":"v",)" + fields + "}]}";
    };
    struct Case {
        const char* name;
        std::string content;
        bool readable;
    };
    // Some rows cut up the text from one(). The opening {"pending":[ is 12 characters long, so
    // substr(12) leaves an entry with its closing brackets, ready to follow another entry and a
    // comma. Splitting after the first character instead puts an "x" key into the outer object,
    // ahead of "pending". For the size limit, a million filler characters stay below 1 MB, while 1
    // << 20, or 1,048,576, exceed it before the rest of the JSON is counted.
    const Case cases[] = {
        {"extra keys, defaults", R"({"pending":[{"id":7,"delay_days":1,"ticker":"","title":"","text":"x","more":[1,{}]}],"v":null})", true},
        {"escapes", R"({"pending":[{"id":1,"delay_days":2,"ticker":"\u00fc\ud83d\ude00","title":"\/","text":"\"\\\b\f\n\r\t\u0000"}]})", true},
        {"byte-order mark", "\xEF\xBB\xBF{\"pending\":[" + entry + "]}", true},
        {"empty list", R"( {"pending" : [ ] } )", true},
        {"the 32-bit extremes", one(R"("id":-2147483648,"delay_days":2147483647)"), true},
        {"the 64-bit extremes", "{\"pending\":[" + entry + "," + one(R"("id":1,"scheduled_at":-9223372036854775808)").substr(12), true},
        {"a repeated key in an entry: the last one", one(R"("id":1,"id":2)"), true},
        {"numbers beyond 64 bits where they are not ours", one(R"("id":1,"x":[18446744073709551616,-1e300,1e-999,-0])"), true},
        {"nested 64 deep where it is not ours", one(R"("id":1)").substr(0, 1) + "\"x\":" + Nested(64) + "," + one(R"("id":1)").substr(1), true},
        {"an id past 32 bits", one(R"("id":4294969297)"), false},
        {"an id of 2^31", one(R"("id":2147483648)"), false},
        {"an id with a fraction", one(R"("id":2001.0)"), false},
        {"an id with an exponent", one(R"("id":2e3)"), false},
        {"an id with a leading zero", one(R"("id":02001)"), false},
        {"an id as a text", one(R"("id":"2001")"), false},
        {"duplicate ids", "{\"pending\":[" + entry + "," + entry + "]}", false},
        {"a null repeat", one(R"("id":1,"repeat":null)"), false},
        {"a null scheduled_at", one(R"("id":1,"scheduled_at":null)"), false},
        {"a null text", R"({"pending":[{"id":1,"delay_days":1,"ticker":"t","title":"u","text":null}]})", false},
        {"scheduled_at past 64 bits", one(R"("id":1,"scheduled_at":9223372036854775808)"), false},
        {"a number too large for any type", one(R"("id":1,"x":1e999)"), false},
        {"a 400-digit number", one("\"id\":1,\"x\":1" + std::string(400, '0')), false},
        {"nested 65 deep", one(R"("id":1)").substr(0, 1) + "\"x\":" + Nested(65) + "," + one(R"("id":1)").substr(1), false},
        {"a bad \\u escape", one(R"("id":1,"x":"\u12G4")"), false},
        {"a signed \\u escape", one(R"("id":1,"x":"\u+123")"), false},
        {"a lone high surrogate", one(R"("id":1,"x":"\ud83d")"), false},
        {"a lone low surrogate", one(R"("id":1,"x":"\ude00")"), false},
        {"two byte-order marks", "\xEF\xBB\xBF\xEF\xBB\xBF{\"pending\":[]}", false},
        {"not JSON", "garbage", false},
        {"empty file", "", false},
        {"truncated", "{\"pending\":[" + entry, false},
        {"trailing text", "{\"pending\":[]} x", false},
        {"no list", R"({"pending":"none"})", false},
        {"a null list", R"({"pending":null})", false},
        {"no pending key", R"({"other":[]})", false},
        {"not an object", "[1,2]", false},
        {"an entry that is not an object", R"({"pending":[7]})", false},
        {"missing text", R"({"pending":[{"id":1,"delay_days":1,"ticker":"t","title":"u"}]})", false},
        {"text of a wrong type", R"({"pending":[{"id":1,"delay_days":1,"ticker":"t","title":"u","text":3}]})", false},
        {"repeat of a wrong type", one(R"("id":1,"repeat":1)"), false},
        {"invalid UTF-8", "{\"pending\":[{\"id\":1,\"delay_days\":1,\"ticker\":\"\xff\",\"title\":\"u\",\"text\":\"v\"}]}", false},
        {"an encoded surrogate", "{\"pending\":[{\"id\":1,\"delay_days\":1,\"ticker\":\"\xed\xa0\x80\",\"title\":\"u\",\"text\":\"v\"}]}", false},
        {"raw control character", "{\"pending\":[{\"id\":1,\"delay_days\":1,\"ticker\":\"\x01\",\"title\":\"u\",\"text\":\"v\"}]}", false},
        // No schedule comes near 1 MB: a larger file is refused before it costs the start.
        {"just under 1 MB", one("\"id\":1,\"x\":\"" + std::string(1000000, 'x') + "\""), true},
        {"over 1 MB", one("\"id\":1,\"x\":\"" + std::string(1 << 20, 'x') + "\""), false},
    };
    JniJavaBridge java(javaDir, TestClassPath());  // starts the VM on an empty folder
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each reader gets its own copy of the same bytes, because the write at the end of the
        // round changes the file.
        const std::string a = Folder("a"), b = Folder("b");
        Write(a + "/notifications.json", c.content);
        Write(b + "/notifications.json", c.content);
        // The log's count runs on from case to case, so only the difference is checked. A refused
        // file adds one error when the Java bridge is built and a second when the native one is,
        // hence 1 and then 2.
        const int errorsBefore = Log::ErrorCount();
        JniJavaBridge reread(a, TestClassPath());
        EXPECT_EQ(Log::ErrorCount() - errorsBefore, c.readable ? 0 : 1);
        DesktopAndroidBase native(b);
        EXPECT_EQ(Log::ErrorCount() - errorsBefore, c.readable ? 0 : 2);
        std::string javaView, nativeView;
        for (int look = 0; look < 3; ++look) {
            javaView = reread.FindClass(JniJavaBridge::kSupportClass)->CallStaticString("PendingNotifications", {});
            nativeView = native.FindClass(DesktopAndroidBase::kClassName)->CallStaticString("PendingNotifications", {});
        }
        EXPECT_EQ(javaView, nativeView);
        EXPECT_EQ(Log::ErrorCount() - errorsBefore, c.readable ? 0 : 2) << "logged once, not at every look";
        // Adds 2002 on top of what was read, or to an empty schedule after a refusal. The clock
        // has stood still, so both sides stamp the same time and the files can match byte for
        // byte.
        const std::vector<JavaArg> args{std::string("n"), std::string("o"), std::string("p"), 2002, 2};
        reread.FindClass(JniJavaBridge::kSupportClass)->CallStatic("SetNotification", args);
        native.FindClass(DesktopAndroidBase::kClassName)->CallStatic("SetNotification", args);
        EXPECT_EQ(Read(a + "/notifications.json"), Read(b + "/notifications.json"));
    }
}

// The Java class takes the very lock the native stand-in takes (a flock through the
// bridge), so games on one folder exclude each other whichever bridge each one uses.
TEST_F(JniBridgeTest, TheJavaClassAndTheStandInTakeOneLock) {
    JniJavaBridge java(javaDir, TestClassPath());
    using Clock = std::chrono::steady_clock;
    // A negative handle means the lock was not obtained; going on without it would prove nothing
    // about waiting.
    const int handle = ScheduleFile::LockFolder(javaDir);  // a native game in a change
    ASSERT_GE(handle, 0);
    Clock::time_point javaDone;
    std::thread javaGame([&] {
        java.FindClass(JniJavaBridge::kSupportClass)
            ->CallStatic("SetNotification", {std::string("a"), std::string("b"), std::string("java"), 2001, 1});
        javaDone = Clock::now();
    });
    // Gives the other thread time to arrive at the lock. On a slow machine that starts it late,
    // the comparison still holds, as it then finishes after the release anyway.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Taken before the unlock on purpose: read afterwards, the clock could already be past the
    // moment the Java thread finished, and the test would fail although the lock had worked.
    const Clock::time_point released = Clock::now();
    ScheduleFile::UnlockFolder(handle);
    // The join also makes javaDone readable here; without it the two threads would race on the
    // variable.
    javaGame.join();
    EXPECT_GE(javaDone, released) << "the Java change did not wait for the native lock";

    // Now the Java class holds it for a batch, and a native game waits for its end.
    JavaBridge::SetBackend(std::make_unique<JniJavaBridge>(javaDir, TestClassPath()));
    Clock::time_point nativeDone, batchEnd;
    // Declared outside the block so that it can be joined after the batch has ended. A join inside
    // would never return, since the thread waits for a lock that the batch gives up only at its
    // end.
    std::thread nativeGame;
    {
        JavaBridge::Batch batch;
        nativeGame = std::thread([&] {
            DesktopAndroidBase native(javaDir);
            native.FindClass(DesktopAndroidBase::kClassName)
                ->CallStatic("SetNotification", {std::string("a"), std::string("b"), std::string("native"), 2002, 2});
            nativeDone = Clock::now();
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        JavaBridge::FindClass(JniJavaBridge::kSupportClass)
            ->CallStatic("SetNotification", {std::string("a"), std::string("b"), std::string("batch"), 2003, 3});
        // Read while the batch is still open, so the native change, which has to wait for the
        // lock, cannot carry an earlier time.
        batchEnd = Clock::now();
    }
    nativeGame.join();
    EXPECT_GE(nativeDone, batchEnd);
    const auto doc = nlohmann::json::parse(Read(javaDir + "/notifications.json"));
    // Entries 2001, 2002 and 2003 come from three writers. Had the native side written back a
    // schedule it read before the batch ended, 2003 would be missing.
    ASSERT_EQ(doc["pending"].size(), 3u) << "no change lost: " << doc.dump();
    EXPECT_EQ(doc["pending"][0]["text"], "java");
    EXPECT_EQ(doc["pending"][1]["text"], "native");
    EXPECT_EQ(doc["pending"][2]["text"], "batch");
}

TEST_F(JniBridgeTest, AJavaBatchIsWrittenOnceWholeOrNotAtAll) {
    JavaBridge::SetBackend(std::make_unique<JniJavaBridge>(javaDir, TestClassPath()));
    NotifyManager::Instance().SetNotify();
    const std::string planned = Read(javaDir + "/notifications.json");
    ASSERT_EQ(nlohmann::json::parse(planned)["pending"].size(), 6u);
    try {
        JavaBridge::Batch batch;
        NotifyManager::Instance().CancelNotify();
        EXPECT_EQ(Read(javaDir + "/notifications.json"), planned) << "nothing written before the end";
        // Leaves the block by an exception, so the batch is destroyed during unwinding, and that
        // is what drops its changes; a normal exit would have written them.
        throw std::runtime_error("failed part way");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(Read(javaDir + "/notifications.json"), planned);
    const std::string pending =
        JavaBridge::FindClass(JniJavaBridge::kSupportClass)->CallStaticString("PendingNotifications", {});
    EXPECT_EQ(pending, planned) << "the dropped batch is not pending either";
    // The same cancellation outside any batch takes effect at once, which shows that the dropped
    // batch left nothing held back.
    NotifyManager::Instance().CancelNotify();
    EXPECT_EQ(Read(javaDir + "/notifications.json"), "{\n  \"pending\": []\n}\n");
}

TEST_F(JniBridgeTest, TheJavaClassClearsStrayTemporariesAndLeavesWhatIsNotARegularFile) {
    // The two names with six letters or digits after "tmp-" are removed when the bridge is built;
    // "keep-me", with seven characters and a hyphen, does not fit and stays.
    Write(javaDir + "/.notifications.json.tmp-AbC123", "{");
    Write(javaDir + "/.notifications.json.tmp-1a2b3c", "{");
    Write(javaDir + "/.notifications.json.tmp-keep-me", "{");
    const std::string outside = Folder("outside") + "/elsewhere.json";
    // The target holds a valid empty schedule, so the refusal below can only come from the link
    // itself and not from its content.
    Write(outside, R"({"pending":[]})");
    std::filesystem::create_symlink(outside, javaDir + "/notifications.json");
    const int errorsBefore = Log::ErrorCount();
    JniJavaBridge java(javaDir, TestClassPath());
    EXPECT_FALSE(std::filesystem::exists(javaDir + "/.notifications.json.tmp-AbC123"));
    EXPECT_FALSE(std::filesystem::exists(javaDir + "/.notifications.json.tmp-1a2b3c"));
    EXPECT_TRUE(std::filesystem::exists(javaDir + "/.notifications.json.tmp-keep-me"));
    EXPECT_EQ(Log::ErrorCount(), errorsBefore + 1) << "the link is refused, once";
    // With the link in place the change is not stored: it logs a second error, and neither the
    // link nor the file behind it is altered.
    java.FindClass(JniJavaBridge::kSupportClass)
        ->CallStatic("SetNotification", {std::string("a"), std::string("b"), std::string("c"), 2001, 1});
    EXPECT_EQ(Log::ErrorCount(), errorsBefore + 2) << "and not replaced";
    EXPECT_TRUE(std::filesystem::is_symlink(javaDir + "/notifications.json"));
    EXPECT_EQ(Read(outside), R"({"pending":[]})");
}

TEST_F(JniBridgeTest, ArgumentsArriveExactlyAndHandlesAreIndependent) {
    JniJavaBridge bridge(javaDir, TestClassPath());
    const std::string text = "Grüße 😀";
    bridge.FindClass(kProbe)->CallStatic("Remember", {text, -5, true});
    // A second handle to the same class. It sees what was remembered through the first, so the
    // probe's memory belongs to the Java class and not to the handle.
    auto probe = bridge.FindClass(kProbe);
    EXPECT_TRUE(probe->CallStaticBool("RememberedExactly", {text, -5, true}));
    EXPECT_FALSE(probe->CallStaticBool("RememberedExactly", {text, -5, false}));
    EXPECT_FALSE(probe->CallStaticBool("RememberedExactly", {std::string("Grüße"), -5, true}));
    EXPECT_TRUE(probe->CallStaticBool("IsGrinningFaceAfter", {std::string("ab😀"), std::string("ab")}));
    // Bytes that are not UTF-8 arrive as replacement characters, not as garbage.
    probe->CallStatic("Remember", {std::string("\xff"), 0, false});
    // The lone byte 0xFF becomes U+FFFD, whose UTF-8 form is EF BF BD.
    EXPECT_TRUE(probe->CallStaticBool("RememberedExactly", {std::string("\xEF\xBF\xBD"), 0, false}));

    // Many calls, each on a fresh handle, as the game makes them: nothing piles up.
    for (int i = 0; i < 3000; ++i) bridge.FindClass(kProbe)->CallStatic("Remember", {text, i, true});
    // 3002 is the number of Remember calls in this test: the first, the one with the invalid byte,
    // and the 3000 of the loop. The boolean questions are not counted. Another Remember added
    // above must be added here as well.
    EXPECT_TRUE(probe->CallStaticBool("CalledTimes", {3002}));
}

TEST_F(JniBridgeTest, JavaFailuresBecomeJavaErrorsWithTheJavaMessage) {
    JniJavaBridge bridge(javaDir, TestClassPath());
    struct Case {
        const char* name;
        std::function<void()> call;
        std::vector<std::string> expected;  // parts of the message
    };
    // The bridge builds the JNI signature from the C++ argument types and the kind of call: a bool
    // argument gives Z, CallStatic gives V, CallStaticBool gives Z as the result. A wrong type is
    // therefore not converted but reported as a missing method, as with
    // CancelPendingNotification(Z)V where an int was due.
    const Case cases[] = {
        {"missing class", [&] { bridge.FindClass("com.game.wenlo.androidbase.Missing"); },
         {"NoClassDefFoundError", "com/game/wenlo/androidbase/Missing"}},
        {"thrown in Java", [&] { bridge.FindClass(kProbe)->CallStatic("Throw", {std::string("Fehler ü 😀")}); },
         {"java.lang.IllegalStateException: Fehler ü 😀"}},
        {"thrown by a boolean method", [&] { bridge.FindClass(kProbe)->CallStaticBool("ThrowFromBool", {7}); },
         {"java.lang.IllegalArgumentException: code 7"}},
        {"missing method", [&] { bridge.FindClass(JniJavaBridge::kSupportClass)->CallStatic("Vanish", {}); },
         {"NoSuchMethodError", "Vanish"}},
        {"arguments of other types",
         [&] { bridge.FindClass(JniJavaBridge::kSupportClass)->CallStatic("CancelPendingNotification", {true}); },
         {"NoSuchMethodError", "CancelPendingNotification(Z)V"}},
        {"void method called for a boolean",
         [&] { bridge.FindClass(JniJavaBridge::kSupportClass)->CallStaticBool("JumpToMarket", {}); },
         {"NoSuchMethodError", "JumpToMarket()Z"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.call();
            ADD_FAILURE() << "no JavaError";
        } catch (const JavaError& e) {
            for (const auto& part : c.expected) EXPECT_NE(std::string(e.what()).find(part), std::string::npos) << e.what();
        }
        // The exception was cleared: the next call goes through.
        bridge.FindClass(kProbe)->CallStatic("Remember", {std::string("after"), 1, false});
        EXPECT_TRUE(bridge.FindClass(kProbe)->CallStaticBool("RememberedExactly", {std::string("after"), 1, false}));
    }
    // Through the game's wrapper, as the settings popup would meet it.
    JavaBridge::SetBackend(std::make_unique<JniJavaBridge>(javaDir, TestClassPath()));
    EXPECT_NO_THROW(AndroidBase::CancelNotifyById(2001));
    EXPECT_THROW(JavaBridge::FindClass("no.such.Class"), JavaError);
}

// Where the Java VM is looked for: JAVA_HOME, the build's JDK, a java on PATH (links
// followed to its home), in that order; nothing found is an empty answer.
TEST(JvmLibrary, IsFoundFromJavaHomeTheBuildsJdkOrAJavaOnPath) {
    const std::string root = Folder("jvm");
    // Lays out a pretend JDK with a library at the given place and an executable bin/java. Text is
    // enough for the library, as the search only has to find the file and nothing here loads it.
    auto makeHome = [&](const std::string& home, const std::string& lib) {
        std::filesystem::create_directories(std::filesystem::path(home + lib).parent_path());
        Write(home + lib, "not really a library");
        std::filesystem::create_directories(home + "/bin");
        Write(home + "/bin/java", "#!/bin/sh\n");
        std::filesystem::permissions(home + "/bin/java", std::filesystem::perms::owner_all);
    };
    makeHome(root + "/jdk17", "/lib/server/libjvm.so");
    makeHome(root + "/jdk8", "/jre/lib/amd64/server/libjvm.so");
    std::filesystem::create_directories(root + "/usr/bin");
    // Builds a chain of two links, usr/bin/java to alternatives-java to jdk8/bin/java. This one is
    // made before its target exists, which a symbolic link allows.
    std::filesystem::create_symlink(root + "/alternatives-java", root + "/usr/bin/java");
    std::filesystem::create_symlink(root + "/jdk8/bin/java", root + "/alternatives-java");
    std::filesystem::create_directories(root + "/empty");
    const std::string built = root + "/built/libjvm.so";
    std::filesystem::create_directories(root + "/built");
    Write(built, "");

    struct Case {
        const char* name;
        std::string home, builtWith, path, expected;
    };
    // In the third row JAVA_HOME is empty and the build's library is gone. The PATH search passes
    // a missing folder and a relative one, reaches usr/bin/java, follows both links to jdk8 and
    // finds the library under its jre folder. The last row has folders to look in, but none with a
    // VM.
    const Case cases[] = {
        {"JAVA_HOME first", root + "/jdk17", built, root + "/usr/bin", root + "/jdk17/lib/server/libjvm.so"},
        {"then the build's JDK", root + "/empty", built, root + "/usr/bin", built},
        {"then a java on PATH, through its links", "", root + "/gone/libjvm.so", "/nowhere:rel:" + root + "/usr/bin",
         root + "/jdk8/jre/lib/amd64/server/libjvm.so"},
        {"nothing anywhere", root + "/empty", "", root + "/empty", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(JniJavaBridge::FindJvmLibrary(c.home.c_str(), c.builtWith, c.path.c_str()), c.expected);
    }
    // Null stands for a variable that is not set, which is what getenv returns, and must be
    // accepted like an empty one.
    EXPECT_EQ(JniJavaBridge::FindJvmLibrary(nullptr, "", nullptr), "");
}

// The device clock reaches Java through the bridge, so the simulated one counts.
TEST(JniBridgeClock, IsLaterTo19FollowsTheDeviceClockLikeTheStandIn) {
    // One second before the hour: the answer is still no at 18:59:59 and turns to yes at exactly
    // 19:00:00, so 19:00 itself counts as later.
    Engine engine{At("2026-03-01T18:59:59")};
    Application::SetTargetFrameRate(50);
    JniJavaBridge java(Folder("clock"), TestClassPath());
    DesktopAndroidBase native(Folder("clock"));
    // Goes through the common backend interface, so the same question can be put to both; only the
    // class name differs.
    auto ask = [&](JavaBridgeBackend& b, const char* name) { return b.FindClass(name)->CallStaticBool("IsLaterTo19", {}); };
    EXPECT_FALSE(ask(java, JniJavaBridge::kSupportClass));
    EXPECT_FALSE(ask(native, DesktopAndroidBase::kClassName));
    engine.StepSeconds(1.0);
    EXPECT_TRUE(ask(java, JniJavaBridge::kSupportClass));
    EXPECT_TRUE(ask(native, DesktopAndroidBase::kClassName));
}

}  // namespace
}  // namespace tumblo::test

#else

// Takes the place of all the tests above when TUMBLO_HAVE_JNI is not defined, so that such a build
// reports a skipped test instead of showing nothing.
TEST(JniBridge, NeedsAJdk) { GTEST_SKIP() << "built without a JDK (jni.h, libjvm, javac): install default-jdk-headless"; }

#endif
