/*
 * Each component is named here by its concrete type, so a new scene component of the UI framework
 * needs its own include and its own Register line; nothing here discovers types by itself.
 */
#include "ui/Register.h"

#include "platform/ComponentRegistry.h"
#include "ui/BackKey.h"
#include "ui/UIAnalysis.h"
#include "ui/UIButtonAnimation.h"
#include "ui/UIDepth.h"
#include "ui/UIEventManager.h"
#include "ui/UIManager.h"
#include "ui/UIScrollView.h"

namespace tumblo {

void RegisterUiComponents() {
    ComponentRegistry::Register<UIManager>();
    ComponentRegistry::Register<UIAnalysis>();
    ComponentRegistry::Register<UIDepth>();
    ComponentRegistry::Register<UIEventManager>();
    ComponentRegistry::Register<UIButtonAnimation>();
    ComponentRegistry::Register<UIScrollView>();
    ComponentRegistry::Register<BackKey>();
}

}  // namespace tumblo
