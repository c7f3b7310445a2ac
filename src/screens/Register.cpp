/*
 * Ties screen tags, the level list's row class and component types to the code that makes them,
 * with one entry point that also runs the other modules' registrations.
 */
#include "screens/Register.h"

#include <memory>

#include "app/Register.h"
#include "board/Register.h"
#include "platform/ComponentRegistry.h"
#include "screens/HandStroke.h"
#include "screens/LevelListItem.h"
#include "screens/TipManager.h"
#include "screens/UILevels.h"
#include "screens/UIPlay.h"
#include "screens/UISet.h"
#include "screens/UIStart.h"
#include "ui/UIManager.h"
#include "ui/Register.h"
#include "ui/UIScrollView.h"
#include "ui/UITagType.h"

namespace tumblo {

void RegisterScreens() {
    // Each tag gets a factory, so registering builds no screen; every call of a factory makes a
    // new one.
    UIManager::RegisterScreen(UITagType::UIStart, [] { return std::make_unique<UIStart>(); });
    UIManager::RegisterScreen(UITagType::UIPlay, [] { return std::make_unique<UIPlay>(); });
    UIManager::RegisterScreen(UITagType::UISet, [] { return std::make_unique<UISet>(); });
    UIManager::RegisterScreen(UILevels::kTag, [] { return std::make_unique<UILevels>(); });
    UIScrollView::RegisterItemClass<LevelListItem>(UILevels::kItemClass);
    ComponentRegistry::Register<TipManager>();
    ComponentRegistry::Register<HandStroke>();
}

// Already includes RegisterScreens, so a caller of this one need not call that too.
void RegisterGame() {
    RegisterEngineComponents();
    RegisterUiComponents();
    RegisterBoardComponents();
    RegisterAppComponents();
    RegisterScreens();
}

}  // namespace tumblo
