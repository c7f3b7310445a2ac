// The interstitial pacer's static instance follows its component, as the other scene
// managers' do: set when it wakes, gone with it or with its World.
#include <gtest/gtest.h>

#include "ads/AdsShowManager.h"
#include "engine/Engine.h"
#include "platform/GameObject.h"

namespace tumblo::test {
namespace {

EngineOptions Quiet() {
    EngineOptions o;
    o.quietLog = true;
    return o;
}

AdsShowManager* AddManager(const char* name) { return GameObject::Create(name)->AddComponent<AdsShowManager>(); }

TEST(AdsShowManagerInstance, EndsWithItsWorld) {
    {
        Engine first(Quiet());
        AdsShowManager* mgr = AddManager("Ads");
        first.StepFrames(1);
        EXPECT_EQ(AdsShowManager::Instance(), mgr);
    }
    EXPECT_EQ(AdsShowManager::Instance(), nullptr);
    Engine second(Quiet());
    second.StepFrames(1);
    EXPECT_EQ(AdsShowManager::Instance(), nullptr) << "a World without one finds none";
}

TEST(AdsShowManagerInstance, EndsWithItsComponentButNotWithAnotherOne) {
    Engine engine(Quiet());
    AdsShowManager* old = AddManager("Old");
    AdsShowManager* current = AddManager("Current");
    EXPECT_EQ(AdsShowManager::Instance(), current);
    GameObject::Destroy(old->gameObject());
    engine.StepFrames(1);
    EXPECT_EQ(AdsShowManager::Instance(), current) << "the one set stays";
    GameObject::Destroy(current->gameObject());
    engine.StepFrames(1);
    EXPECT_EQ(AdsShowManager::Instance(), nullptr);
}

}  // namespace
}  // namespace tumblo::test
