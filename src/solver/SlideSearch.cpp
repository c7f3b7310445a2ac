#include "solver/SlideSearch.h"

#include <algorithm>
#include <bit>
#include <deque>
#include <optional>

#include "solver/LevelValidator.h"
#include "solver/SlideBoard.h"
#include "solver/SlideGraph.h"
#include "solver/StateStore.h"
#include "solver/SwipeBound.h"

namespace tumblo {

// Shortest: A* with the group bound: states leave the queue by increasing depth + bound.
// The bound drops by at most one per swipe, so a state leaves the queue at its least
// depth, and no shorter solution hides behind the buckets still to come.
// AnyWin: depth first over the same states, each stored and expanded once.
class SlideSearch::Impl {
public:
    Impl(SlideBoard board, const SolveLimits& limits, SearchFor goal)
        : board_(std::move(board)), limits_(limits), goal_(goal) {}

    bool Step(size_t work) {
        if (done_) return true;
        if (!started_) Start();
        while (!done_ && work > 0) {
            --work;
            if (goal_ == SearchFor::AnyWin) AdvanceDepthFirst();
            else Advance();
        }
        return done_;
    }

    bool Done() const { return done_; }
    const SolveResult& Result() const { return result_; }
    size_t States() const { return store_ ? store_->Size() : result_.states; }

private:
    void Start() {
        started_ = true;
        graph_ = BuildSlideGraph(board_);
        const SlideGraph& g = graph_;
        if (g.paintBits == 0) return Finish(SolveStatus::Solved);
        // A cell that no reachable slide paints ends the search before it begins.
        const SlideWord* reach = g.Reach(0);
        for (size_t i = 0; i < g.bitOfCell.size(); ++i) {
            const int32_t bit = g.bitOfCell[i];
            if (bit >= 0 && !HasBit(reach, bit)) {
                result_.reason = "no slide paints cell " + CellText(board_.PosOf(static_cast<int32_t>(i)));
                return Finish(SolveStatus::DeadEnd);
            }
        }
        maxStates_ = std::min(limits_.maxStates, size_t{0xFFFFFFF0u});
        store_.emplace(g.stride);
        next_.assign(g.stride, 0);  // nothing painted, block on stop 0
        store_->Reach(next_.data(), 0, FingerDir::None, 0);
        if (goal_ == SearchFor::AnyWin) {
            open_.push_back(0);
            return;
        }
        bound_.emplace(g);
        store_->SetBound(0, (*bound_)(store_->At(0)));
        Queue(0, store_->Bound(0));
    }

    // The board after a slide from `state` into `next_`: false when what is left can no
    // longer be painted from where the slide ends.
    bool Slide(const SlideWord* state, const SlideGraph::Edge& edge, bool& solved) {
        const SlideGraph& g = graph_;
        const SlideWord* mask = g.masks.data() + edge.mask;
        const SlideWord* reach = g.Reach(static_cast<size_t>(edge.to));
        const SlideWord* full = g.full.data();
        SlideWord* out = next_.data();
        solved = true;
        for (size_t w = 0; w < g.stride; ++w) {
            out[w] = state[w] | mask[w];
            if (w < g.paintWords) {
                const SlideWord missing = full[w] & ~out[w];
                if (missing) solved = false;
                if (missing & ~reach[w]) return false;
            }
        }
        SetStop(out, g, static_cast<uint32_t>(edge.to));
        return true;
    }

    bool GiveUpWhenFull() {
        if (!Full()) return false;
        result_.reason = "gave up after " + std::to_string(store_->Size()) + " states";
        Finish(SolveStatus::GaveUp);
        return true;
    }

    // One state taken from the top of the stack and expanded; its new successors go on
    // the stack so that the one that paints most comes out first. A state is stored when
    // first met and never expanded twice: one that was left without a win cannot win.
    void AdvanceDepthFirst() {
        if (open_.empty()) return Finish(SolveStatus::DeadEnd);
        const uint32_t i = open_.back();
        open_.pop_back();
        const uint32_t stop = GetStop(store_->At(i), graph_);
        struct Next {
            uint32_t index;
            int32_t paint;
        };
        Next found[4];
        size_t n = 0;
        for (size_t d = 0; d < 4; ++d) {
            const SlideGraph::Edge& edge = graph_.edges[stop * 4 + d];
            bool solved = false;
            if (edge.to < 0 || !Slide(store_->At(i), edge, solved)) continue;
            if (GiveUpWhenFull()) return;
            bool added = false;
            const auto index = static_cast<uint32_t>(store_->Intern(next_.data(), i, kSlideDirs[d], store_->Depth(i) + 1, added));
            if (solved) return FinishAt(index);
            if (!added) continue;
            int32_t paint = 0;
            const SlideWord* mask = graph_.masks.data() + edge.mask;
            const SlideWord* state = store_->At(i);
            for (size_t w = 0; w < graph_.paintWords; ++w) paint += std::popcount(mask[w] & ~state[w]);
            // Kept in order of paint, least first, as they are found: four at most.
            size_t at = n++;
            for (; at > 0 && found[at - 1].paint > paint; --at) found[at] = found[at - 1];
            found[at] = {index, paint};
        }
        for (size_t k = 0; k < n; ++k) open_.push_back(found[k].index);
    }

    void Queue(uint32_t index, uint32_t f) {
        if (buckets_.size() <= f) buckets_.resize(f + 1);
        buckets_[f].push_back(index);
        ++queued_;
    }

    // Whatever the limits, the search stays within its memory: a board of ten thousand
    // free cells makes every state more than a kilobyte.
    bool Full() const {
        const size_t waiting = queued_ + open_.size();
        return store_->Size() >= maxStates_ || store_->Bytes() + waiting * sizeof(uint32_t) > limits_.maxBytes;
    }

    // One state taken from the queue and expanded. A state with bound 0 can still be
    // unsolved, so a solved state reached from bucket f may lie at depth f + 1; it is known
    // shortest once every bucket below its depth is done.
    void Advance() {
        for (;;) {
            if (best_ && store_->Depth(*best_) <= f_) return FinishAt(*best_);
            if (f_ >= buckets_.size()) return best_ ? FinishAt(*best_) : Finish(SolveStatus::DeadEnd);
            if (!buckets_[f_].empty()) break;
            std::deque<uint32_t>().swap(buckets_[f_]);
            ++f_;
        }
        const uint32_t i = buckets_[f_].back();
        buckets_[f_].pop_back();
        --queued_;
        // Queued again since at a lesser depth: that entry came out first.
        if (store_->Depth(i) + store_->Bound(i) != f_) return;
        const uint32_t stop = GetStop(store_->At(i), graph_);
        for (size_t d = 0; d < 4 && !done_; ++d) {
            const SlideGraph::Edge& edge = graph_.edges[stop * 4 + d];
            if (edge.to >= 0) TrySlide(i, edge, kSlideDirs[d]);
        }
    }

    void TrySlide(uint32_t from, const SlideGraph::Edge& edge, FingerDir dir) {
        bool solved = false;
        if (!Slide(store_->At(from), edge, solved) || GiveUpWhenFull()) return;
        const uint32_t depth = store_->Depth(from) + 1;
        const int64_t reached = store_->Reach(next_.data(), from, dir, depth);
        if (reached < 0) return;
        const auto index = static_cast<uint32_t>(reached);
        if (solved) {
            if (depth <= f_) return FinishAt(index);
            if (!best_ || depth < store_->Depth(*best_)) best_ = index;
            return;
        }
        if (index == store_->Size() - 1) {
            const SlideWord* mask = graph_.masks.data() + edge.mask;
            store_->SetBound(index, bound_->After(store_->At(from), store_->Bound(from), mask, store_->At(index)));
        }
        Queue(index, depth + store_->Bound(index));
    }

    void FinishAt(size_t goal) {
        for (size_t at = goal; at != 0; at = store_->Parent(at)) result_.moves.push_back(store_->DirOf(at));
        std::reverse(result_.moves.begin(), result_.moves.end());
        Finish(SolveStatus::Solved);
    }

    // The search's memory stays until the object is dropped: handing back tens of
    // megabytes takes milliseconds, which the slice that finds the answer cannot spare.
    void Finish(SolveStatus status) {
        result_.status = status;
        result_.states = store_ ? store_->Size() : 0;
        done_ = true;
    }

    SlideBoard board_;
    SolveLimits limits_;
    SearchFor goal_;
    bool started_ = false;
    bool done_ = false;
    SolveResult result_;

    SlideGraph graph_;
    size_t maxStates_ = 0;
    std::optional<StateStore> store_;
    std::optional<SwipeBound> bound_;
    std::vector<SlideWord> next_;
    // Bucket f holds the states whose depth + bound was f when they were queued. Deques:
    // a bucket of a million entries grows without copying itself.
    std::vector<std::deque<uint32_t>> buckets_;
    size_t queued_ = 0;
    uint32_t f_ = 0;
    std::optional<uint32_t> best_;
    std::vector<uint32_t> open_;  // AnyWin: the states stored but not yet expanded
};

SlideSearch::SlideSearch(const Level& level, const SolveLimits& limits, SearchFor goal)
    : impl_(std::make_unique<Impl>(SlideBoard(level), limits, goal)) {}

SlideSearch::SlideSearch(const std::vector<CubeItem>& mapState, int32_t width, int32_t height, Vector2Int block,
                         const SolveLimits& limits, SearchFor goal)
    : impl_(std::make_unique<Impl>(SlideBoard(mapState, width, height, block), limits, goal)) {}

SlideSearch::SlideSearch(const SlideBoard& board, const SolveLimits& limits, SearchFor goal)
    : impl_(std::make_unique<Impl>(board, limits, goal)) {}

SlideSearch::~SlideSearch() = default;
SlideSearch::SlideSearch(SlideSearch&&) noexcept = default;
SlideSearch& SlideSearch::operator=(SlideSearch&&) noexcept = default;

bool SlideSearch::Step(size_t work) { return impl_->Step(work); }

bool SlideSearch::StepFor(int64_t budgetMicros, const std::function<int64_t()>& nowMicros) {
    // A few expansions take some microseconds even on the largest shipped board.
    constexpr size_t kChunk = 16;
    const int64_t deadline = nowMicros() + budgetMicros;
    while (!impl_->Step(kChunk)) {
        if (nowMicros() >= deadline) return false;
    }
    return true;
}

const SolveResult& SlideSearch::Run() {
    impl_->Step(SIZE_MAX);
    return impl_->Result();
}

bool SlideSearch::Done() const { return impl_->Done(); }
const SolveResult& SlideSearch::Result() const { return impl_->Result(); }
size_t SlideSearch::States() const { return impl_->States(); }

SolveResult SolveBoard(const SlideBoard& board, const SolveLimits& limits) { return SlideSearch(board, limits).Run(); }

SolveResult SolveLevel(const Level& level, const SolveLimits& limits) { return SlideSearch(level, limits).Run(); }

SolveResult FindAnyWin(const SlideBoard& board, const SolveLimits& limits) {
    return SlideSearch(board, limits, SearchFor::AnyWin).Run();
}

}  // namespace tumblo
