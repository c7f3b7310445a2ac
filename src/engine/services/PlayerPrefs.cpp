#include "platform/PlayerPrefs.h"

#include <exception>
#include <map>
#include <optional>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/EngineModules.h"
#include "engine/backends/PreferenceStore.h"
#include "platform/Log.h"

namespace tumblo {
namespace {

using Value = std::variant<int32_t, std::string>;

// A value the store has not taken yet. Reads see it before the store, and every later write
// tries to hand it over again, oldest first, so the store ends up with the latest values.
struct Pending {
    std::string key;
    Value value;
};

// What the store answered for a key, as an integer and as a string (each asked for on its
// own), kept while the store's revision stays: the frame loop asks for the same values
// every frame, and the store is asked again only once its file has changed.
struct Known {
    std::optional<std::optional<int32_t>> asInt;
    std::optional<std::optional<std::string>> asString;
};

struct PrefsState {
    PreferenceStore* store = nullptr;
    std::vector<Pending> pending;  // oldest first, one entry per key
    bool failing = false;          // inside a streak of failed writes (logged once)
    int batches = 0;               // open PlayerPrefs::Batch scopes
    bool begun = false;            // the outermost batch holds the store's transaction
    std::map<std::string, Known> known;
    std::optional<uint64_t> knownAt;  // the store's revision that `known` was read at
};

PrefsState& State() {
    static PrefsState state;
    return state;
}

// A store that throws is treated like one that refuses: game code never sees it.
bool StoreWrite(PreferenceStore& store, const Pending& entry, std::string& reason) {
    try {
        const bool ok = std::holds_alternative<int32_t>(entry.value)
                            ? store.SetInt(entry.key, std::get<int32_t>(entry.value))
                            : store.SetString(entry.key, std::get<std::string>(entry.value));
        if (!ok) reason = store.LastError();
        return ok;
    } catch (const std::exception& e) {
        reason = e.what();
    } catch (...) {
        reason = "unknown failure";
    }
    return false;
}

bool Usable(PreferenceStore& store) {
    try {
        return store.Usable();
    } catch (...) {
        return false;
    }
}

// Begin/EndWrites of a store that throws: a refusal like any other.
template <class Call>
bool Guarded(PreferenceStore& store, Call call, std::string& reason) {
    try {
        if (call()) return true;
        reason = store.LastError();
    } catch (const std::exception& e) {
        reason = e.what();
    } catch (...) {
        reason = "unknown failure";
    }
    return false;
}

// Ends the transaction the outermost batch began, when it found nothing to store in it.
void EndEmpty(PrefsState& s) {
    if (!s.begun) return;
    s.begun = false;
    std::string ignored;
    Guarded(*s.store, [&] { return s.store->EndWrites(true); }, ignored);
}

void Flush() {
    PrefsState& s = State();
    if (!s.store || s.pending.empty()) {  // unbound: kept in memory until a store is bound
        if (s.store) EndEmpty(s);
        return;
    }
    // A store that could not be read holds values this run does not know: nothing may be
    // written over them (the store said so in the log when it refused).
    if (!Usable(*s.store)) {
        EndEmpty(s);
        return;
    }
    PreferenceStore& store = *s.store;
    // Several values go in one transaction: values written together (a batch, or what waited
    // through a full disk) are stored together or not at all. A batch began it already.
    const bool together = s.begun || s.pending.size() > 1;
    std::string reason;
    size_t done = 0;
    const bool begun = s.begun || (together && Guarded(store, [&] { return store.BeginWrites(); }, reason));
    s.begun = false;
    if (!together || begun) {
        while (done < s.pending.size() && StoreWrite(store, s.pending[done], reason)) ++done;
        if (together) {
            const bool all = done == s.pending.size();
            std::string endReason;
            if (!Guarded(store, [&] { return store.EndWrites(all); }, endReason) || !all) {
                if (all) reason = endReason;
                done = 0;
            }
        }
    }
    const bool failed = done < s.pending.size();
    if (failed && !s.failing) {
        const std::string& key = s.pending[done].key;
        Log::Error("preferences: cannot store \"" + key + "\"" + (reason.empty() ? "" : ": " + reason) +
                   "; keeping " + std::to_string(s.pending.size() - done) +
                   " value(s) in memory and retrying with every write");
    } else if (!failed && s.failing) {
        Log::Info("preferences: the store takes writes again; pending values stored");
    }
    s.failing = failed;
    // What was stored is read back from the store next time, as the store now holds it.
    for (size_t i = 0; i < done; ++i) s.known.erase(s.pending[i].key);
    s.pending.erase(s.pending.begin(), s.pending.begin() + static_cast<std::ptrdiff_t>(done));
}

void Write(const std::string& key, Value value) {
    PrefsState& s = State();
    // The newest value of a key replaces any older pending one and goes to the back, so the
    // store always receives a key's values in the order they were written.
    for (auto it = s.pending.begin(); it != s.pending.end(); ++it) {
        if (it->key == key) {
            s.pending.erase(it);
            break;
        }
    }
    s.pending.push_back({key, std::move(value)});
    if (s.batches == 0) Flush();
}

const Value* FindPending(const std::string& key) {
    for (const Pending& p : State().pending) {
        if (p.key == key) return &p.value;
    }
    return nullptr;
}

// Forgets what was read once the store's revision has moved, or when it has none to give.
void Revalidate(PrefsState& s) {
    std::optional<uint64_t> revision;
    try {
        revision = s.store->Revision();
    } catch (...) {
    }
    if (!revision || revision != s.knownAt) s.known.clear();
    s.knownAt = revision;
}

template <class T>
std::optional<std::optional<T>>& Slot(Known& known) {
    if constexpr (std::is_same_v<T, int32_t>) {
        return known.asInt;
    } else {
        return known.asString;
    }
}

template <class T>
std::optional<T> Ask(PreferenceStore& store, const std::string& key) {
    if constexpr (std::is_same_v<T, int32_t>) {
        return store.GetInt(key);
    } else {
        return store.GetString(key);
    }
}

// The store's answer for the key: from memory while the store has not changed since it was
// read, else from the store (and kept, where the store has a revision to tell a change by).
template <class T>
std::optional<T> StoreRead(const std::string& key) {
    PrefsState& s = State();
    if (!s.store) return std::nullopt;
    Revalidate(s);
    if (s.knownAt) {
        if (const auto it = s.known.find(key); it != s.known.end() && Slot<T>(it->second)) {
            return *Slot<T>(it->second);
        }
    }
    std::optional<T> value;
    try {
        value = Ask<T>(*s.store, key);
    } catch (...) {
        return std::nullopt;  // an unreadable store reads as empty, and is asked again next time
    }
    if (s.knownAt) Slot<T>(s.known[key]) = value;
    return value;
}

}  // namespace

int32_t PlayerPrefs::GetInt(const std::string& key, int32_t defaultValue) {
    if (const Value* v = FindPending(key)) {
        // A pending string shadows whatever the store holds, as it would once written.
        return std::holds_alternative<int32_t>(*v) ? std::get<int32_t>(*v) : defaultValue;
    }
    return StoreRead<int32_t>(key).value_or(defaultValue);
}

void PlayerPrefs::SetInt(const std::string& key, int32_t value) { Write(key, value); }

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    if (const Value* v = FindPending(key)) {
        return std::holds_alternative<std::string>(*v) ? std::get<std::string>(*v) : defaultValue;
    }
    return StoreRead<std::string>(key).value_or(defaultValue);
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) { Write(key, value); }

PlayerPrefs::Batch::Batch() {
    PrefsState& s = State();
    if (s.batches++ > 0 || !s.store || !Usable(*s.store)) return;
    // The store's write lock from here on: what the batch reads is what the store holds, and
    // no other game writes between those reads and the batch's commit. A store that cannot
    // begin now (another program's lock) gets the batch's values together at its end, or
    // keeps them in memory.
    std::string ignored;
    s.begun = Guarded(*s.store, [&] { return s.store->BeginWrites(); }, ignored);
}

PlayerPrefs::Batch::~Batch() {
    if (--State().batches == 0) Flush();
}

bool PlayerPrefs::ProgressUnsaved() {
    const PrefsState& s = State();
    if (!s.store) return false;
    try {
        return !s.store->Usable() || !s.store->TakesWrites() || s.failing;
    } catch (...) {
        return true;
    }
}

bool PlayerPrefs::StoreUsable() {
    PreferenceStore* store = State().store;
    return !store || Usable(*store);
}

bool PlayerPrefs::HasKey(const std::string& key) {
    if (FindPending(key)) return true;
    return StoreRead<int32_t>(key).has_value() || StoreRead<std::string>(key).has_value();
}

namespace engine {

void PlayerPrefsBind(PreferenceStore* store) {
    PrefsState& s = State();
    // One last try for what a lock or a full disk kept back.
    if (s.store && !store && !s.pending.empty()) Flush();
    if (s.store && !store && !s.pending.empty()) {
        Log::Warning("preferences: " + std::to_string(s.pending.size()) +
                     " value(s) never reached the store and are lost with this run");
    }
    if (s.store) EndEmpty(s);  // a batch open across the change ends on the old store
    // Unbound for good (the engine ends): what is left belongs to the run that ends.
    if (!store) s.pending.clear();
    s.store = store;
    s.failing = false;
    s.known.clear();
    s.knownAt.reset();
    // Values kept while unbound (or refused by the old store) go to the new one at once.
    if (store && !s.pending.empty()) Flush();
}

}  // namespace engine
}  // namespace tumblo
