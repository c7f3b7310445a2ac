/*
 * Keeps two answers for one board, the next swipe to show and whether the board is lost, taken
 * from a known solution or from two searches. Start either fills both answers at once or launches
 * the jobs, and Collect later moves finished results into answer_ and deadEnd_. Collect runs only
 * from Start and the two getters, so a result shows up when somebody asks for it.
 */
#include "hint/HintSearch.h"

#include <stdexcept>
#include <utility>

#include "core/PlayLogic.h"
#include "hint/LevelSolutions.h"
#include "solver/SlideSearch.h"

namespace tumblo {

namespace {

HintAnswer FromMoves(const std::vector<FingerDir>& moves) {
    // Nothing left to paint: the win is under way, there is nothing to show.
    if (moves.empty()) return {};
    return {HintKind::Swipe, moves.front()};
}

}  // namespace

HintSearch::~HintSearch() { Cancel(); }

void HintSearch::Cancel() {
    winCheck_.Cancel();
    solve_.Cancel();
}

void HintSearch::Start(const Level& level, const PlayLogic& logic, int64_t board) {
    Cancel();
    board_ = board;
    answer_.reset();
    deadEnd_.reset();
    if (logic.GameSuccess()) {
        answer_ = HintAnswer{};
        deadEnd_ = false;
        return;
    }
    if (const auto known = LevelSolutions::Instance().Remaining(level, logic.MapState, logic.TrfVec)) {
        answer_ = FromMoves(*known);
        deadEnd_ = false;
        return;
    }
    try {
        winCheck_.Start(SlideSearch(logic.MapState, logic.MapX, logic.MapY, logic.TrfVec, kHintLimits, SearchFor::AnyWin));
        solve_.Start(SlideSearch(logic.MapState, logic.MapX, logic.MapY, logic.TrfVec, kHintLimits));
    } catch (const std::invalid_argument&) {
        // The second search can throw after the first has started, so both are dropped; deadEnd_
        // stays empty.
        Cancel();
        answer_ = HintAnswer{};  // a board the solver does not model: nothing known
        return;
    }
    // On simulated time the jobs have already ended here, so the answers are ready when Start
    // returns.
    Collect();
}

void HintSearch::Collect() {
    if (winCheck_.Running()) {
        const std::optional<SolveResult> result = winCheck_.Collect();
        if (result && result->status == SolveStatus::Solved) deadEnd_ = false;
        if (result && result->status == SolveStatus::DeadEnd) {
            deadEnd_ = true;
            // Cancelling makes solve_ stop running, so the check below returns and the Restart
            // answer stands.
            solve_.Cancel();
            answer_ = HintAnswer{HintKind::Restart};
        }
    }
    if (!solve_.Running()) return;
    const std::optional<SolveResult> result = solve_.Collect();
    // Collect gives nothing both for a running search and for a cancelled one; Running tells them
    // apart.
    if (solve_.Running()) return;
    answer_ = HintAnswer{};
    if (!result) return;
    if (result->status == SolveStatus::Solved) {
        answer_ = FromMoves(result->moves);
        deadEnd_ = false;
    }
    if (result->status == SolveStatus::DeadEnd) {
        answer_ = HintAnswer{HintKind::Restart};
        deadEnd_ = true;
    }
}

std::optional<HintAnswer> HintSearch::AnswerFor(int64_t board) {
    if (board != board_) return std::nullopt;
    Collect();
    return answer_;
}

std::optional<bool> HintSearch::DeadEndFor(int64_t board) {
    if (board != board_) return std::nullopt;
    Collect();
    return deadEnd_;
}

}  // namespace tumblo
