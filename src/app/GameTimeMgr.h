#pragma once

namespace tumblo {

// Owns the daily login count: the first start of each local calendar day.
class GameTimeMgr {
public:
    static GameTimeMgr& Instance();
    void LoginGame();

    static inline GameTimeMgr* gameTimeMgr = nullptr;

private:
    GameTimeMgr() = default;
};

}  // namespace tumblo
