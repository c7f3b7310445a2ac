/*
 * Passes a widget's messages to the static message bus, packing key and value into one
 * MessageKeyValue when sending.
 */
#include "ui/UIComponentBase.h"

namespace tumblo {

void UIComponentBase::SendMsg(const std::string& msgType, const std::string& msgKey, std::any msgValue) {
    MessageMgr::SendMessage(msgType, MessageKeyValue(msgKey, std::move(msgValue)));
}

void UIComponentBase::ReceiveMsg(const std::string& msgType, const MessageDelegate& receiveAct) {
    MessageMgr::AddMsgListener(msgType, receiveAct);
}

}  // namespace tumblo
