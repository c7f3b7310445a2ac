// The message bus: delivery order, handler identity, removal (also during delivery), and
// failures that reach the sender.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "ui/MessageMgr.h"
#include "ui/MidDataManager.h"
#include "ui/UIBase.h"

namespace tumblo::test {
namespace {

// Exercises the message bus by registering small handlers, sending messages and comparing the log
// they leave in this shared list with the expected order. The fixture empties both the log and the
// bus before each of its cases, because both outlive a single case. Later cases cover removal,
// changes made while a message is being delivered, exceptions, and screens that use the bus
// through UIBase. The last test is separate and checks the named data store, which is also shared
// by the whole process.
std::vector<std::string> heard;

// Writes "name:key" to the shared log, so one list shows the order across several listeners. The
// payload addresses are kept only to compare identity; many payloads are temporaries, so these
// pointers must not be followed after the send.
struct Listener {
    explicit Listener(std::string n) : name(std::move(n)) {}
    std::string name;
    std::vector<const MessageKeyValue*> payloads;
    void OnMsg(MessageKeyValue& kv) {
        heard.push_back(name + ":" + kv.key);
        payloads.push_back(&kv);
    }
    void Other(MessageKeyValue&) { heard.push_back(name + ":other"); }
};

// The bus is process-wide; a case run with the others in one process starts clean.
class MessageMgrTest : public ::testing::Test {
protected:
    void SetUp() override {
        heard.clear();
        // Handlers from an earlier case can refer to locals of that case, which no longer exist.
        // They have to be gone before anything is sent again.
        MessageMgr::RemoveAllMsgListener();
    }
};

TEST_F(MessageMgrTest, DeliversToEveryHandlerInOrderWithTheSamePayload) {
    Listener a{"a"}, b{"b"};
    MessageMgr::AddMsgListener("Score", MessageDelegate(&a, &Listener::OnMsg));
    MessageMgr::AddMsgListener("Score", MessageDelegate(&b, &Listener::OnMsg));
    // Registered under another type, so "b:other" in the log would mean that types get mixed up.
    MessageMgr::AddMsgListener("Other", MessageDelegate(&b, &Listener::Other));
    // A handler may change the payload; the next one sees the change.
    MessageMgr::AddMsgListener("Score", [](MessageKeyValue& kv) { kv.value = std::any(std::any_cast<int>(kv.value) + 1); });
    int last = 0;
    // Has to be registered after the handler that adds one: it then reads 42 from a payload sent
    // with 41.
    MessageMgr::AddMsgListener("Score", [&last](MessageKeyValue& kv) { last = std::any_cast<int>(kv.value); });

    // A named object rather than a temporary, so that its address can be compared with the ones
    // the listeners saw.
    MessageKeyValue payload("k", 41);
    MessageMgr::SendMessage("Score", payload);
    EXPECT_EQ(heard, (std::vector<std::string>{"a:k", "b:k"}));
    ASSERT_EQ(a.payloads.size(), 1u);
    EXPECT_EQ(a.payloads[0], &payload);
    EXPECT_EQ(b.payloads[0], &payload);
    EXPECT_EQ(last, 42);

    heard.clear();
    MessageMgr::SendMessage("Nobody", MessageKeyValue("", {}));  // unregistered: nothing
    EXPECT_TRUE(heard.empty());
}

TEST_F(MessageMgrTest, HandlersCompareByObjectAndOperation) {
    Listener a{"a"}, b{"b"};
    EXPECT_TRUE(MessageDelegate(&a, &Listener::OnMsg) == MessageDelegate(&a, &Listener::OnMsg));
    EXPECT_FALSE(MessageDelegate(&a, &Listener::OnMsg) == MessageDelegate(&b, &Listener::OnMsg));
    EXPECT_FALSE(MessageDelegate(&a, &Listener::OnMsg) == MessageDelegate(&a, &Listener::Other));
    // The two lambdas are different objects of different types; the handlers are equal because the
    // object and the name "tick" match.
    EXPECT_TRUE(MessageDelegate(&a, "tick", [](MessageKeyValue&) {}) == MessageDelegate(&a, "tick", [](MessageKeyValue&) {}));
    // A lambda is its own handler: only its copies are the same.
    const MessageDelegate lambda([](MessageKeyValue&) {});
    const MessageDelegate copy = lambda;
    EXPECT_TRUE(lambda == copy);
    EXPECT_FALSE(lambda == MessageDelegate([](MessageKeyValue&) {}));
}

TEST_F(MessageMgrTest, RemovalTakesTheLastOccurrenceAndKeepsTheTypeRegistered) {
    Listener a{"a"}, b{"b"};
    const MessageDelegate ha(&a, &Listener::OnMsg), hb(&b, &Listener::OnMsg);
    MessageMgr::AddMsgListener("T", ha);
    MessageMgr::AddMsgListener("T", hb);
    MessageMgr::AddMsgListener("T", MessageDelegate(&a, &Listener::OnMsg));  // a second, equal subscription

    MessageMgr::SendMessage("T", MessageKeyValue("1", {}));
    EXPECT_EQ(heard, (std::vector<std::string>{"a:1", "b:1", "a:1"}));

    heard.clear();
    // Built afresh rather than reusing ha: removal goes by equality. The list a, b, a becomes a,
    // b; removing the first match instead would leave b, a.
    MessageMgr::RemoveMsgListener("T", MessageDelegate(&a, &Listener::OnMsg));
    MessageMgr::SendMessage("T", MessageKeyValue("2", {}));
    EXPECT_EQ(heard, (std::vector<std::string>{"a:2", "b:2"}));  // the later one went

    heard.clear();
    MessageMgr::RemoveMsgListener("T", ha);
    MessageMgr::RemoveMsgListener("T", ha);  // no longer there: unchanged
    MessageMgr::RemoveMsgListener("T", hb);
    MessageMgr::RemoveMsgListener("Unknown", hb);
    MessageMgr::SendMessage("T", MessageKeyValue("3", {}));
    EXPECT_TRUE(heard.empty());
    // The type keeps its entry with an empty list after its last handler goes, while removing from
    // a type that was never registered adds no entry.
    ASSERT_EQ(MessageMgr::dicMsgs.count("T"), 1u);
    EXPECT_TRUE(MessageMgr::dicMsgs.at("T").empty());
    EXPECT_EQ(MessageMgr::dicMsgs.count("Unknown"), 0u);

    MessageMgr::AddMsgListener("T", ha);
    // Unlike removing handlers one by one, this drops the types themselves, so the map ends up
    // empty.
    MessageMgr::RemoveAllMsgListener();
    MessageMgr::SendMessage("T", MessageKeyValue("4", {}));
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(MessageMgr::dicMsgs.empty());
}

// The list is a, b, other, a, b before the removal. The last place where a and b stand next to
// each other in that order is taken out as a whole, leaving a, b, other.
TEST_F(MessageMgrTest, CombinedHandlersAreRemovedAsOneSequence) {
    Listener a{"a"}, b{"b"};
    const MessageDelegate pair = MessageDelegate(&a, &Listener::OnMsg) + MessageDelegate(&b, &Listener::OnMsg);
    MessageMgr::AddMsgListener("T", pair);
    MessageMgr::AddMsgListener("T", MessageDelegate(&b, &Listener::Other));
    MessageMgr::AddMsgListener("T", pair);
    MessageMgr::RemoveMsgListener("T", pair);
    MessageMgr::SendMessage("T", MessageKeyValue("x", {}));
    EXPECT_EQ(heard, (std::vector<std::string>{"a:x", "b:x", "b:other"}));

    // (b, a) does not occur as a sequence: nothing is removed.
    heard.clear();
    MessageMgr::RemoveMsgListener("T", MessageDelegate(&b, &Listener::OnMsg) + MessageDelegate(&a, &Listener::OnMsg));
    MessageMgr::SendMessage("T", MessageKeyValue("y", {}));
    // One entry for each handler still registered, which shows that a sequence that does not match
    // is not removed in part either.
    EXPECT_EQ(heard.size(), 3u);
}

TEST_F(MessageMgrTest, ChangesDuringDeliveryApplyFromTheNextMessage) {
    Listener b{"b"}, late{"late"};
    MessageDelegate self;
    // The lambda takes self by reference because self gets its value only after the lambda is
    // made; a copy would still be the empty handler. Removal then finds the entry through the
    // object and the name "once".
    self = MessageDelegate(&b, "once", [&self](MessageKeyValue& kv) {
        heard.push_back("once:" + kv.key);
        MessageMgr::RemoveMsgListener("T", self);
    });
    MessageMgr::AddMsgListener("T", self);
    MessageMgr::AddMsgListener("T", [&late](MessageKeyValue& kv) {
        heard.push_back("adder:" + kv.key);
        // Runs on each message, so the second send adds late once more. It is still heard only
        // once there, because that new entry would count only from a third message.
        MessageMgr::AddMsgListener("T", MessageDelegate(&late, &Listener::OnMsg));
    });
    MessageMgr::AddMsgListener("T", MessageDelegate(&b, &Listener::OnMsg));

    MessageMgr::SendMessage("T", MessageKeyValue("1", {}));
    // The removal during delivery does not make the bus skip the adder that follows, and late is
    // not heard yet.
    EXPECT_EQ(heard, (std::vector<std::string>{"once:1", "adder:1", "b:1"}));
    heard.clear();
    MessageMgr::SendMessage("T", MessageKeyValue("2", {}));
    EXPECT_EQ(heard, (std::vector<std::string>{"adder:2", "b:2", "late:2"}));
}

// The throwing handler comes first, so an empty log shows that the listener behind it was not
// called.
TEST_F(MessageMgrTest, AFailingHandlerStopsTheDeliveryAndReachesTheSender) {
    Listener a{"a"};
    MessageMgr::AddMsgListener("T", [](MessageKeyValue&) { throw std::runtime_error("handler broke"); });
    MessageMgr::AddMsgListener("T", MessageDelegate(&a, &Listener::OnMsg));
    EXPECT_THROW(MessageMgr::SendMessage("T", MessageKeyValue("k", {})), std::runtime_error);
    EXPECT_TRUE(heard.empty());
}

// The screen base's wrappers reach the same bus.
struct Chatty : UIBase {
    void OnCreate(const std::string&) override { ReceiveMessage(); }
    void Send(const std::string& key, int value) { SendMsg("Chat", key, value); }
    std::vector<std::string> got;

protected:
    void ReceiveMessage() override {
        // The handler is identified by this screen and the name "OnChat", so two screens using the
        // same name remain separate subscriptions. The lambda keeps a pointer to the screen, which
        // must therefore stay alive and in place for as long as messages are sent.
        ReceiveMsg("Chat", MessageDelegate(this, "OnChat", [this](MessageKeyValue& kv) {
                       got.push_back(kv.key + "=" + std::to_string(std::any_cast<int>(kv.value)));
                   }));
    }
};

TEST_F(MessageMgrTest, ScreensSendAndReceiveThroughTheirWrappers) {
    Chatty a, b;
    a.OnCreate("A");
    b.OnCreate("B");
    a.Send("hello", 3);
    // The sender is subscribed as well and hears its own message.
    EXPECT_EQ(a.got, std::vector<std::string>{"hello=3"});
    EXPECT_EQ(b.got, std::vector<std::string>{"hello=3"});
}

TEST(MidDataManager, StoresReplacesAndDeletesByName) {
    MidDataManager& data = MidDataManager::Instance();
    EXPECT_EQ(&data, &MidDataManager::Instance());
    EXPECT_EQ(MidDataManager::MidData, &data);

    data.DeleteAll();             // empty: silent
    data.DeleteData("missing");  // silent
    data.AddData("level", 3);
    // Replaces the value with one of another type; had the int stayed, the any_cast to string
    // below would throw.
    data.AddData("level", std::string("seven"));
    data.AddData("nothing", std::any());
    EXPECT_EQ(std::any_cast<std::string>(data.GetData("level")), "seven");
    EXPECT_FALSE(data.GetData("nothing").has_value());  // stored, though empty

    data.DeleteData("level");
    // Written out instead of using EXPECT_THROW because the text is checked too: it must contain
    // the missing name in quotes.
    try {
        data.GetData("level");
        ADD_FAILURE() << "GetData of a deleted name returned";
    } catch (const std::out_of_range& e) {
        EXPECT_NE(std::string(e.what()).find("\"level\""), std::string::npos) << e.what();
    }
    data.DeleteAll();
    // "nothing" was still stored until the line above, so this shows that DeleteAll removed it. A
    // stored empty value is returned, whereas a missing name throws.
    EXPECT_THROW(data.GetData("nothing"), std::out_of_range);
}

}  // namespace
}  // namespace tumblo::test
