/*
 * Gives the coin's animation its registry id, "CoinAni".
 */
#include "anim/CoinAni.h"

namespace tumblo {

CoinAni::CoinAni(GameObject* obj) : TweenedAnimation(obj, "CoinAni") {}

}  // namespace tumblo
