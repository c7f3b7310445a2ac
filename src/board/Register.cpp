/*
 * Passes seven component types to ComponentRegistry, one Register call for each, from a single
 * function; the headers above supply the full class definitions that these template calls are made
 * with.
 */
#include "board/Register.h"

#include "anim/AnimationMgr.h"
#include "board/BGPanelMgr.h"
#include "board/MoveMgr.h"
#include "board/ObstacleMgr.h"
#include "board/SceneMgr.h"
#include "board/_3DMgr.h"
#include "input/FingerEvent.h"
#include "platform/ComponentRegistry.h"

namespace tumblo {

void RegisterBoardComponents() {
    ComponentRegistry::Register<AnimationMgr>();
    ComponentRegistry::Register<BGPanelMgr>();
    ComponentRegistry::Register<MoveMgr>();
    ComponentRegistry::Register<_3DMgr>();
    ComponentRegistry::Register<ObstacleMgr>();
    ComponentRegistry::Register<FingerEvent>();
    ComponentRegistry::Register<SceneMgr>();
}

}  // namespace tumblo
