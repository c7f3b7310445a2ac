#pragma once
// The device's vibration motor. The browser vibrates where the page may (navigator.vibrate);
// the desktop and the headless runs have none, and a request there does nothing. The game
// asks through MusicManager::Vibrate, which keeps it off while sound is off.
namespace tumblo {

class Haptics {
public:
    // A short buzz of about `milliseconds`.
    static void Vibrate(int milliseconds);
};

}  // namespace tumblo
