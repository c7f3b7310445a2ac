#pragma once
// The key-value preference store. Every write is committed before the call returns. A
// write that fails (full disk, read-only folder, another program's lock) is logged and kept
// in memory, so the run goes on consistently; it is written with the next successful write.
// Reads are answered from what was last read and written while the store's file has not
// changed since, so asking every frame costs no file access; whatever another program (a
// second game on the same folder) commits is what the next read returns. Nothing here throws.
#include <cstdint>
#include <string>

namespace tumblo {

class PlayerPrefs {
public:
    static int32_t GetInt(const std::string& key, int32_t defaultValue = 0);
    static void SetInt(const std::string& key, int32_t value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);

    // False when the stored values could not be read at start-up (another program held the
    // store locked past the start-up wait, or it is not a regular file). The run then reads
    // the defaults and keeps its writes in memory, storing nothing over the player's values;
    // whatever would act on the player's stored choices outside the store (renewing or
    // cancelling the reminders) must not run either.
    static bool StoreUsable();

    // True while what the run changes is not being stored: the store refused the last write
    // (a full disk, a read-only folder), could only be read as it is on disk, or could not be
    // read at all. The values live in memory meanwhile; the player is told once.
    static bool ProgressUnsaved();

    // Several writes as one commit. The writes made during its lifetime reach the store
    // together, in one transaction, when the outermost batch ends: a kill never stores some
    // of them without the others. Reads see them at once, as they see any value not stored
    // yet. The outermost batch holds the store's write lock from its start, so what it reads
    // is what the store holds and no other game's write comes between its reads and its
    // commit: a read-modify-write inside one (an advance, a migration) never loses another
    // game's change. Keep it short: another game's writes wait for it.
    class Batch {
    public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    };
};

}  // namespace tumblo
