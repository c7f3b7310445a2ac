#include "levels/LevelGenerator.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <map>
#include <set>
#include <thread>

#include "levels/Cores.h"
#include "levels/QualityReport.h"
#include "solver/BoardGrid.h"
#include "solver/LevelCarver.h"
#include "solver/LevelQuality.h"
#include "solver/LevelValidator.h"
#include "solver/PortableRng.h"
#include "solver/SlideSearch.h"

namespace tumblo {
namespace {

std::string KeyOfDraft(const Draft& d) { return CanonicalGridKey(GridOf(d.w, d.h, d.closed, d.start)); }

struct Candidate {
    Draft draft;
    int32_t moves = 0;
    int32_t freeCells = 0;
    LevelQuality quality;  // complete when the board was walked
    double difficulty = 0.0;
    double score = 0.0;
    bool usable = false;   // meets every target
    std::string key;
};

uint64_t CandidateSeed(uint64_t seed, int32_t level, int32_t attempt) {
    return PortableRng::Mix(seed, static_cast<uint64_t>(static_cast<uint32_t>(level)) << 32 | static_cast<uint32_t>(attempt));
}

// What one attempt cost and how far it got.
struct AttemptCount {
    uint64_t states = 0;  // search and walk states, usable or not
    int32_t solved = 0;   // boards of the size solved within the bounds, whatever their swipes
};

// Enough for the walk of a 12x12 board, whose states take two words.
constexpr size_t kWalkBytesPerState = 128;

// Boards of up to maxWalkCells must be walked to be usable; larger ones are walked when they can be.
bool AlwaysWalked(const GenerateOptions& o, const Draft& d) { return int64_t{d.w} * d.h <= o.maxWalkCells; }

// A board too large to walk is solved alone, and a large board's search needs states in
// proportion to its cells: a 32x32 board about a million and a half.
constexpr size_t kLargeStatesPerCell = 1500;
constexpr size_t kLargeBytesPerState = 160;
constexpr size_t kLargeMaxStates = 1'600'000;
// All the threads' searches on large boards together stay within this.
constexpr size_t kLargeMemory = size_t{2} << 30;

SolveLimits LargeBoardLimits(const GenerateOptions& o) {
    const auto cells = static_cast<size_t>(o.maxSize.x) * static_cast<size_t>(o.maxSize.y);
    SolveLimits limits;
    limits.maxStates = o.maxSearchStates;
    limits.maxBytes = o.maxSearchBytes;
    // A bound the caller chose is kept as it is.
    if (o.maxSearchStates != kDefaultSearchStates) return limits;
    limits.maxStates = std::max(o.maxSearchStates, std::min(cells * kLargeStatesPerCell, kLargeMaxStates));
    limits.maxBytes = std::max(o.maxSearchBytes, limits.maxStates * kLargeBytesPerState);
    return limits;
}

// How far a solved board is from the targets, in the difficulty's units: 0 when it meets
// them all. Each miss costs about what a few swipes of par are worth, so that reshaping a
// board first mends what it misses, then makes it harder.
double Shortfall(const GenerateOptions& o, const Candidate& c, bool countWaste = true) {
    double miss = 0.0;
    if (c.moves < o.minMoves) miss += 3.0 * (o.minMoves - c.moves);
    if (o.maxMoves > 0 && c.moves > o.maxMoves) miss += 3.0 * (c.moves - o.maxMoves);
    const double wasted = WastedArea(c.draft.w, c.draft.h, c.draft.closed);
    if (countWaste && wasted > o.maxWasted) miss += 100.0 * (wasted - o.maxWasted);
    const int32_t mass = LargestSolidMass(c.draft.w, c.draft.h, c.draft.closed);
    if (countWaste && mass > o.maxMass) miss += 2.0 * (mass - o.maxMass);
    if (!c.quality.complete) return miss;
    const LevelQuality& q = c.quality;
    if (o.minTraps > 0 && q.deadStates == 0) miss += 8.0;
    if (q.traps < o.minTraps) miss += 8.0 * (o.minTraps - q.traps);
    if (o.maxSolutions > 0 && q.solutions > o.maxSolutions) miss += 4.0 * std::log2(static_cast<double>(q.solutions) / o.maxSolutions);
    if (q.twoStars > o.maxTwoStars) miss += 40.0 * (q.twoStars - o.maxTwoStars);
    return miss;
}

// A board judged: walked whole (the targets need the walk), else, when it is too large for
// that, solved alone. Nothing when it is unsolvable or too large for the bounds.
std::optional<Candidate> Judge(const GenerateOptions& o, Draft d, AttemptCount& count) {
    if (d.w < o.minSize.x || d.h < o.minSize.y) return std::nullopt;
    Candidate c;
    c.freeCells = d.FreeCells();
    if (c.freeCells < 2) return std::nullopt;
    const Level level = ToLevel(d);
    // A board of more cells may still have a graph small enough to walk: a maze of few
    // stops. It is tried, and judged as any other when the walk ends within its bound.
    QualityLimits limits;
    limits.maxStates = o.maxWalkStates;
    limits.maxBytes = o.maxWalkStates * kWalkBytesPerState;
    // The random player costs most on boards with no trap, which miss a target anyway.
    limits.playerTraps = o.minTraps;
    limits.skipHopeless = true;
    c.quality = AnalyseLevel(level, limits);
    count.states += c.quality.states;
    if (c.quality.complete) {
        if (!c.quality.solvable) return std::nullopt;
        c.moves = c.quality.par;
        c.difficulty = Difficulty(c.quality);
    } else if (AlwaysWalked(o, d)) {
        return std::nullopt;
    } else {
        const SolveResult result = SolveLevel(level, LargeBoardLimits(o));
        count.states += result.states;
        if (result.status != SolveStatus::Solved) return std::nullopt;
        c.moves = static_cast<int32_t>(result.moves.size());
        // Long solutions for the board's size: all that is known without the walk.
        c.difficulty = c.moves * 10.0 / std::sqrt(static_cast<double>(c.freeCells));
    }
    ++count.solved;
    const bool small = AlwaysWalked(o, d);
    c.draft = std::move(d);
    const double miss = Shortfall(o, c);
    // A board of more cells than a walk is meant for has too few tiles to spread over it
    // (more than a search can solve would be needed): its solid masses only lower its
    // score.
    c.usable = small ? miss == 0.0 : Shortfall(o, c, false) == 0.0;
    c.score = c.difficulty - miss;
    return c;
}

// One attempt: a board carved or scattered, then reshaped a cell at a time while that
// brings it nearer the targets or makes it harder. A showpiece (`beat` above 0) reshapes
// for longer, until it is usable and harder than `beat`, and is usable only then.
std::optional<Candidate> MakeCandidate(const GenerateOptions& o, uint64_t seed, AttemptCount& count, double beat = 0.0) {
    PortableRng rng(seed);
    const int32_t w = rng.Range(o.minSize.x, o.maxSize.x);
    const int32_t h = rng.Range(o.minSize.y, o.maxSize.y);
    Draft d;
    if (int64_t{w} * h > o.maxWalkCells) {
        // Too large to walk: carved to about as many tiles as a search solves within a
        // second or so, whatever the board's size (a 24x24 board a third open, a 32x32 a
        // quarter).
        const int32_t tiles = rng.Range(170, 260);
        d = Carve(rng, w, h, static_cast<int32_t>(std::clamp<int64_t>(int64_t{tiles} * 1000 / (int64_t{w} * h), 20, 560)));
    } else {
        // Large boards are opened less, so that their state graphs stay small enough to walk.
        const bool large = w * h > 150;
        d = rng.Chance(large ? 600 : 400) ? Carve(rng, w, h, large ? rng.Range(380, 560) : rng.Range(550, 800))
                                          : Scatter(rng, w, h, large ? rng.Range(60, 160) : rng.Range(150, 330));
    }
    std::optional<Candidate> best = Judge(o, Crop(d), count);
    if (!best) return std::nullopt;
    const auto beaten = [&] { return best->usable && (beat <= 0.0 || best->difficulty > beat); };
    const int32_t reshapes = beat > 0.0 ? std::max(o.reshapes, kShowpieceReshapes) : o.reshapes;
    for (int32_t step = 0; step < reshapes && best->quality.complete; ++step) {
        if (beat > 0.0 && beaten()) break;
        std::optional<Candidate> next = Judge(o, Reshape(best->draft, rng), count);
        if (next && next->score > best->score) best = std::move(next);
    }
    if (!beaten()) return std::nullopt;
    best->key = KeyOfDraft(best->draft);
    return best;
}

int32_t MaxAttempts(const GenerateOptions& o) {
    return o.maxAttempts > 0 ? o.maxAttempts : std::max(64, o.candidates * 16);
}

// What the merger may watch while a level is being made.
struct LiveCount {
    std::atomic<int32_t> attempts{0};
    std::atomic<int32_t> usable{0};
    std::atomic<uint64_t> states{0};
};

// The candidates of one level, best first. Depends on the options and the level's number
// only.
class LevelJob {
public:
    LevelJob(const GenerateOptions& o, int32_t level) : o_(o), level_(level) {
        ramp_ = o.maxMoves > 0;
        target_ = o.minMoves + (o.maxMoves - o.minMoves) * (level + 0.5) / static_cast<double>(o.count);
        beat_ = level == 0 ? o.hardestAbove : 0.0;
    }

    // The level that must beat GenerateOptions::hardestAbove: the first of one usable
    // candidate is enough, and it is worth every core.
    bool Showpiece() const { return beat_ > 0.0; }
    size_t Wanted() const { return Showpiece() ? 1 : static_cast<size_t>(o_.candidates); }

    // Attempts until `want` usable candidates are in hand or the level's bound is reached.
    // With `helpers` threads the next attempts are made side by side, then taken in order
    // as one thread would: what lies past the stopping point is dropped, so the result is
    // the same for any number of helpers.
    void Run(size_t want, LiveCount& live, const std::atomic<bool>& stop, int32_t helpers = 1) {
        const int32_t maxAttempts = MaxAttempts(o_);
        std::vector<std::optional<Candidate>> batch;
        std::vector<AttemptCount> counts;
        while (!Done(want, maxAttempts) && !stop) {
            const int32_t n = std::min(helpers, maxAttempts - attempts_);
            batch.assign(static_cast<size_t>(n), std::nullopt);
            counts.assign(static_cast<size_t>(n), {});
            const auto attempt = [&](int32_t i) {
                batch[static_cast<size_t>(i)] =
                    MakeCandidate(o_, CandidateSeed(o_.seed, level_, attempts_ + i), counts[static_cast<size_t>(i)], beat_);
            };
            if (n == 1) {
                attempt(0);
            } else {
                std::vector<std::thread> side;
                std::exception_ptr failure;
                std::mutex failed;
                for (int32_t i = 1; i < n; ++i) {
                    side.emplace_back([&, i] {
                        try {
                            attempt(i);
                        } catch (...) {
                            std::lock_guard<std::mutex> lock(failed);
                            failure = std::current_exception();
                        }
                    });
                }
                try {
                    attempt(0);
                } catch (...) {
                    std::lock_guard<std::mutex> lock(failed);
                    failure = std::current_exception();
                }
                for (std::thread& t : side) t.join();
                if (failure) std::rethrow_exception(failure);
            }
            for (int32_t i = 0; i < n && !Done(want, maxAttempts); ++i) {
                count_.states += counts[static_cast<size_t>(i)].states;
                count_.solved += counts[static_cast<size_t>(i)].solved;
                ++attempts_;
                if (batch[static_cast<size_t>(i)]) Insert(std::move(*batch[static_cast<size_t>(i)]));
            }
            live.attempts = attempts_;
            live.usable = static_cast<int32_t>(usable_.size());
            live.states = count_.states;
        }
        exhausted_ = usable_.size() < want;
    }

    bool Exhausted() const { return exhausted_; }
    const std::vector<Candidate>& Usable() const { return usable_; }
    // Enough usable candidates, or the bound reached. Hopeless options (a board far too
    // large for the search bounds) end early: a quarter of the attempts and nothing solved.
    bool Done(size_t want, int32_t maxAttempts) const {
        return usable_.size() >= want || attempts_ >= maxAttempts ||
               (count_.solved == 0 && attempts_ >= std::max(16, maxAttempts / 4));
    }
    int32_t Attempts() const { return attempts_; }
    uint64_t States() const { return count_.states; }
    int32_t Solved() const { return count_.solved; }

private:
    // With both bounds given, the levels climb evenly from the least to the most swipes:
    // level k aims at its share of the range, and the score decides ties.
    bool Better(const Candidate& a, const Candidate& b) const {
        if (ramp_) {
            const double da = std::abs(a.moves - target_), db = std::abs(b.moves - target_);
            if (da != db) return da < db;
        }
        return a.score > b.score;
    }

    void Insert(Candidate c) {
        const auto at = std::upper_bound(usable_.begin(), usable_.end(), c,
                                         [&](const Candidate& x, const Candidate& y) { return Better(x, y); });
        usable_.insert(at, std::move(c));
    }

    const GenerateOptions& o_;
    int32_t level_;
    bool ramp_ = false;
    double target_ = 0.0;
    double beat_ = 0.0;
    std::vector<Candidate> usable_;
    int32_t attempts_ = 0;
    AttemptCount count_;
    bool exhausted_ = false;
};

void CheckOptions(const GenerateOptions& o) {
    if (o.count < 1) throw GenerateError("the count must be at least 1");
    if (o.minSize.x < 1 || o.minSize.y < 1) throw GenerateError("the minimum size must be at least 1x1");
    if (o.maxSize.x < o.minSize.x || o.maxSize.y < o.minSize.y) {
        throw GenerateError("the maximum size is below the minimum size");
    }
    if (o.maxMoves > 0 && o.maxMoves < o.minMoves) throw GenerateError("the maximum moves are below the minimum moves");
    if (o.candidates < 1) throw GenerateError("at least one candidate per level is needed");
    if (o.minTraps < 0 || o.maxSolutions < 0 || o.maxMass < 0 || o.reshapes < 0 || o.hardestAbove < 0.0) {
        throw GenerateError("the targets cannot be negative");
    }
}

int32_t ThreadCount(const GenerateOptions& o) {
    if (o.threads > 0) return o.threads;
    int32_t threads = std::clamp(UsableCores(), 1, 64);
    if (int64_t{o.maxSize.x} * o.maxSize.y > o.maxWalkCells) {
        // Each search on a large board may hold hundreds of megabytes.
        const size_t fit = kLargeMemory / std::max<size_t>(LargeBoardLimits(o).maxBytes, 1);
        threads = std::clamp(static_cast<int32_t>(fit), 1, threads);
    }
    return threads;
}

std::string SizeText(Vector2Int s) { return std::to_string(s.x) + "x" + std::to_string(s.y); }

[[noreturn]] void NoLevel(const GenerateOptions& o, int32_t level, const LevelJob& job) {
    std::string moves = o.maxMoves > 0 ? " and " + std::to_string(o.minMoves) + " to " + std::to_string(o.maxMoves) + " swipes"
                        : o.minMoves > 1 ? " and at least " + std::to_string(o.minMoves) + " swipes" : "";
    if (job.Showpiece()) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f", o.hardestAbove);
        moves += " harder than " + std::string(text);
    }
    // The bound that decided: the walk of a board small enough for it, else the search.
    const bool walked = int64_t{o.maxSize.x} * o.maxSize.y <= o.maxWalkCells;
    const SolveLimits search = LargeBoardLimits(o);
    const std::string bound = walked ? "each walked within " + std::to_string(o.maxWalkStates) + " states"
                                     : "each solved within " + std::to_string(search.maxStates) + " states and " +
                                           std::to_string(search.maxBytes >> 20) + " MB";
    throw GenerateError("level " + std::to_string(level + 1) + ": no new level of " + SizeText(o.minSize) + " to " +
                        SizeText(o.maxSize) + moves + " within the bound of " + std::to_string(job.Attempts()) +
                        " attempts (" + bound + "; " + std::to_string(job.Solved()) + " solved, " +
                        std::to_string(job.States()) + " states in all); try smaller boards, other swipe bounds, " +
                        "more --max-attempts or a larger " + (walked ? "--max-walk-states" : "--max-states"));
}

// Levels made on worker threads, several ahead of the one being chosen; the choice
// between a level's candidates is made on the calling thread, in level order.
class LevelFactory {
public:
    explicit LevelFactory(const GenerateOptions& o) : o_(o), slots_(static_cast<size_t>(o.count)) {
        const int32_t threads = std::min(ThreadCount(o), o.count);
        // Fewer levels than cores: each level's attempts are shared out as well.
        helpers_ = std::max(1, ThreadCount(o) / threads);
        window_ = threads * 8;  // levels made ahead of the choice: a few MB at most
        for (int32_t t = 0; t < threads; ++t) workers_.emplace_back([this] { Work(); });
    }

    ~LevelFactory() {
        Stop();
        for (std::thread& t : workers_) t.join();
    }

    // The candidates of level k, waiting for them; `waiting` is called while that takes long.
    std::unique_ptr<LevelJob> Take(int32_t k, const std::function<void(const LiveCount&)>& waiting) {
        Slot& slot = slots_[static_cast<size_t>(k)];
        std::unique_lock<std::mutex> lock(mutex_);
        while (!slot.ready) {
            if (!changed_.wait_for(lock, std::chrono::milliseconds(250), [&] { return slot.ready; }) && waiting) {
                lock.unlock();
                waiting(slot.live);
                lock.lock();
            }
        }
        if (slot.failure) std::rethrow_exception(slot.failure);  // out of memory, in level order
        taken_ = k + 1;
        changed_.notify_all();
        return std::move(slot.job);
    }

    LiveCount& Live(int32_t k) { return slots_[static_cast<size_t>(k)].live; }
    const std::atomic<bool>& Stopping() const { return stopFlag_; }
    int32_t Helpers() const { return helpers_; }

    void Stop() {
        stopFlag_ = true;
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
        changed_.notify_all();
    }

private:
    struct Slot {
        LiveCount live;
        std::unique_ptr<LevelJob> job;
        std::exception_ptr failure;
        bool ready = false;
    };

    void Work() {
        for (;;) {
            int32_t k = 0;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                changed_.wait(lock, [&] { return stop_ || (next_ < o_.count && next_ < taken_ + window_); });
                if (stop_) return;
                k = next_++;
            }
            Slot& slot = slots_[static_cast<size_t>(k)];
            auto job = std::make_unique<LevelJob>(o_, k);
            std::exception_ptr failure;
            try {
                // The showpiece may take many long attempts: they run side by side, beside
                // the other levels.
                job->Run(job->Wanted(), slot.live, stopFlag_, job->Showpiece() ? std::max(helpers_, ThreadCount(o_)) : helpers_);
            } catch (...) {
                failure = std::current_exception();
            }
            std::lock_guard<std::mutex> lock(mutex_);
            slot.job = std::move(job);
            slot.failure = failure;
            slot.ready = true;
            changed_.notify_all();
        }
    }

    const GenerateOptions& o_;
    std::vector<Slot> slots_;
    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable changed_;
    int32_t next_ = 0;
    int32_t taken_ = 0;
    int32_t window_ = 1;
    int32_t helpers_ = 1;
    bool stop_ = false;
    std::atomic<bool> stopFlag_{false};
};

GenerateProgress ProgressOf(const GenerateOptions& o, int32_t done, int32_t level, const LiveCount* live) {
    GenerateProgress p;
    p.done = done;
    p.count = o.count;
    p.maxAttempts = MaxAttempts(o);
    if (live) {
        p.level = level + 1;
        p.attempts = live->attempts;
        p.usable = live->usable;
        p.states = live->states;
    }
    return p;
}

}  // namespace

std::string CanonicalKey(const Level& level) {
    if (FindLevelProblem(level)) return "unsound:" + std::to_string(level.x) + "x" + std::to_string(level.y);
    return CanonicalGridKey(GridOf(level));
}

namespace {

// The levels chosen so far (and those to avoid), to keep a new one from repeating any of
// them or nearly repeating one of its shape.
class Chosen {
public:
    void Add(const BoardGrid& grid, std::string key) {
        keys_.insert(std::move(key));
        if (int64_t{grid.w} * grid.h >= kNearMinCells) byShape_[Shape(grid)].push_back(grid);
    }
    bool Repeats(const Candidate& c) const {
        if (keys_.count(c.key)) return true;
        const BoardGrid grid = GridOf(c.draft.w, c.draft.h, c.draft.closed, c.draft.start);
        if (int64_t{grid.w} * grid.h < kNearMinCells) return false;
        const auto it = byShape_.find(Shape(grid));
        if (it == byShape_.end()) return false;
        for (const BoardGrid& other : it->second) {
            const int32_t d = GridDistance(other, grid);
            if (d >= 0 && d <= kNearCells) return true;
        }
        return false;
    }

private:
    static std::pair<int32_t, int32_t> Shape(const BoardGrid& g) { return {std::min(g.w, g.h), std::max(g.w, g.h)}; }
    std::set<std::string> keys_;
    std::map<std::pair<int32_t, int32_t>, std::vector<BoardGrid>> byShape_;
};

// Easy to hard, with a breather: every sixth level is one of the easiest sixth, so that no
// ten levels in a row climb without a rest.
void OrderAsSawtooth(std::vector<GeneratedLevel>& levels) {
    std::stable_sort(levels.begin(), levels.end(), [](const GeneratedLevel& a, const GeneratedLevel& b) {
        if (a.difficulty != b.difficulty) return a.difficulty < b.difficulty;
        return a.moves < b.moves;
    });
    const size_t rests = levels.size() / 6;
    std::vector<GeneratedLevel> out;
    out.reserve(levels.size());
    size_t easy = 0, rest = rests;
    while (out.size() < levels.size()) {
        if (out.size() % 6 == 5 && easy < rests) out.push_back(std::move(levels[easy++]));
        else if (rest < levels.size()) out.push_back(std::move(levels[rest++]));
        else out.push_back(std::move(levels[easy++]));
    }
    levels = std::move(out);
}

}  // namespace

std::vector<GeneratedLevel> GenerateLevels(const GenerateOptions& options,
                                           const std::function<void(const GenerateProgress&)>& progress) {
    CheckOptions(options);
    Chosen chosenSoFar;
    for (const Level& level : options.avoid) {
        if (!FindLevelProblem(level)) chosenSoFar.Add(GridOf(level), CanonicalKey(level));
    }

    std::vector<GeneratedLevel> out;
    LevelFactory factory(options);
    for (int32_t k = 0; k < options.count; ++k) {
        std::unique_ptr<LevelJob> job = factory.Take(k, [&](const LiveCount& live) {
            if (progress) progress(ProgressOf(options, k, k, &live));
        });
        // The best candidate that repeats no earlier level; when every one does, the same
        // level's later attempts are made here, so the choice still depends on nothing
        // but the options.
        const Candidate* chosen = nullptr;
        for (size_t want = job->Usable().size();;) {
            for (const Candidate& c : job->Usable()) {
                if (!chosenSoFar.Repeats(c)) {
                    chosen = &c;
                    break;
                }
            }
            if (chosen || job->Exhausted()) break;
            want += job->Wanted();
            job->Run(want, factory.Live(k), factory.Stopping(), job->Showpiece() ? ThreadCount(options) : factory.Helpers());
        }
        if (!chosen) {
            factory.Stop();
            NoLevel(options, k, *job);
        }
        const Draft& d = chosen->draft;
        chosenSoFar.Add(GridOf(d.w, d.h, d.closed, d.start), chosen->key);
        out.push_back({ToLevel(d), chosen->moves, chosen->freeCells, chosen->quality, chosen->difficulty});
        if (progress) progress(ProgressOf(options, k + 1, k + 1, nullptr));
    }
    OrderAsSawtooth(out);
    return out;
}

}  // namespace tumblo
