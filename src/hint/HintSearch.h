#pragma once
// The hint's question: the shortest remaining solution from the board as it stands; and
// the dead end's, sooner: whether the board can still be won at all. A board on a known
// solution is answered at once; any other is searched as two background jobs, the quick
// yes or no first (jobs run in the order they are started), then the shortest solution,
// which a dead end makes needless. Three answers to the hint: a swipe to show, a dead end
// (nothing left on this board can win it: point at Restart), or nothing known (the search
// gave up: no hint, and the reward the player earned for it is kept).
#include <cstdint>
#include <optional>

#include "core/FingerDir.h"
#include "core/Level.h"
#include "hint/SolveJob.h"

namespace tumblo {

class PlayLogic;

enum class HintKind : int32_t { Swipe, Restart, Unknown };

struct HintAnswer {
    HintKind kind = HintKind::Unknown;
    FingerDir swipe = FingerDir::None;  // the first swipe of a shortest remaining solution
};

class HintSearch {
public:
    HintSearch() = default;
    ~HintSearch();
    HintSearch(const HintSearch&) = delete;
    HintSearch& operator=(const HintSearch&) = delete;

    // Starts on the board of `logic` (the rules of `level` in play); `board` names that board
    // (it changes with every swipe, restart and level start), so that an answer is never
    // taken for another board. A search under way for another board is dropped.
    void Start(const Level& level, const PlayLogic& logic, int64_t board);
    // Whether an answer for `board` is known or being found.
    bool Asked(int64_t board) const {
        return board_ == board && (answer_ || deadEnd_ || solve_.Running() || winCheck_.Running());
    }
    // The answer for `board`, once known.
    std::optional<HintAnswer> AnswerFor(int64_t board);
    // Whether `board` can no longer be won, once known (nothing while the searches run, or
    // when both gave up).
    std::optional<bool> DeadEndFor(int64_t board);
    void Cancel();

private:
    void Collect();

    int64_t board_ = -1;
    std::optional<HintAnswer> answer_;
    std::optional<bool> deadEnd_;
    SolveJob winCheck_;
    SolveJob solve_;
};

}  // namespace tumblo
