#include "core/PlayMgr.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/PlayerPrefsManager.h"
#include "board/_3DMgr.h"
#include "core/GameLevelMgr.h"
#include "core/Level.h"
#include "hint/LevelPar.h"
#include "hint/StarRating.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "screens/UIPlay.h"
#include "services/MusicManager.h"
#include "ui/UIManager.h"
#include "ui/UITagType.h"
#include "platform/Singleton.h"

namespace tumblo {
namespace {

_3DMgr& Board() {
    _3DMgr* board = _3DMgr::Instacne();
    if (!board) throw std::runtime_error("PlayMgr: the game scene has no board director");
    return *board;
}

Color ParseColor(const std::string& text) {
    Color color;
    ColorUtility::TryParseHtmlString(text, color);  // the theme table holds valid colours only
    return color;
}

}  // namespace

PlayMgr& PlayMgr::Instance() {
    return PlainInstance(instance_, [] { return new PlayMgr(); });
}

int32_t PlayMgr::LevelOnBoard() const {
    return LevelInPlay > 0 ? LevelInPlay : PlayerPrefsManager::Instance().CurrentLevel();
}

int32_t PlayMgr::ClampStoredLevel(int32_t stored, int32_t count) {
    return stored >= 1 && stored <= count ? stored : 1;
}

int32_t PlayMgr::LevelAfter(int32_t stored, int32_t count) {
    // A stored level outside the catalogue was played as level 1; the next one follows it.
    const int32_t next = ClampStoredLevel(stored, count) + 1;
    return next > count ? 1 : next;
}

int32_t PlayMgr::AdvanceAfterWin(int32_t won, int32_t stored, int32_t count) {
    const bool storedInCatalogue = stored >= 1 && stored <= count;
    if (won < 1 || won > count) return storedInCatalogue ? stored : 1;
    if (won == count) {
        // The wrap: from the last level back to the first. A replay of the last level while
        // the player is further on (on a later round) leaves them where they are.
        return storedInCatalogue && stored < count ? stored : 1;
    }
    return storedInCatalogue ? std::max(stored, won + 1) : won + 1;
}

bool PlayMgr::Showable(int32_t levelId) {
    try {
        CheckShowable(GameLevelMgr::Instance().GetLevelById(levelId), levelId);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void PlayMgr::CheckShowable(const Level& level, int32_t levelId) {
    const std::string name = levelId > 0 ? "level " + std::to_string(levelId) : std::string("the daily level");
    if (level.x < 1 || level.y < 1) {
        throw std::runtime_error(name + " cannot be shown: its board is " + std::to_string(level.x) + " by " +
                                 std::to_string(level.y) + " cells");
    }
    const int64_t cells = int64_t{level.x} * level.y;
    if (cells > kMaxCells || static_cast<int64_t>(level.cubeItems.size()) > kMaxCells) {
        throw std::runtime_error(name + " cannot be shown: more than " + std::to_string(kMaxCells) + " cells");
    }
    for (const CubeItem& c : level.cubeItems) {
        if (c.cubeType == CubeType::Origin) return;
    }
    throw std::runtime_error(name + " cannot be shown: it has no Origin cell");
}

void PlayMgr::Play(int32_t levelId) {
    // Everything that can fail is checked first, so that a bad level leaves the level in
    // play, its board and its progress as they were.
    const Level& level = GameLevelMgr::Instance().GetLevelById(levelId);
    CheckShowable(level, levelId);
    Board();
    DailyInPlay = false;
    DailyDay.clear();
    LevelInPlay = levelId;
    StartLevel(level);
}

int32_t PlayMgr::PlayShowable(int32_t levelId) {
    std::string refused;  // the first refusal, logged with the level played in its place
    int32_t level = levelId;
    for (int32_t tried = 1;; ++tried) {
        try {
            Play(level);
            if (!refused.empty()) Log::Error(refused + "; level " + std::to_string(level) + " is played instead");
            return level;
        } catch (const std::exception& e) {
            if (refused.empty()) refused = e.what();
            // Counted only now: the count parses the whole catalogue, which a start that
            // plays its level at once need not wait for.
            const int32_t count = GameLevelMgr::Instance().levelCout();
            if (tried >= count) throw;
            level = level >= 1 && level < count ? level + 1 : 1;
        }
    }
}

void PlayMgr::PlayDaily(const Level& level, const std::string& day) {
    CheckShowable(level, 0);
    Board();
    DailyInPlay = true;
    DailyDay = day;
    StartLevel(level);
}

void PlayMgr::StartLevel(const Level& level) {
    _3DMgr& board = Board();
    const int32_t count = static_cast<int32_t>(ColorStr.size());
    Theme = Random::Range(0, count);
    GameColor = ParseColor(ColorStr[static_cast<size_t>(Theme)]);
    MobjColor = ParseColor(MObjColor[static_cast<size_t>(Theme)]);

    LevelPlayed = level;
    playLogic = std::make_unique<PlayLogic>();
    ++LevelStarts;
    ++BoardRevision;
    Swipes = 0;
    History.clear();
    // A level started while a win was held (the designer's NextLevel) replaces its result.
    winHold_.Kill();
    board.LoadScene(LevelPlayed);
    playLogic->SetMoveTrf(board.moveTrf());
    playLogic->SetMapState(LevelPlayed.cubeItems, LevelPlayed.x, LevelPlayed.y);

    int32_t target = 0;
    for (const CubeItem& c : LevelPlayed.cubeItems) {
        if (c.cubeType == CubeType::None || c.cubeType == CubeType::Origin) ++target;
    }
    GameTarget = target;
    ShowRulesProgress();
    // Last: a level the solver cannot take is still played, only without a par.
    LevelPar::Instance().Begin(LevelPlayed);
}

std::optional<int32_t> PlayMgr::Par() const { return LevelPar::Instance().Par(); }

void PlayMgr::Move(FingerDir fDir) {
    if (!playLogic || WinHeld()) return;
    _3DMgr& board = Board();
    BoardState before{playLogic->TrfVec, playLogic->MapState, board.TileStates()};
    const Vector2Int d = playLogic->Move(fDir);
    const bool moved = d.x != 0 || d.y != 0;
    if (moved) {
        ++Swipes;
        ++BoardRevision;
        History.push_back(std::move(before));
    }
    board.Move(d);
    board.SetBGColor(fDir, playLogic->MoveOriPos(), playLogic->MoveTarPos());
    if (moved) ShowRulesProgress();
    if (!moved) Bumped(fDir);
}

void PlayMgr::Bumped(FingerDir fDir) {
    Board().Bump(fDir);
    MusicManager& music = MusicManager::Instance();
    music.Vibrate(kBumpVibrate);
    music.PlayShotMusic("Bump", 1.0f);
}

bool PlayMgr::Undo() {
    if (!playLogic || History.empty() || WinHeld()) return false;
    BoardState was = std::move(History.back());
    History.pop_back();
    playLogic->TrfVec = was.block;
    playLogic->MapState = std::move(was.map);
    ++BoardRevision;
    Board().UndoTo(was.block, was.tiles);
    ShowRulesProgress();
    return true;
}

bool PlayMgr::BoardWon() const { return playLogic && playLogic->GameSuccess(); }

void PlayMgr::Restart() {
    if (!playLogic || WinHeld()) return;
    Board().Reset();
    playLogic->Reset();
    Swipes = 0;
    History.clear();
    ++BoardRevision;
    ShowRulesProgress();
}

void PlayMgr::SetProgress() {
    if (uiPlay_) uiPlay_->SetRate(GameProgress, GameTarget);
}

// The progress is the rules' count, one truth with the target and the win: the cells of the
// target that are painted. The floor's sweep only colours, and a tile the rules do not count
// (a cell of a type the game does not know, a grid cell the level does not list) never
// shows as progress.
void PlayMgr::ShowRulesProgress() { SetGameCurProgress(GameTarget - playLogic->CellsToPaint()); }

void PlayMgr::SetGameCurProgress(int32_t value) {
    GameProgress = value;
    if (uiPlay_) uiPlay_->SetRate(value, GameTarget);
}

MoveState PlayMgr::MState() const {
    _3DMgr* board = _3DMgr::Instacne();
    return board ? board->CubeState() : MoveState::Stoped;
}

void PlayMgr::GameSuccess() {
    if (!playLogic || !playLogic->GameSuccess() || WinHeld()) return;
    {
        // Practically always known by now; a search still running is finished here, before
        // the store is held.
        const std::optional<int32_t> par = LevelPar::Instance().Finish();
        // Everything a win changes is one commit, stored at once: a kill never keeps the
        // stars without the advance, and a game closed while the win is on show keeps it.
        // The stored level is read inside it, so another game's win in between is built
        // on, not overwritten.
        PlayerPrefs::Batch win;
        RecordWin(par);
        if (!DailyInPlay) {
            PlayerPrefsManager& prefs = PlayerPrefsManager::Instance();
            int32_t stored = prefs.CurrentLevel();
            // A stored level that cannot be shown had the won one play in its place: the
            // win moves on from the won one, as from a stored level the catalogue lacks.
            if (stored != LevelInPlay && !Showable(stored)) stored = 0;
            prefs.SetCurrentLevel(AdvanceAfterWin(LevelInPlay, stored, GameLevelMgr::Instance().levelCout()));
        }
    }
    ++Wins;
    History.clear();
    winHold_ = Tweens::DelayedCall(kWinHold, [this] { ShowResult(); });
    Board().Celebrate(playLogic->TrfVec);
    MusicManager& music = MusicManager::Instance();
    music.Vibrate(kWinVibrate);
    music.PlayShotMusic("SuccessMusic", 1.0f);
}

void PlayMgr::ShowResult() {
    UIManager::HideUI(UITagType::UIPlay);
    // Whatever was opened over the board (the settings popup, tapped during the winning
    // slide) closes with it: left on the stack, it would lie under the next play screen's
    // swipe area, where nothing could close it.
    const std::vector<std::string> over = UIManager::UIStack;
    for (const std::string& tag : over) {
        if (tag != UITagType::UIStart) UIManager::HideUI(tag);
    }
    UIManager::ShowUI(UITagType::UIStart);
}

void PlayMgr::RecordWin(const std::optional<int32_t>& par) {
    WinRecord win;
    win.daily = DailyInPlay;
    win.level = DailyInPlay ? 0 : LevelInPlay;
    win.swipes = Swipes;
    win.rated = par.has_value();
    win.stars = StarsFor(Swipes, par);
    PlayerPrefsManager& prefs = PlayerPrefsManager::Instance();
    if (win.daily) {
        prefs.SetDailyStars(DailyDay, win.stars);
    } else if (win.level >= 1) {
        prefs.SetLevelStars(win.level, win.stars);
    }
    LastWin = win;
}

void PlayMgr::AddLevel() {
    if (!playLogic) return;
    GameLevelDatas += playLogic->LevelToString();
}

void PlayMgr::StoreGameLevel() {
    // One reading of the clock, so the four fields of the name belong to one moment.
    const LocalDateTime now = Clock::Now();
    const std::string folder = FileSystem::DataPath() + "/Game/Editor/Data";
    const std::string base = std::to_string(now.day) + "_" + std::to_string(now.hour) + "_" +
                             std::to_string(now.minute) + "_" + std::to_string(now.second);
    std::string path = folder + "/" + base + ".txt";
    try {
        if (!FileSystem::Exists(folder)) FileSystem::CreateDirectory(folder);
        const int removed = FileSystem::RemoveStrayTemporaries(folder, IsRecordingName);
        if (removed > 0) {
            Log::Info("PlayMgr: removed " + std::to_string(removed) + " temporary file(s) that interrupted stores left in " +
                      folder);
        }
        // The name is the moment's; a recording already under it (the same second of
        // another month, or of this one) is never replaced: the new one takes a suffix.
        for (int n = 2; !FileSystem::CreateText(path, GameLevelDatas); ++n) {
            if (n > kMaxRecordingSuffix) {
                Log::Error("PlayMgr: recorded levels not stored: " + folder + "/" + base + ".txt and its " +
                           std::to_string(kMaxRecordingSuffix - 1) + " suffixed names are all taken");
                return;
            }
            path = folder + "/" + base + "_" + std::to_string(n) + ".txt";
        }
    } catch (const std::exception& e) {
        Log::Error("PlayMgr: recorded levels not stored to " + path + ": " + e.what());
    }
}

bool PlayMgr::IsRecordingName(const std::string& name) {
    // D_H_M_S.txt or D_H_M_S_N.txt: four or five numbers joined by "_".
    if (name.size() < 4 || name.compare(name.size() - 4, 4, ".txt") != 0) return false;
    int numbers = 0;
    bool digit = false;
    for (size_t i = 0; i + 4 < name.size(); ++i) {
        const char c = name[i];
        if (c >= '0' && c <= '9') {
            if (!digit) ++numbers;
            digit = true;
        } else if (c == '_' && digit) {
            digit = false;
        } else {
            return false;
        }
    }
    return digit && (numbers == 4 || numbers == 5);
}

}  // namespace tumblo
