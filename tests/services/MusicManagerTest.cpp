// The audio service on the null audio backend, which records every one-shot played.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/PlayerPrefsManager.h"
#include "engine/Engine.h"
#include "platform/Audio.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "services/MusicManager.h"
#include "support/QuietEngine.h"

namespace tumblo::test {
namespace {

using Sounds = std::vector<std::string>;

class MusicTest : public ::testing::Test {
protected:
    // The game's frame rate (the panel manager sets it in the game's scene).
    void SetUp() override { Application::SetTargetFrameRate(50); }
    Engine engine{QuietEngine()};
};

TEST_F(MusicTest, CreationBuildsTheHiddenCarrierAndLoadsEveryClip) {
    MusicManager& music = MusicManager::Instance();
    EXPECT_EQ(&music, &MusicManager::Instance());
    ASSERT_NE(music.MusicControll, nullptr);
    EXPECT_EQ(music.MusicControll->name(), "MusicControll");
    EXPECT_TRUE(music.MusicControll->hiddenInHierarchy());
    const auto sources = music.MusicControll->GetComponents<AudioSource>();
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_EQ(sources[0], music.MusicClip);  // music first, then effects
    EXPECT_EQ(sources[1], music.ShotClip);
    EXPECT_TRUE(music.ShotClip->enabled());  // no stored setting: sound on
    for (const char* name : {"Click", "Click_1", "SuccessMusic"}) {
        ASSERT_EQ(music.AllMusic.count(name), 1u) << name;
        EXPECT_EQ(music.AllMusic.at(name)->name, name);
        EXPECT_GT(music.AllMusic.at(name)->length(), 0.03f) << name;
    }

    music.PlayShotMusic("Click", 1.0f);
    music.PlayShotMusic("SuccessMusic", 0.5f);
    EXPECT_EQ(engine.TakePlayedSounds(), (Sounds{"Click", "SuccessMusic"}));
    try {
        music.PlayShotMusic("Fanfare", 1.0f);
        ADD_FAILURE() << "an unknown clip played";
    } catch (const std::out_of_range& e) {
        EXPECT_NE(std::string(e.what()).find("\"Fanfare\""), std::string::npos) << e.what();
    }
    EXPECT_TRUE(engine.TakePlayedSounds().empty());
}

TEST_F(MusicTest, StoredSoundOffMutesEffectsUntilSwitchedOn) {
    PlayerPrefsManager::Instance().SetSound(0);
    MusicManager& music = MusicManager::Instance();
    EXPECT_FALSE(music.ShotClip->enabled());
    EXPECT_TRUE(music.MusicClip->enabled());  // the switch is for effects only

    music.PlayShotMusic("Click", 1.0f);
    music.PlayShotMusic("Fanfare", 1.0f);  // muted: not even looked up
    EXPECT_TRUE(engine.TakePlayedSounds().empty());

    music.SoundState(true);
    music.PlayShotMusic("Click_1", 1.0f);
    EXPECT_EQ(engine.TakePlayedSounds(), Sounds{"Click_1"});
    music.SoundState(false);
    music.PlayShotMusic("Click", 1.0f);
    EXPECT_TRUE(engine.TakePlayedSounds().empty());
}

TEST_F(MusicTest, DelayedEffectPlaysOnTimeWithoutCheckingTheSwitchAgain) {
    MusicManager& music = MusicManager::Instance();
    music.PlayShotMusicDelay("SuccessMusic", 0.1f, 1.0f);
    music.SoundState(false);
    // Off at the time of the call: nothing is scheduled, even once switched back on.
    music.PlayShotMusicDelay("Click", 0.05f, 1.0f);
    music.SoundState(true);

    engine.StepFrames(4);  // 0.08 s
    EXPECT_TRUE(engine.TakePlayedSounds().empty());
    engine.StepFrames(2);  // 0.12 s
    EXPECT_EQ(engine.TakePlayedSounds(), Sounds{"SuccessMusic"});
    engine.StepFrames(10);
    EXPECT_TRUE(engine.TakePlayedSounds().empty());
    EXPECT_EQ(Log::ErrorCount(), 0);
}

// A pitched effect sounds for its clip's length over its pitch, and one cut short ends
// after its fade; muted, nothing sounds and there is no voice to cut.
TEST_F(MusicTest, PitchedEffectsLastTheirLengthAndStopWhenCutShort) {
    MusicManager& music = MusicManager::Instance();
    const float length = music.AllMusic.at("SuccessMusic")->length();
    ASSERT_GT(length, 0.3f);
    const int half = static_cast<int>(std::ceil(length / 2.0f / 0.02f)) + 1;  // frames past its end an octave up
    const int whole = static_cast<int>(std::ceil(length / 0.02f)) + 1;
    const int64_t plain = music.PlayShotMusic("SuccessMusic", 1.0f, 1.0f);
    const int64_t high = music.PlayShotMusic("SuccessMusic", 1.0f, 2.0f);
    const int64_t cut = music.PlayShotMusic("SuccessMusic", 1.0f, 1.0f);
    EXPECT_EQ(engine.TakePlayedSounds(), (Sounds{"SuccessMusic", "SuccessMusic", "SuccessMusic"}));
    music.StopShotMusic(cut, 0.1f);
    engine.StepFrames(4);
    EXPECT_TRUE(music.ShotClip->isPlaying(cut)) << "fading";
    engine.StepFrames(2);
    EXPECT_FALSE(music.ShotClip->isPlaying(cut));
    engine.StepFrames(half - 6);
    EXPECT_FALSE(music.ShotClip->isPlaying(high));
    EXPECT_TRUE(music.ShotClip->isPlaying(plain));
    engine.StepFrames(whole - half);
    EXPECT_FALSE(music.ShotClip->isPlaying(plain));

    music.SoundState(false);
    EXPECT_EQ(music.PlayShotMusic("SuccessMusic", 1.0f, 1.5f), 0);
    EXPECT_EQ(music.PlayShotMusic("Fanfare", 1.0f, 1.5f), 0) << "muted: not even looked up";
    music.StopShotMusic(0, 0.1f);
    EXPECT_TRUE(engine.TakePlayedSounds().empty());
}

TEST_F(MusicTest, BackgroundMusicSwitchesClipOnlyForAnotherName) {
    MusicManager& music = MusicManager::Instance();
    AudioSource* source = music.MusicClip;

    music.PlayBgMusic("SuccessMusic");
    EXPECT_EQ(source->clip, music.AllMusic.at("SuccessMusic"));
    EXPECT_TRUE(source->loop);
    EXPECT_FLOAT_EQ(source->volume, 1.0f);
    EXPECT_TRUE(source->isPlaying());

    // The same name leaves the source alone, stopped or not.
    source->Stop();
    source->volume = 0.3f;
    music.PlayBgMusic("SuccessMusic");
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->volume, 0.3f);

    // With the music switched off another name is assigned but not started.
    music.MusicState(false);
    music.PlayBgMusic("Click");
    EXPECT_EQ(source->clip, music.AllMusic.at("Click"));
    EXPECT_FLOAT_EQ(source->volume, 1.0f);
    EXPECT_FALSE(source->isPlaying());
    music.MusicState(true);
    EXPECT_TRUE(source->isPlaying());

    EXPECT_THROW(music.PlayBgMusic("Fanfare"), std::out_of_range);
    EXPECT_EQ(source->clip, music.AllMusic.at("Click"));
}

}  // namespace
}  // namespace tumblo::test
