#pragma once
// Inside the solver: the known search states. Packed states with their depth, the swipe
// that reached them and their lower bound, kept in blocks (growing never copies them nor
// holds twice their memory), and an open-addressing index over them holding (hash high
// half, index + 1). The index is split into shards by the hash's top bits, each growing on
// its own, so that no single insert rehashes more than a sliver of it: a search run in
// 4 ms slices never stalls one slice on a rehash of a million entries.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/FingerDir.h"
#include "solver/SlideGraph.h"

namespace tumblo {

class StateStore {
public:
    explicit StateStore(size_t stride);

    size_t Size() const { return size_; }
    const SlideWord* At(size_t i) const { return words_[i >> kBlockBits].get() + (i & kBlockMask) * stride_; }
    uint32_t Parent(size_t i) const { return MetaOf(i).parent; }
    FingerDir DirOf(size_t i) const { return static_cast<FingerDir>(MetaOf(i).dir); }
    uint32_t Depth(size_t i) const { return MetaOf(i).depth; }
    uint32_t Bound(size_t i) const { return MetaOf(i).bound; }
    void SetBound(size_t i, uint32_t bound);

    // Reached by a swipe `dir` from `parent` at `depth`: a new state, or a known one
    // reached by a shorter way. Returns its index, or -1 when nothing changed.
    int64_t Reach(const SlideWord* state, uint32_t parent, FingerDir dir, uint32_t depth);
    // The index of a state, stored with `parent`, `dir` and `depth` when it is new (`added`
    // tells); a known state is left as it is. For a walk over the whole graph, which needs
    // the index of every edge's end.
    size_t Intern(const SlideWord* state, uint32_t parent, FingerDir dir, uint32_t depth, bool& added);

    // The memory held, for the search's bound.
    size_t Bytes() const;

private:
    static constexpr size_t kBlockBits = 12;
    static constexpr size_t kBlock = size_t{1} << kBlockBits;
    static constexpr size_t kBlockMask = kBlock - 1;

    struct Meta {
        uint32_t parent;
        uint32_t depth;
        uint16_t bound;  // the lower bound of the swipes left, set once
        int8_t dir;
    };

    const Meta& MetaOf(size_t i) const { return meta_[i >> kBlockBits][i & kBlockMask]; }
    Meta& MetaOf(size_t i) { return meta_[i >> kBlockBits][i & kBlockMask]; }
    static constexpr size_t kShardBits = 6;
    struct Shard {
        std::vector<uint64_t> slots;
        size_t used = 0;
    };
    void Grow(Shard& shard);
    bool Equal(const SlideWord* a, const SlideWord* b) const;

    size_t stride_;
    size_t size_ = 0;
    std::vector<std::unique_ptr<SlideWord[]>> words_;
    std::vector<std::unique_ptr<Meta[]>> meta_;
    std::vector<Shard> shards_;
    size_t slotBytes_ = 0;
};

}  // namespace tumblo
