#include "hint/HintSearch.h"

#include <stdexcept>
#include <utility>

#include "core/PlayLogic.h"
#include "hint/LevelSolutions.h"
#include "solver/SlideSearch.h"

namespace tumblo {

struct HintSearch::Search {
    Search(const PlayLogic& logic)
        : search(logic.MapState, logic.MapX, logic.MapY, logic.TrfVec, kHintLimits) {}
    SlideSearch search;
};

namespace {

HintAnswer FromMoves(const std::vector<FingerDir>& moves) {
    // Nothing left to paint: the win is under way, there is nothing to show.
    if (moves.empty()) return {};
    return {HintKind::Swipe, moves.front()};
}

}  // namespace

HintSearch::~HintSearch() { Cancel(); }

void HintSearch::Cancel() {
    job_.Cancel();
    job_ = Job();
    search_.reset();
}

void HintSearch::Start(const Level& level, const PlayLogic& logic, int64_t board) {
    Cancel();
    board_ = board;
    answer_.reset();
    if (logic.GameSuccess()) {
        answer_ = HintAnswer{};
        return;
    }
    if (const auto known = LevelSolutions::Instance().Remaining(level, logic.MapState, logic.TrfVec)) {
        answer_ = FromMoves(*known);
        return;
    }
    try {
        search_ = std::make_shared<Search>(logic);
    } catch (const std::invalid_argument&) {
        answer_ = HintAnswer{};  // a board the solver does not model: nothing known
        return;
    }
    std::shared_ptr<Search> search = search_;
    job_ = Jobs::Start([search](std::chrono::microseconds budget) { return search->search.StepFor(budget); });
    Collect();
}

void HintSearch::Collect() {
    if (!search_ || !job_.Done()) return;
    const std::shared_ptr<Search> search = std::move(search_);
    search_.reset();
    answer_ = HintAnswer{};
    if (!job_.Finished()) return;
    const SolveResult& result = search->search.Result();
    if (result.status == SolveStatus::Solved) answer_ = FromMoves(result.moves);
    if (result.status == SolveStatus::DeadEnd) answer_ = HintAnswer{HintKind::Restart};
}

std::optional<HintAnswer> HintSearch::AnswerFor(int64_t board) {
    if (board != board_) return std::nullopt;
    Collect();
    return answer_;
}

}  // namespace tumblo
