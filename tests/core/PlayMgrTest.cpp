// The play controller on the game scene: level start, theme, progress against the rules,
// restart, success and the stored level, and levels that cannot be shown.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <variant>
#include <stdexcept>
#include <string>

#include "app/PlayerPrefsManager.h"
#include "board/GameScene.h"
#include "engine/backends/PreferenceStore.h"
#include "platform/Device.h"
#include "platform/Rendering.h"
#include "platform/UI.h"
#include "screens/UIPlay.h"

namespace tumblo::test {
namespace {

Color Parse(const std::string& text) {
    Color c;
    EXPECT_TRUE(ColorUtility::TryParseHtmlString(text, c));
    return c;
}

// Rests the block: frames until the slide has arrived and its sweep has landed.
// Until the block rests and a win has been held on the board.
void Settle(GameScene& scene) {
    for (int i = 0; i < 200 && PlayMgr::Instance().MState() == MoveState::Moving; ++i) scene.Step();
    for (int i = 0; i < 200 && PlayMgr::Instance().WinHeld(); ++i) scene.Step();
    scene.Step(2);
}

int32_t Painted(const PlayLogic& logic) {
    int32_t n = 0;
    for (const CubeItem& c : logic.MapState) n += c.cubeType == CubeType::Moved ? 1 : 0;
    return n;
}

TEST(PlayMgr, PlayCountsTheTargetAndStartsTheProgressAtOne) {
    GameScene scene;
    // Obstacles and the two unknown-to-painting types do not count; None and Origin do.
    Level level = Drawn({"..#", "S.#"});
    level.cubeItems.emplace_back(Vector2Int(0, 2), CubeType::Moved);
    level.cubeItems.emplace_back(Vector2Int(1, 2), static_cast<CubeType>(7));
    level.y = 3;
    SetLevels({level});
    PlayMgr& play = PlayMgr::Instance();
    play.Play(1);
    EXPECT_EQ(play.GameTarget, 4);
    EXPECT_EQ(play.GameProgress, 1);
    ASSERT_NE(play.playLogic, nullptr);
    EXPECT_EQ(play.playLogic->MapX, 3);
    EXPECT_EQ(play.playLogic->TrfVec, Vector2Int(0, 0));
}

// With a fixed seed the draw repeats; floor and block colours always come from one row.
TEST(PlayMgr, ThemeDrawIsSeededAndTakesBothColoursFromOneRow) {
    GameScene scene;
    SetLevels({Drawn({"S."})});
    PlayMgr& play = PlayMgr::Instance();
    auto draw = [&] {
        std::vector<int32_t> themes;
        for (int i = 0; i < 60; ++i) {
            play.Play(1);
            themes.push_back(play.Theme);
            EXPECT_EQ(play.GameThemeColor(), Parse(play.ColorStr[static_cast<size_t>(play.Theme)]));
            EXPECT_EQ(play.MobjThemeColor(), Parse(play.MObjColor[static_cast<size_t>(play.Theme)]));
            EXPECT_EQ(Material::Find("BlockMat")->GetColor("_Diffuse"), play.MobjThemeColor());
        }
        return themes;
    };
    Random::Seed(1234);
    const std::vector<int32_t> first = draw();
    Random::Seed(1234);
    EXPECT_EQ(draw(), first);
    EXPECT_EQ(std::set<int32_t>(first.begin(), first.end()), (std::set<int32_t>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(play.GameThemeColor().a, 1.0f);
}

// Whatever the swipes, the progress is the start tile plus the cells the rules painted,
// and it equals the painted tiles of the floor; it reaches the target when solved.
TEST(PlayMgr, ProgressFollowsTheRules) {
    GameScene scene;
    SetLevels({Drawn({"....#", ".#...", "...#.", "S...."})});
    scene.Step();
    PlayMgr& play = PlayMgr::Instance();
    play.Play(1);
    const FingerDir swipes[] = {FingerDir::Right, FingerDir::Up, FingerDir::Left, FingerDir::Down, FingerDir::Right,
                                FingerDir::Up,    FingerDir::Up, FingerDir::Left, FingerDir::Up,   FingerDir::Left,
                                FingerDir::Down,  FingerDir::Right, FingerDir::Down};
    for (FingerDir d : swipes) {
        play.Move(d);
        Settle(scene);
        EXPECT_EQ(play.GameProgress, 1 + Painted(*play.playLogic));
        EXPECT_EQ(scene.panel->PaintedCount(), play.GameProgress);
        EXPECT_EQ(play.playLogic->GameSuccess(), play.GameProgress == play.GameTarget);
    }
}

// Tiles the rules do not count (a cell of a type the game does not know, a grid cell the
// level does not list) are coloured by the sweep but never shown as progress: the count
// stays within the target, and reaches it exactly with the win.
TEST(PlayMgr, TheCountShownIsTheRulesCountNotTheTilesSwept) {
    GameScene scene;
    SetLevels({Drawn({".####", "S7. ."})});
    scene.Step();
    PlayMgr& play = PlayMgr::Instance();
    UIPlay screen;
    screen.RateText = GameObject::Create("RateText")->AddComponent<Text>();
    play.SetUiPlay(&screen);
    play.Play(1);
    ASSERT_EQ(play.GameTarget, 4);
    play.Move(FingerDir::Right);
    Settle(scene);
    EXPECT_EQ(scene.panel->PaintedCount(), 5) << "the sweep colours every tile it passes";
    EXPECT_EQ(play.GameProgress, 3);
    EXPECT_EQ(screen.RateText->text, "3/4") << "not 5/4 on a level that is not won";
    EXPECT_FALSE(play.BoardWon());
    play.Move(FingerDir::Left);
    Settle(scene);
    play.Move(FingerDir::Up);
    Settle(scene);
    EXPECT_EQ(screen.RateText->text, "4/4");
    EXPECT_TRUE(play.playLogic->GameSuccess());
    play.SetUiPlay(nullptr);
}

TEST(PlayMgr, RestartResetsProgressAndKeepsTargetAndTheme) {
    GameScene scene;
    SetLevels({Drawn({"...", "S.."})});
    scene.Step();
    PlayMgr& play = PlayMgr::Instance();
    play.Play(1);
    const Color floor = play.GameThemeColor(), blockColour = play.MobjThemeColor();
    play.Move(FingerDir::Right);
    Settle(scene);
    play.Move(FingerDir::Up);
    Settle(scene);
    ASSERT_EQ(play.GameProgress, 4);
    play.Restart();
    EXPECT_EQ(play.GameProgress, 1);
    EXPECT_EQ(play.GameTarget, 6);
    EXPECT_EQ(play.GameThemeColor(), floor);
    EXPECT_EQ(play.MobjThemeColor(), blockColour);
    EXPECT_EQ(play.playLogic->TrfVec, Vector2Int(0, 0));
    EXPECT_EQ(Painted(*play.playLogic), 0);
    play.Move(FingerDir::Right);
    Settle(scene);
    EXPECT_EQ(play.GameProgress, 3);  // counted again after the restart
}

// The success test runs when the block comes to rest: it advances the stored level
// (wrapping after the last) and hands over to the start screen. By then the sweep's last
// tile has landed, so the start screen sees the full progress.
TEST(PlayMgr, SuccessAdvancesTheStoredLevelAndShowsTheStartScreen) {
    GameScene scene;
    SetLevels({Drawn({"S."}), Drawn({".S"}), Drawn({"S.."})});
    scene.Step();
    PlayMgr& play = PlayMgr::Instance();
    PlayerPrefsManager& prefs = PlayerPrefsManager::Instance();
    int32_t progressSeen = -1;
    StubStart::onFocused = [&] { progressSeen = play.GameProgress; };

    struct Case {
        int32_t stored, level;
        FingerDir swipe;
        int32_t next;
    };
    for (const Case& c : {Case{1, 1, FingerDir::Right, 2}, Case{2, 2, FingerDir::Left, 3}, Case{3, 3, FingerDir::Right, 1}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        prefs.SetCurrentLevel(c.stored);
        play.Play(c.level);
        UIManager::HideUI(UITagType::UIStart);
        progressSeen = -1;
        play.Move(c.swipe);
        Settle(scene);
        EXPECT_EQ(prefs.CurrentLevel(), c.next);
        EXPECT_EQ(progressSeen, play.GameTarget);
        EXPECT_TRUE(UIManager::IsUIActiveByTag(UITagType::UIStart));
    }
    StubStart::onFocused = nullptr;
}

TEST(PlayMgr, SuccessTestOnAnUnsolvedBoardChangesNothing) {
    GameScene scene;
    SetLevels({Drawn({"S.", ".."})});
    scene.Step();
    PlayMgr& play = PlayMgr::Instance();
    PlayerPrefsManager::Instance().SetCurrentLevel(1);
    play.Play(1);
    UIManager::HideUI(UITagType::UIStart);
    play.Move(FingerDir::Right);
    Settle(scene);
    play.GameSuccess();
    EXPECT_EQ(PlayerPrefsManager::Instance().CurrentLevel(), 1);
    EXPECT_FALSE(UIManager::IsUIActiveByTag(UITagType::UIStart));
}

// The play screen hears every progress change as "count/target"; without it the values
// are kept and SetProgress shows them later.
TEST(PlayMgr, ProgressReachesThePlayScreen) {
    GameScene scene;
    SetLevels({Drawn({"S..."})});
    scene.Step();
    PlayMgr& play = PlayMgr::Instance();
    play.Play(1);
    play.Move(FingerDir::Right);
    Settle(scene);
    EXPECT_EQ(play.GameProgress, 4);

    UIPlay screen;
    GameObject* label = GameObject::Create("RateText");
    screen.RateText = label->AddComponent<Text>();
    play.SetUiPlay(&screen);
    EXPECT_EQ(play.uiPlay(), &screen);
    play.SetProgress();
    EXPECT_EQ(screen.RateText->text, "4/4");
    play.Restart();
    EXPECT_EQ(screen.RateText->text, "1/4");
    play.Play(1);
    EXPECT_EQ(screen.RateText->text, "1/4");
    play.Move(FingerDir::Right);
    EXPECT_EQ(screen.RateText->text, "4/4") << "the rules' count, as soon as they have the move";
    play.Undo();
    EXPECT_EQ(screen.RateText->text, "1/4");
    play.SetUiPlay(nullptr);
}

Level WithoutOrigin() {
    Level l = Drawn({"..", ".."});
    return l;
}

// A level that cannot be shown raises an error naming it and leaves the level in play,
// its board and its progress as they were.
TEST(PlayMgr, LevelThatCannotBeShownChangesNothing) {
    GameScene scene;
    Level narrow = Drawn({"S."});
    narrow.x = 0;
    Level flat = Drawn({"S."});
    flat.y = 0;
    Level huge = Drawn(std::vector<std::string>(100, std::string(101, '.')));
    huge.cubeItems[0].cubeType = CubeType::Origin;
    Level crowded = Drawn({"S."});
    for (int i = 0; i < 10000; ++i) crowded.cubeItems.emplace_back(Vector2Int(1, 0), CubeType::Obstacle);
    SetLevels({Drawn({"S..", "..."}), WithoutOrigin(), narrow, flat, huge, crowded});
    scene.Step();
    PlayMgr& play = PlayMgr::Instance();
    play.Play(1);
    play.Move(FingerDir::Right);
    Settle(scene);

    const PlayLogic* logic = play.playLogic.get();
    const int32_t progress = play.GameProgress, target = play.GameTarget, theme = play.Theme;
    const Vector3 block = scene.BlockPos();
    const int32_t painted = scene.panel->PaintedCount();
    const size_t tiles = scene.panel->Bottoms.size();
    for (int32_t id : {0, -4, 7, 2, 3, 4, 5, 6}) {
        SCOPED_TRACE(id);
        try {
            play.Play(id);
            ADD_FAILURE() << "level " << id << " was started";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find("level " + std::to_string(id)), std::string::npos) << e.what();
        }
        EXPECT_EQ(play.playLogic.get(), logic);
        EXPECT_EQ(play.GameProgress, progress);
        EXPECT_EQ(play.GameTarget, target);
        EXPECT_EQ(play.Theme, theme);
        EXPECT_EQ(scene.BlockPos(), block);
        EXPECT_EQ(scene.panel->XItems, 3);
        EXPECT_EQ(scene.panel->PaintedCount(), painted);
        EXPECT_EQ(scene.panel->Bottoms.size(), tiles);
    }
    // Play goes on.
    play.Move(FingerDir::Down);
    Settle(scene);
    EXPECT_EQ(play.GameProgress, progress + 1);
}

TEST(PlayMgr, ClampStoredLevel) {
    struct Case {
        int32_t stored, count, want;
    };
    for (const Case& c : {Case{1, 5, 1}, Case{5, 5, 5}, Case{3, 5, 3}, Case{0, 5, 1}, Case{6, 5, 1}, Case{-3, 5, 1},
                          Case{1, 0, 1}, Case{INT32_MIN, 5, 1}, Case{INT32_MAX, 5, 1}}) {
        EXPECT_EQ(PlayMgr::ClampStoredLevel(c.stored, c.count), c.want) << c.stored << " of " << c.count;
    }
}

// After the last level comes the first; a stored level the catalogue does not have was
// played as level 1, so level 2 follows it (and the largest stored value does not overflow).
TEST(PlayMgr, LevelAfter) {
    struct Case {
        int32_t stored, count, want;
    };
    for (const Case& c : {Case{1, 5, 2}, Case{4, 5, 5}, Case{5, 5, 1}, Case{1, 1, 1}, Case{0, 5, 2}, Case{6, 5, 2},
                          Case{INT32_MAX, 5, 2}, Case{INT32_MIN, 5, 2}, Case{1, 0, 1}}) {
        EXPECT_EQ(PlayMgr::LevelAfter(c.stored, c.count), c.want) << c.stored << " of " << c.count;
    }
}

// A stored level outside the catalogue is played as level 1, so success moves on to 2.
TEST(PlayMgr, SuccessAfterAStoredLevelOutsideTheCatalogue) {
    GameScene scene;
    SetLevels({Drawn({"S."}), Drawn({"S."})});
    scene.Step();
    PlayerPrefsManager::Instance().SetCurrentLevel(40);
    PlayMgr& play = PlayMgr::Instance();
    play.Play(PlayMgr::ClampStoredLevel(PlayerPrefsManager::Instance().CurrentLevel(), 2));
    play.Move(FingerDir::Right);
    Settle(scene);
    EXPECT_EQ(PlayerPrefsManager::Instance().CurrentLevel(), 2);
}

// The advance is the won level plus one and never lowers the stored level: a replay leaves
// the player where they are, two games that win the same level store its next once.
TEST(PlayMgr, AdvanceAfterWin) {
    struct Case {
        const char* what;
        int32_t won, stored, count, want;
    };
    const Case cases[] = {
        {"the level played is the stored one", 4, 4, 20, 5},
        {"a replay of level 4 with level 10 open", 4, 10, 20, 10},
        {"another game stored the same win's advance first", 4, 5, 20, 5},
        {"the stored level is behind the won one", 7, 3, 20, 8},
        {"after the last level, the first", 20, 20, 20, 1},
        {"a replay of the last level on a later round", 20, 5, 20, 5},
        {"a stored level beyond the catalogue", 1, 40, 20, 2},
        {"a stored level below the catalogue", 3, 0, 20, 4},
        {"the one level of a catalogue of one", 1, 1, 1, 1},
        {"the largest stored value", 2, INT32_MAX, 20, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlayMgr::AdvanceAfterWin(c.won, c.stored, c.count), c.want) << c.what;
    }
}

TEST(PlayMgr, AReplayedWinLeavesTheStoredLevelWhereItWas) {
    GameScene scene;
    SetLevels({Drawn({"S."}), Drawn({"S."}), Drawn({"S."}), Drawn({"S."})});
    scene.Step();
    PlayMgr& play = PlayMgr::Instance();
    PlayerPrefsManager& prefs = PlayerPrefsManager::Instance();
    prefs.SetCurrentLevel(3);
    play.Play(1);
    play.Move(FingerDir::Right);
    Settle(scene);
    EXPECT_EQ(prefs.CurrentLevel(), 3);
    EXPECT_NE(prefs.LevelStars(1), PlayerPrefsManager::kNotWon) << "the replay's win is still kept";
}

// A store that a kill stops at a commit: the first `commitsLeft` commits go through whole (a
// plain write is a commit of its own), nothing after them does, as if the process had died
// right after the last one.
class DyingStore : public PreferenceStore {
public:
    using Value = std::variant<int32_t, std::string>;
    int commitsLeft = 1 << 30;
    std::map<std::string, Value> committed;

    std::optional<int32_t> GetInt(const std::string& key) override { return Get<int32_t>(key); }
    std::optional<std::string> GetString(const std::string& key) override { return Get<std::string>(key); }
    bool SetInt(const std::string& key, int32_t value) override { return Set(key, value); }
    bool SetString(const std::string& key, const std::string& value) override { return Set(key, value); }
    bool BeginWrites() override {
        if (commitsLeft <= 0) return false;
        inTransaction_ = true;
        staged_.clear();
        return true;
    }
    bool EndWrites(bool commit) override {
        inTransaction_ = false;
        if (!commit || commitsLeft <= 0) return false;
        --commitsLeft;
        for (auto& [key, value] : staged_) committed[key] = value;
        return true;
    }

private:
    template <class T>
    std::optional<T> Get(const std::string& key) {
        const auto staged = staged_.find(key);
        const auto it = inTransaction_ && staged != staged_.end() ? staged : committed.find(key);
        if (it == committed.end() || it == staged_.end() || !std::holds_alternative<T>(it->second)) return std::nullopt;
        return std::get<T>(it->second);
    }
    bool Set(const std::string& key, Value value) {
        if (commitsLeft <= 0) return false;
        if (inTransaction_) {
            staged_[key] = std::move(value);
            return true;
        }
        --commitsLeft;
        committed[key] = std::move(value);
        return true;
    }
    bool inTransaction_ = false;
    std::map<std::string, Value> staged_;
};

// A kill at any commit of a win keeps its stars and its advance together, or neither.
TEST(PlayMgr, AWinIsOneCommitWhereverAKillStopsIt) {
    for (int commits = 0; commits <= 3; ++commits) {
        SCOPED_TRACE(std::to_string(commits) + " commit(s) before the kill");
        GameScene scene;
        auto owned = std::make_unique<DyingStore>();
        DyingStore& store = *owned;
        scene.engine->SetPreferenceStore(std::move(owned));
        SetLevels({Drawn({"S."}), Drawn({"S."})});
        scene.Step();
        PlayMgr& play = PlayMgr::Instance();
        play.Play(1);
        store.commitsLeft = commits;
        play.Move(FingerDir::Right);
        Settle(scene);
        const bool stars = store.committed.count("LevelStars") > 0;
        const bool advance = store.committed.count("CurrentLevel") > 0;
        EXPECT_EQ(stars, advance) << "stars " << stars << ", advance " << advance;
        EXPECT_EQ(stars, commits > 0);
    }
}

}  // namespace
}  // namespace tumblo::test
