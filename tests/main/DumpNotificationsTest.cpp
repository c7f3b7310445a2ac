// `dump` shows what the bridge in use says is pending on the device, not what a file
// says, and nothing it reads (the bridge's answer, a stored text) can make it fail.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "main/Dump.h"
#include "platform/Device.h"
#include "platform/JavaBridge.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "support/QuietEngine.h"

namespace tumblo::test {
namespace {

// A bridge whose support class answers PendingNotifications with a fixed text.
class AnsweringBridge : public JavaBridgeBackend {
public:
    explicit AnsweringBridge(std::string answer) : answer_(std::move(answer)) {}
    // Any class name gets the same answering class. It keeps a plain pointer to this bridge, so it
    // must not be used after the bridge is gone.
    std::unique_ptr<JavaClass> FindClass(const std::string&) override { return std::make_unique<Class>(this); }
    // Counts the calls that reached PendingNotifications, so a test can tell that the bridge was
    // really consulted.
    int asked = 0;

private:
    class Class : public JavaClass {
    public:
        explicit Class(AnsweringBridge* owner) : owner_(owner) {}
        void CallStatic(const std::string&, const std::vector<JavaArg>&) override {}
        bool CallStaticBool(const std::string&, const std::vector<JavaArg>&) override { return false; }
        std::string CallStaticString(const std::string& method, const std::vector<JavaArg>&) override {
            // Any other string method fails as a missing Java method would, so a call under a
            // different name cannot pass unnoticed.
            if (method != "PendingNotifications") throw JavaError("NoSuchMethodError: " + method);
            ++owner_->asked;
            return owner_->answer_;
        }

    private:
        AnsweringBridge* owner_;
    };
    std::string answer_;
};

class DumpNotificationsTest : public ::testing::Test {
protected:
    // The backend is static state and would otherwise carry over into the next test. This runs
    // before the engine member is destroyed.
    void TearDown() override { JavaBridge::SetBackend(nullptr); }
    Engine engine{QuietEngine()};
};

TEST_F(DumpNotificationsTest, TheBridgeIsAskedAndTheFileIsNot) {
    // A file that says something else, where the Java bridge keeps its schedule.
    const std::string file = FileSystem::DataPath() + "/notifications.json";
    std::ofstream(file) << R"({"pending":[{"id":2001,"delay_days":1,"ticker":"f","title":"f","text":"from the file"}]})";
    // The id, delay and text all differ from the file's, so the source of the dumped entry is
    // plain. The repeat and scheduled_at fields are there to show that the dump leaves them out.
    auto bridge = std::make_unique<AnsweringBridge>(
        R"({"pending":[{"id":2042,"delay_days":9,"ticker":"T","title":"U","text":"from the bridge","repeat":false,"scheduled_at":1}]})");
    // Taken before the move, since SetBackend becomes the owner; it is valid only while this
    // backend stays set.
    AnsweringBridge* asked = bridge.get();
    JavaBridge::SetBackend(std::move(bridge));
    DumpSources sources;
    const auto dump = nlohmann::json::parse(DumpState(sources));
    EXPECT_EQ(dump["notifications"], nlohmann::json::parse(
                                         R"([{"id":2042,"delay_days":9,"ticker":"T","title":"U","text":"from the bridge"}])"));
    EXPECT_EQ(asked->asked, 1);
    EXPECT_EQ(dump["errors"], 0);
}

TEST_F(DumpNotificationsTest, AnAnswerThatIsNoScheduleIsLoggedOnceAndShowsNothing) {
    struct Case {
        const char* name;
        const char* answer;
    };
    // The second answer is well-formed JSON, but id 1 occurs twice. The whole answer is then
    // refused, not just the second entry, so the list is empty in both cases.
    const Case cases[] = {
        {"garbage", "not json"},
        {"a duplicate id", R"({"pending":[{"id":1,"delay_days":1,"ticker":"","title":"","text":""},)"
                           R"({"id":1,"delay_days":1,"ticker":"","title":"","text":""}]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JavaBridge::SetBackend(std::make_unique<AnsweringBridge>(c.answer));
        // The error count runs on from case to case, so each case is measured from its own start.
        const int before = Log::ErrorCount();
        for (int look = 0; look < 3; ++look) {
            const auto dump = nlohmann::json::parse(DumpState(DumpSources{}));
            EXPECT_EQ(dump["notifications"], nlohmann::json::array());
            // The dump already counts the error it caused itself, and the later looks add none. If
            // before is 0, the three dumps show 1, 1, 1, and the next case shows 2, 2, 2.
            EXPECT_EQ(dump["errors"], before + 1);
        }
    }
    JavaBridge::SetBackend(nullptr);  // no bridge at all: the same
    const int before = Log::ErrorCount();
    EXPECT_EQ(nlohmann::json::parse(DumpState(DumpSources{}))["notifications"], nlohmann::json::array());
    EXPECT_EQ(Log::ErrorCount(), before + 1);
}

// Another program stored bytes that are not UTF-8: the dump writes them replaced, every
// time, and the log says so once.
TEST_F(DumpNotificationsTest, StoredBytesThatAreNotUtf8AreReplacedAndLoggedOnce) {
    // A valid, empty schedule keeps notification errors out of a test that is about stored texts.
    JavaBridge::SetBackend(std::make_unique<AnsweringBridge>(R"({"pending":[]})"));
    // C3 opens a two-byte sequence that FF cannot continue. The literal is split because A is a
    // hex digit and would be read as part of the escape.
    PlayerPrefs::SetString("PreOfflineTime", "\xC3\xFF" "A");
    PlayerPrefs::SetString("LastLoginDay", "2026_1_\xFF");
    // The log must be audible before the capture starts, or there would be no message to look for;
    // it is silenced again once the text has been taken.
    Log::SetQuiet(false);
    testing::internal::CaptureStderr();
    std::string first, second;
    // The JSON library throws by default when it writes a string that is not UTF-8, so the dump
    // has to replace the bytes itself or ask for that.
    EXPECT_NO_THROW(first = DumpState(DumpSources{}));
    EXPECT_NO_THROW(second = DumpState(DumpSources{}));
    const std::string err = testing::internal::GetCapturedStderr();
    Log::SetQuiet(true);
    EXPECT_EQ(first, second);
    const auto dump = nlohmann::json::parse(first);
    const std::string replaced = dump["prefs"]["PreOfflineTime"];
    EXPECT_NE(replaced.find("\xEF\xBF\xBD"), std::string::npos) << "U+FFFD";
    // Only the bad bytes are replaced; the good character after them survives.
    EXPECT_EQ(replaced.back(), 'A');
    EXPECT_NE(err.find("prefs.PreOfflineTime is not valid UTF-8 (bytes C3 FF 41)"), std::string::npos) << err;
    EXPECT_NE(err.find("prefs.LastLoginDay"), std::string::npos) << err;
    // The first and the last occurrence are the same only if the name was logged once over both
    // dumps.
    EXPECT_EQ(err.find("PreOfflineTime"), err.rfind("PreOfflineTime")) << "once: " << err;
    EXPECT_EQ(PlayerPrefs::GetString("PreOfflineTime"), "\xC3\xFF" "A") << "the stored value is kept as it is";
}

}  // namespace
}  // namespace tumblo::test
