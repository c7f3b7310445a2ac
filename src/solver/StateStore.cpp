#include "solver/StateStore.h"

#include <algorithm>
#include <cstring>

namespace tumblo {
namespace {

uint64_t HashState(const SlideWord* state, size_t stride) {
    uint64_t h = 0x243F6A8885A308D3ull;
    for (size_t i = 0; i < stride; ++i) {
        h ^= state[i];
        h *= 0x9E3779B97F4A7C15ull;
        // Multiplying carries changes only upwards; the shift brings them back to the low bits,
        // which choose the slot.
        h ^= h >> 29;
    }
    h ^= h >> 32;
    h *= 0xD6E8FEB86659FD93ull;
    h ^= h >> 32;
    return h;
}

// Where an entry's probe starts, from its tag alone: growing a shard then moves entries
// without reading their states again (which costs a cache miss each) or hashing them.
size_t HomeOf(uint64_t tag) { return static_cast<size_t>((tag * 0x9E3779B97F4A7C15ull) >> 32); }

}  // namespace

// Slot counts start at 16 and only double, so `size - 1` works as a mask; a zero slot is empty.
StateStore::StateStore(size_t stride) : stride_(stride), shards_(size_t{1} << kShardBits) {
    for (Shard& shard : shards_) shard.slots.assign(16, 0);
    slotBytes_ = shards_.size() * 16 * sizeof(uint64_t);
}

// A bound of 70000 is stored as 65535; capping can only lower it, so a lower bound stays one.
void StateStore::SetBound(size_t i, uint32_t bound) { MetaOf(i).bound = static_cast<uint16_t>(std::min<uint32_t>(bound, 0xFFFF)); }

size_t StateStore::Bytes() const {
    return words_.size() * kBlock * stride_ * sizeof(SlideWord) + meta_.size() * kBlock * sizeof(Meta) + slotBytes_;
}

// Inline: states are a few words, and a library call per probe costs more than the compare.
bool StateStore::Equal(const SlideWord* a, const SlideWord* b) const {
    for (size_t i = 0; i < stride_; ++i) {
        if (a[i] != b[i]) return false;
    }
    return true;
}

int64_t StateStore::Reach(const SlideWord* state, uint32_t parent, FingerDir dir, uint32_t depth) {
    bool added = false;
    const size_t index = Intern(state, parent, dir, depth, added);
    if (added) return static_cast<int64_t>(index);
    Meta& meta = MetaOf(index);
    if (depth >= meta.depth) return -1;
    meta.parent = parent;
    meta.dir = static_cast<int8_t>(dir);
    meta.depth = depth;
    return static_cast<int64_t>(index);
}

size_t StateStore::Intern(const SlideWord* state, uint32_t parent, FingerDir dir, uint32_t depth, bool& added) {
    const uint64_t h = HashState(state, stride_);
    const uint64_t tag = h >> 32;
    Shard& shard = shards_[static_cast<size_t>(h >> (64 - kShardBits))];
    // The tag in the slot settles nearly every mismatch without a look at the state, so
    // the index may fill up to seven tenths.
    if ((shard.used + 1) * 10 > shard.slots.size() * 7) Grow(shard);
    std::vector<uint64_t>& slots = shard.slots;
    const size_t mask = slots.size() - 1;
    for (size_t slot = HomeOf(tag) & mask;; slot = (slot + 1) & mask) {
        const uint64_t entry = slots[slot];
        if (entry == 0) {
            slots[slot] = (tag << 32) | (size_ + 1);
            ++shard.used;
            if ((size_ & kBlockMask) == 0) {
                // Left uninitialised: a block's pages cost memory only once states fill them.
                words_.emplace_back(new SlideWord[kBlock * stride_]);
                meta_.emplace_back(new Meta[kBlock]);
            }
            const size_t index = size_++;
            std::memcpy(words_.back().get() + (index & kBlockMask) * stride_, state, stride_ * sizeof(SlideWord));
            MetaOf(index) = {parent, depth, 0, static_cast<int8_t>(dir)};
            added = true;
            return index;
        }
        const size_t index = (entry & 0xFFFFFFFFull) - 1;
        if ((entry >> 32) == tag && Equal(At(index), state)) {
            added = false;
            return index;
        }
    }
}

void StateStore::Grow(Shard& shard) {
    std::vector<uint64_t> bigger(shard.slots.size() * 2, 0);
    const size_t mask = bigger.size() - 1;
    for (uint64_t entry : shard.slots) {
        if (entry == 0) continue;
        size_t slot = HomeOf(entry >> 32) & mask;
        while (bigger[slot] != 0) slot = (slot + 1) & mask;
        bigger[slot] = entry;
    }
    slotBytes_ += shard.slots.size() * sizeof(uint64_t);
    shard.slots.swap(bigger);
}

}  // namespace tumblo
