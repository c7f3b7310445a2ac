#pragma once
// A small map that enumerates in insertion order, for the panel manager's registry (a few
// entries; a linear search is all it needs).
#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

namespace tumblo {

template <class K, class V>
class OrderedMap {
public:
    using value_type = std::pair<K, V>;

    bool contains(const K& key) const { return find(key) != nullptr; }

    V* find(const K& key) {
        for (auto& kv : items_) {
            if (kv.first == key) return &kv.second;
        }
        return nullptr;
    }
    const V* find(const K& key) const { return const_cast<OrderedMap*>(this)->find(key); }

    V& at(const K& key) {
        if (V* v = find(key)) return *v;
        throw std::out_of_range("no entry for that key");
    }
    const V& at(const K& key) const { return const_cast<OrderedMap*>(this)->at(key); }

    // Replaces the value of an existing key in place; a new key goes last.
    V& set(const K& key, V value) {
        if (V* v = find(key)) {
            *v = std::move(value);
            return *v;
        }
        items_.emplace_back(key, std::move(value));
        return items_.back().second;
    }

    // The removed value (a default one when the key was absent).
    V take(const K& key) {
        auto it = std::find_if(items_.begin(), items_.end(), [&](const value_type& kv) { return kv.first == key; });
        if (it == items_.end()) return V{};
        V out = std::move(it->second);
        items_.erase(it);
        return out;
    }
    bool erase(const K& key) {
        auto it = std::find_if(items_.begin(), items_.end(), [&](const value_type& kv) { return kv.first == key; });
        if (it == items_.end()) return false;
        items_.erase(it);
        return true;
    }

    std::vector<K> keys() const {
        std::vector<K> out;
        out.reserve(items_.size());
        for (const auto& kv : items_) out.push_back(kv.first);
        return out;
    }

    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    void clear() { items_.clear(); }
    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::vector<value_type> items_;
};

}  // namespace tumblo
