/*
 * Gives screens their shared plumbing: building the panel from a tag, looking up its children and
 * passing messages to the bus. CreatePanel has to come first, since PanelChild searches the map it
 * returns and SetUILayer does nothing until a panel is set. Subscriptions are not recorded here,
 * so destroying a screen object does not by itself drop them.
 */
#include "ui/UIBase.h"

#include <stdexcept>

#include "platform/GameObject.h"
#include "platform/Resources.h"
#include "ui/UIAnalysis.h"
#include "ui/UIManager.h"

namespace tumblo {

void UIBase::SetUILayer(int32_t layer) {
    if (thisPanel_ == nullptr) return;
    thisPanel_->transform()->SetSiblingIndex(layer);
}

void UIBase::SendMsg(const std::string& msgType, const std::string& msgKey, std::any msgValue) {
    MessageMgr::SendMessage(msgType, MessageKeyValue(msgKey, std::move(msgValue)));
}

// A lambda passed here gets a fresh identity, so removing it later takes a copy of the same
// delegate value.
void UIBase::ReceiveMsg(const std::string& msgType, const MessageDelegate& receiveAct) {
    MessageMgr::AddMsgListener(msgType, receiveAct);
}

GameObject* UIBase::PanelChild(const std::map<std::string, GameObject*>& children, const char* name,
                              const char* screen) {
    auto it = children.find(name);
    if (it == children.end() || it->second == nullptr) {
        throw std::runtime_error(std::string(screen) + ": the panel lists no child \"" + name + "\"");
    }
    return it->second;
}

std::map<std::string, GameObject*> UIBase::CreatePanel(const std::string& tag) {
    // The tag "Shop" gives UIPrefab\Shop, with a single backslash.
    const std::string path = "UIPrefab\\" + tag;
    // Built straight under the overlay root: the template's local placement is kept, and
    // the panel's creation steps already see the canvas they will draw in.
    Transform* canvas = UIManager::Canvas ? UIManager::Canvas->transform() : nullptr;
    GameObject* panel = Resources::Instantiate(path, canvas);
    thisPanel_ = panel;
    if (panel->transform()->parent() != canvas) panel->transform()->SetParent(canvas, false);

    auto* analysis = panel->GetComponent<UIAnalysis>();
    if (analysis == nullptr) {
        throw std::runtime_error("panel \"" + path + "\" has no UIAnalysis on its root \"" + panel->name() + "\"");
    }
    return analysis->PanelAnalysis();
}

}  // namespace tumblo
