#pragma once

namespace tumblo {

// Owns the daily login count: the first start of each local calendar day.
class GameTimeMgr {
public:
    static GameTimeMgr& Instance();
    void LoginGame();

private:
    GameTimeMgr() = default;
};

}  // namespace tumblo
