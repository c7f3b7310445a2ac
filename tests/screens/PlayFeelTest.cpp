// What a swipe feels like on the play screen, on simulated time: a blocked swipe leans the
// block against the wall and back, sounds and buzzes (not with sound off) and is free; a
// slide's sound lasts as long as the slide; an undo slides back; a win is held on the board
// with its wave and hop before the result.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ScreenScene.h"
#include "board/BoardEvents.h"
#include "platform/Audio.h"
#include "board/MoveMgr.h"
#include "services/MusicManager.h"

namespace tumblo::test {
namespace {

Vector3 BlockPosition() { return _3DMgr::Instacne()->moveMgr->transform()->localPosition(); }

TEST(PlayFeel, ABlockedSwipeLeansAgainstTheWallSoundsAndBuzzesAndIsFree) {
    ScreenScene s;
    s.Prefs().SetCurrentLevel(2);  // past the tutorial
    s.Load(TinyLevels(1) + RingLevel());
    s.Tap("Play");
    s.engine->TakePlayedSounds();
    s.engine->TakeVibrations();
    const Vector3 rest = BlockPosition();
    const float pitch = 1.05f;

    s.Swipe(FingerDir::Left);  // the left edge
    EXPECT_EQ(s.engine->TakePlayedSounds(), std::vector<std::string>{"Bump"});
    EXPECT_EQ(s.engine->TakeVibrations(), std::vector<int>{PlayMgr::kBumpVibrate});
    EXPECT_FALSE(s.Moving());  // a swipe right after it is not held up
    EXPECT_EQ(PlayMgr::Instance().Swipes, 0);
    EXPECT_EQ(PlayMgr::Instance().Moves(), 0);
    // It leans towards the wall by 0.15 of a tile, and within 120 ms it is back.
    float leanest = rest.x;
    for (int i = 0; i < 7; ++i) {
        s.Advance(10'000);
        leanest = std::min(leanest, BlockPosition().x);
        EXPECT_FLOAT_EQ(BlockPosition().z, rest.z);
    }
    EXPECT_NEAR(leanest, rest.x - MoveMgr::kNudgeShare * pitch, 0.01f);
    s.Seconds(0.1);
    EXPECT_EQ(BlockPosition(), rest);

    // A swipe during the lean starts from where the block rests.
    s.Swipe(FingerDir::Down);
    s.Swipe(FingerDir::Right);
    s.UntilRest();
    EXPECT_NEAR(BlockPosition().x, rest.x + 9 * pitch, 1e-4f);
    EXPECT_NEAR(BlockPosition().z, rest.z, 1e-4f);
    EXPECT_EQ(PlayMgr::Instance().Swipes, 1);

    // With sound off: no sound, no buzz.
    s.Prefs().SetSound(0);
    MusicManager::Instance().SoundState(false);
    s.engine->TakePlayedSounds();
    s.engine->TakeVibrations();
    s.Frames(10);
    s.Swipe(FingerDir::Right);
    EXPECT_TRUE(s.engine->TakePlayedSounds().empty());
    EXPECT_TRUE(s.engine->TakeVibrations().empty());
}

// The whoosh starts with the slide and is cut, with a short fade, as the block lands: it
// would ring on for 0.66 s, and a nine-cell slide takes 0.36 s. A slide called off by
// another level stops it too.
TEST(PlayFeel, ASlidesSoundLastsAsLongAsTheSlide) {
    ScreenScene s;
    s.Prefs().SetCurrentLevel(2);  // past the tutorial
    s.Load(TinyLevels(1) + CorridorLevel() + CorridorLevel());
    s.Tap("Play");
    const AudioSource* effects = MusicManager::Instance().ShotClip;
    ASSERT_GT(MusicManager::Instance().AllMusic.at("Slide")->length(), 0.6f);

    s.Swipe(FingerDir::Right);
    const int64_t voice = BoardEvents::SlideVoice();
    ASSERT_NE(voice, 0);
    int frames = 0;
    for (; s.Moving() && frames < 50; ++frames) {
        EXPECT_TRUE(effects->isPlaying(voice)) << "frame " << frames;
        s.Frames(1);
    }
    EXPECT_EQ(BoardEvents::SlideVoice(), 0);
    s.Frames(3);  // the 0.04 s fade
    EXPECT_FALSE(effects->isPlaying(voice));

    s.Swipe(FingerDir::Up);
    const int64_t cut = BoardEvents::SlideVoice();
    ASSERT_TRUE(effects->isPlaying(cut));
    PlayMgr::Instance().Play(3);
    s.Frames(3);
    EXPECT_FALSE(effects->isPlaying(cut));
    EXPECT_EQ(BoardEvents::SlideVoice(), 0);
}

// A tick a freshly painted tile, a semitone higher each tile along the slide, up to an
// octave (the longest slide, 15 tiles, tops out there).
TEST(PlayFeel, TicksRiseAlongTheSlideUpToAnOctave) {
    EXPECT_FLOAT_EQ(BoardEvents::TickPitch(1), 1.0f);
    EXPECT_NEAR(BoardEvents::TickPitch(2), std::exp2(1.0f / 12.0f), 1e-6f);
    for (int64_t k = 2; k <= 13; ++k) EXPECT_GT(BoardEvents::TickPitch(k), BoardEvents::TickPitch(k - 1)) << k;
    EXPECT_FLOAT_EQ(BoardEvents::TickPitch(13), 2.0f);
    EXPECT_FLOAT_EQ(BoardEvents::TickPitch(15), 2.0f);
}

TEST(PlayFeel, UndoSlidesBackShortlyAndRestoresTheBoardExactly) {
    ScreenScene s;
    s.Prefs().SetCurrentLevel(2);  // past the tutorial
    s.Load(TinyLevels(1) + RingLevel());
    s.Tap("Play");
    PlayMgr& play = PlayMgr::Instance();
    const std::vector<CubeItem> startMap = play.playLogic->MapState;
    const Vector3 start = BlockPosition();
    s.Swipe(FingerDir::Right);
    s.UntilRest();
    s.Frames(2);
    const std::vector<CubeItem> afterRight = play.playLogic->MapState;
    const std::vector<int32_t> tilesAfterRight = _3DMgr::Instacne()->TileStates();
    const Vector3 right = BlockPosition();
    s.Swipe(FingerDir::Up);
    s.UntilRest();
    s.Frames(2);

    s.Tap("Undo");
    EXPECT_TRUE(s.Moving());
    EXPECT_EQ(play.playLogic->MapState.size(), afterRight.size());
    for (size_t i = 0; i < afterRight.size(); ++i) EXPECT_EQ(play.playLogic->MapState[i].cubeType, afterRight[i].cubeType);
    EXPECT_EQ(_3DMgr::Instacne()->TileStates(), tilesAfterRight);
    EXPECT_EQ(play.GameProgress, 10);
    EXPECT_EQ(s.Play()->RateText->text, "10/22");
    s.Seconds(MoveMgr::kSlideBackTime + 0.02);
    EXPECT_FALSE(s.Moving());
    EXPECT_EQ(BlockPosition(), right);
    EXPECT_EQ(s.Block(), Vector2Int(9, 0));

    s.engine->KeyDown(Key::Z);
    s.Frames(1);
    s.Seconds(0.2);
    EXPECT_EQ(BlockPosition(), start);
    EXPECT_EQ(play.GameProgress, 1);
    EXPECT_EQ(s.Painted(), 0);  // the start tile too, as at the level's start
    for (size_t i = 0; i < startMap.size(); ++i) EXPECT_EQ(play.playLogic->MapState[i].cubeType, startMap[i].cubeType);
    EXPECT_EQ(play.Swipes, 2);
    EXPECT_FALSE(play.Undo());

    // Not under the settings popup.
    s.Swipe(FingerDir::Right);
    s.UntilRest();
    s.Tap("Set");
    s.engine->KeyDown(Key::Backspace);
    s.Frames(2);
    EXPECT_EQ(play.Moves(), 1);
}

TEST(PlayFeel, TheWinIsHeldOnTheBoardWithAWaveAndAHopThenTheResult) {
    ScreenScene s;
    s.Prefs().SetCurrentLevel(2);  // past the tutorial
    s.Load(TinyLevels(1) + CorridorLevel() + TinyLevels(1));
    s.Tap("Play");
    s.Swipe(FingerDir::Right);
    s.UntilRest();
    s.Swipe(FingerDir::Up);
    s.UntilRest();
    s.Swipe(FingerDir::Left);
    s.UntilRest();
    PlayMgr& play = PlayMgr::Instance();
    ASSERT_TRUE(play.WinHeld());
    EXPECT_EQ(s.engine->TakeVibrations(), std::vector<int>{PlayMgr::kWinVibrate});
    const Vector3 rest = BlockPosition();
    const BGPanelMgr& floor = *_3DMgr::Instacne()->bgPanelMgr;
    auto scaleOf = [&](int x, int y) { return floor.Bottoms[static_cast<size_t>(y * 10 + x)]->Obj->transform()->localScale().x; };

    // Nothing more is played on the won board: swipes, Undo, Restart and Home wait.
    s.Swipe(FingerDir::Right);
    s.Tap("Undo");
    s.Tap("Restart");
    s.Tap("Home");
    EXPECT_EQ(s.Block(), Vector2Int(0, 1));
    EXPECT_EQ(UIManager::TopUI(), "UIPlay");
    // The block hops; the tile under it popped first, the far corner pops last.
    EXPECT_GT(BlockPosition().y, rest.y + 0.1f);
    bool farPopped = false, nearDone = false;
    for (int i = 0; i < 40 && play.WinHeld(); ++i) {
        s.Frames(1);
        farPopped = farPopped || scaleOf(9, 0) > 1.01f;
        nearDone = nearDone || (scaleOf(0, 1) == 1.0f && farPopped);
    }
    EXPECT_TRUE(farPopped);
    EXPECT_TRUE(nearDone);
    s.Frames(2);
    EXPECT_EQ(UIManager::TopUI(), "UIStart");
    EXPECT_EQ(BlockPosition(), rest);
    for (const auto& tile : floor.Bottoms) EXPECT_EQ(tile->Obj->transform()->localScale(), Vector3(1.0f));
}

TEST(PlayFeel, TheSwipeCountShowsTheParAndTheStarsStillInReach) {
    struct Case {
        int32_t swipes;
        std::optional<int32_t> par;
        bool won;
        const char* text;
    };
    const Case cases[] = {
        {0, 6, false, "SWIPES 0 / PAR 6  \u2605\u2605\u2605"},
        {5, 6, false, "SWIPES 5 / PAR 6  \u2605\u2605\u2605"},  // a sixth can still win it
        {6, 6, false, "SWIPES 6 / PAR 6  \u2605\u2605\u2606"},  // not won yet: the par is out of reach
        {6, 6, true, "SWIPES 6 / PAR 6  \u2605\u2605\u2605"},
        {8, 6, false, "SWIPES 8 / PAR 6  \u2605\u2605\u2606"},
        {9, 6, false, "SWIPES 9 / PAR 6  \u2605\u2606\u2606"},
        {4, std::nullopt, false, "SWIPES 4"},
    };
    for (const Case& c : cases) EXPECT_EQ(UIPlay::SwipesLabel(c.swipes, c.par, c.won), c.text) << c.text;
}

}  // namespace
}  // namespace tumblo::test
