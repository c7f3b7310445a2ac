#pragma once
// The process-wide message bus: handlers subscribe to a message type, senders deliver a
// key/value payload to every handler of that type, synchronously and in subscription order.
#include <concepts>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "ui/MessageKeyValue.h"

namespace tumblo {

class MessageMgr {
public:
    // A handler value: an ordered list of callables. Values are immutable; `+` appends the
    // other list, `-` takes out the last occurrence of the other list.
    //
    // Each callable carries an identity so that removal can tell handlers apart: two
    // callables are the same handler when they have the same owner and the same method key.
    // - MessageDelegate(&obj, &Type::Method): owner &obj, key from the member pointer, so
    //   two values built from the same method of the same object compare equal.
    // - MessageDelegate(owner, "name", fn): an explicit key, for handlers that are not
    //   member functions but still belong to an object.
    // - MessageDelegate(lambda): a fresh identity of its own; only copies of that value
    //   compare equal to it (a lambda has no object and method to compare by).
    class MessageDelegate {
    public:
        using Function = std::function<void(MessageKeyValue&)>;

        MessageDelegate() = default;

        template <class F>
            requires(!std::same_as<std::remove_cvref_t<F>, MessageDelegate> &&
                     std::is_invocable_v<F&, MessageKeyValue&>)
        MessageDelegate(F&& fn) {  // NOLINT: implicit, so that a lambda can be passed as is
            entries_.push_back({nullptr, NextAnonymousKey(), Function(std::forward<F>(fn))});
        }

        MessageDelegate(const void* owner, std::string method, Function fn) {
            entries_.push_back({owner, std::move(method), std::move(fn)});
        }

        template <class T>
        MessageDelegate(T* owner, void (T::*method)(MessageKeyValue&)) {
            entries_.push_back({owner, MemberKey<T>(method), [owner, method](MessageKeyValue& kv) {
                                    (owner->*method)(kv);
                                }});
        }

        MessageDelegate operator+(const MessageDelegate& other) const;
        MessageDelegate operator-(const MessageDelegate& other) const;
        // The same handlers in the same order.
        bool operator==(const MessageDelegate& other) const;

        bool empty() const { return entries_.empty(); }
        size_t size() const { return entries_.size(); }

        // Calls every handler in order; a handler that throws stops the rest.
        void operator()(MessageKeyValue& payload) const;

    private:
        struct Entry {
            const void* owner = nullptr;
            std::string method;
            Function fn;
            bool SameHandler(const Entry& other) const { return owner == other.owner && method == other.method; }
        };

        static std::string NextAnonymousKey();

        template <class T, class M>
        static std::string MemberKey(M method) {
            unsigned char bytes[sizeof(M)];
            std::memcpy(bytes, &method, sizeof(M));
            std::string key = typeid(T).name();
            key += "::";
            key.append(reinterpret_cast<const char*>(bytes), sizeof(M));
            return key;
        }

        std::vector<Entry> entries_;
    };

    static void AddMsgListener(const std::string& msgType, const MessageDelegate& handler);
    static void RemoveMsgListener(const std::string& msgType, const MessageDelegate& handler);
    static void RemoveAllMsgListener();
    // Delivers to the handlers registered when the call starts; subscriptions made or
    // dropped by a handler take effect from the next message on. Catches nothing.
    static void SendMessage(const std::string& msgType, MessageKeyValue& payload);
    static void SendMessage(const std::string& msgType, MessageKeyValue&& payload);

    // Message type -> handlers. A type stays registered after its last handler is removed.
    static inline std::map<std::string, MessageDelegate> dicMsgs;
};

using MessageDelegate = MessageMgr::MessageDelegate;

}  // namespace tumblo
