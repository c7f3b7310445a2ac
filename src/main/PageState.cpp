/*
 * Takes a snapshot of the game for the page around it and writes it as JSON. ReadPageState gathers
 * it from the UI stack, the play controller and the saved level; comparing two PageStates tells a
 * caller whether anything changed.
 */
#include "main/PageState.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "app/PlayerPrefsManager.h"
#include "core/PlayMgr.h"
#include "screens/UIPlay.h"
#include "screens/UIStart.h"
#include "ui/UIManager.h"

namespace tumblo {

PageState ReadPageState() {
    PageState state;
    const std::vector<std::string>& stack = UIManager::UIStack;
    if (!stack.empty()) state.screen = stack.front();
    // A popup over UIPlay still counts as playing, although `screen` then names the popup; UIStart
    // anywhere in the stack rules it out.
    state.playing = std::find(stack.begin(), stack.end(), "UIPlay") != stack.end() &&
                    std::find(stack.begin(), stack.end(), "UIStart") == stack.end();
    const PlayMgr& play = PlayMgr::Instance();
    state.daily = play.DailyInPlay;
    state.level = state.playing ? play.LevelInPlay : PlayerPrefsManager::Instance().CurrentLevel();
    state.painted = play.GameProgress;
    state.target = play.GameTarget;
    if (state.screen == "UIStart") {
        auto* start = dynamic_cast<UIStart*>(UIManager::GetUI("UIStart"));
        if (start && start->WinBanner && start->WinBanner->activeSelf() && play.LastWin) {
            state.won = true;
            state.winLevel = play.LastWin->level;
            state.winSwipes = play.LastWin->swipes;
            state.winStars = play.LastWin->rated ? play.LastWin->stars : -1;
            // Replaces the value read above, since the banner is about the finished level.
            state.daily = play.LastWin->daily;
        }
    }
    if (auto* ui = dynamic_cast<UIPlay*>(UIManager::GetUI("UIPlay")); ui && state.playing) state.hint = ui->HintShown();
    return state;
}

std::string PageState::ToJson() const {
    // ordered_json keeps the keys in this order, and dump() without an indent gives a single line.
    nlohmann::ordered_json out = {{"screen", screen}, {"playing", playing}, {"level", level}, {"daily", daily},
                                  {"painted", painted}, {"target", target}, {"won", won},
                                  {"win_level", winLevel}, {"win_swipes", winSwipes}, {"win_stars", winStars}, {"hint", hint}};
    return out.dump();
}

}  // namespace tumblo
