/*
 * Keeps one delegate value per message type in the static `dicMsgs` map; subscribing and
 * unsubscribing replace that value with one built by `+` or `-`. Sending runs the type's handlers
 * one after another before it returns. They share one payload by reference, so a handler can
 * change what later handlers see.
 */
#include "ui/MessageMgr.h"

#include <algorithm>
#include <cstdint>

#include "platform/Singleton.h"

namespace tumblo {

// The first lambda handler gets "#1", the next "#2". Their owner is null, so this key alone tells
// them apart.
std::string MessageMgr::MessageDelegate::NextAnonymousKey() {
    static uint64_t next = 0;
    return "#" + std::to_string(++next);
}

// Duplicates are kept: a handler added twice runs twice, and removing it once leaves one.
MessageMgr::MessageDelegate MessageMgr::MessageDelegate::operator+(const MessageDelegate& other) const {
    MessageDelegate out = *this;
    out.entries_.insert(out.entries_.end(), other.entries_.begin(), other.entries_.end());
    return out;
}

// The match must be contiguous: taking A, B from A, B, A, B, C tries start 3, matches at 2 and
// leaves A, B, C. Without a match the value comes back unchanged.
MessageMgr::MessageDelegate MessageMgr::MessageDelegate::operator-(const MessageDelegate& other) const {
    const size_t n = other.entries_.size();
    if (n == 0 || n > entries_.size()) return *this;
    // The last place where the whole of `other` appears, as a delegate list removal does.
    for (size_t start = entries_.size() - n + 1; start-- > 0;) {
        bool match = true;
        for (size_t i = 0; i < n && match; ++i) match = entries_[start + i].SameHandler(other.entries_[i]);
        if (!match) continue;
        MessageDelegate out = *this;
        out.entries_.erase(out.entries_.begin() + static_cast<std::ptrdiff_t>(start),
                           out.entries_.begin() + static_cast<std::ptrdiff_t>(start + n));
        return out;
    }
    return *this;
}

bool MessageMgr::MessageDelegate::operator==(const MessageDelegate& other) const {
    return std::equal(entries_.begin(), entries_.end(), other.entries_.begin(), other.entries_.end(),
                      [](const Entry& a, const Entry& b) { return a.SameHandler(b); });
}

void MessageMgr::MessageDelegate::operator()(MessageKeyValue& payload) const {
    for (const Entry& entry : entries_) {
        if (entry.fn) entry.fn(payload);
    }
}

void MessageMgr::AddMsgListener(const std::string& msgType, const MessageDelegate& handler) {
    // Handlers belong to the scene's screens: the World's end takes them along.
    static bool registered = false;
    if (!registered) {
        registered = true;
        // The callback resets the flag, so the first subscription after a World's end registers
        // the cleanup again.
        AtWorldEnd([] {
            registered = false;
            dicMsgs.clear();
        });
    }
    MessageDelegate& entry = dicMsgs[msgType];
    entry = entry + handler;
}

void MessageMgr::RemoveMsgListener(const std::string& msgType, const MessageDelegate& handler) {
    auto it = dicMsgs.find(msgType);
    if (it == dicMsgs.end()) return;
    it->second = it->second - handler;
}

void MessageMgr::RemoveAllMsgListener() { dicMsgs.clear(); }

void MessageMgr::SendMessage(const std::string& msgType, MessageKeyValue& payload) {
    auto it = dicMsgs.find(msgType);
    if (it == dicMsgs.end() || it->second.empty()) return;
    // A copy: handlers may change the subscriptions of this type while we deliver.
    const MessageDelegate snapshot = it->second;
    snapshot(payload);
}

// A named rvalue reference is an lvalue, so this calls the overload above and not itself.
void MessageMgr::SendMessage(const std::string& msgType, MessageKeyValue&& payload) {
    SendMessage(msgType, payload);
}

}  // namespace tumblo
