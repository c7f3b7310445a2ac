#pragma once
// The play controller: starts a level with a colour theme, passes each swipe to the slide
// rules and the board, keeps the painted-tile count for the play screen, restarts, and
// advances the stored level when the block comes to rest on a solved board. It also keeps
// the level designer's recorded level lines.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/FingerDir.h"
#include "core/Level.h"
#include "core/MoveState.h"
#include "core/PlayLogic.h"
#include "platform/Math.h"
#include "platform/Tween.h"

namespace tumblo {

class UIPlay;

class PlayMgr {
public:
    static PlayMgr& Instance();

    static constexpr int32_t kMaxCells = kMaxLevelCells;  // the largest board a level may ask for

    // Starts level levelId (1-based). A level that cannot be shown (a number outside the
    // catalogue, no Origin cell, a width or height below 1, more than kMaxCells cells)
    // raises an error naming it before anything changes.
    void Play(int32_t levelId);
    // Plays levelId, or when it cannot be shown the next level after it that can (back to
    // 1 after the last), each refusal logged; returns the level played. Throws like Play
    // when no level of the catalogue can be shown.
    int32_t PlayShowable(int32_t levelId);
    // Starts the daily level of `day` ("YYYY-MM-DD"): not a catalogue level, so a win
    // stores its stars by that day and leaves the stored current level alone. Raises an
    // error like Play for a level that cannot be shown.
    void PlayDaily(const Level& level, const std::string& day);
    // A swipe. One that cannot move the block is a bump: the block leans against the wall,
    // the Bump sound plays, and it is not counted (nor can it be undone).
    void Move(FingerDir fDir);
    void Restart();
    // Takes back the last move that changed the board: the rules, the block, the painted
    // tiles and the progress as they were before it, with a short slide back. The swipe
    // count stays. False when there is nothing to take back (or the win is being shown).
    // Called at rest, as Move is.
    bool Undo();
    // The moves Undo can take back now.
    int32_t Moves() const { return static_cast<int32_t>(History.size()); }
    void SetProgress();
    // The block came to rest: on a solved board the win is recorded and held on the board
    // (kWinHold seconds of celebration) before the start screen shows the result.
    void GameSuccess();
    // The won board is on show, before the result.
    bool WinHeld() const { return winHold_.IsActive(); }
    // The board in play is won (the start screen's Play then goes on to the next level).
    bool BoardWon() const;
    // The level recorder: adds the board in play as a level line; writes all lines to a
    // new file under the data folder, Game/Editor/Data/D_H_M_S.txt of the moment, or
    // D_H_M_S_2.txt, _3, ... when that name is taken: a recording is never replaced.
    void AddLevel();
    void StoreGameLevel();
    static constexpr int kMaxRecordingSuffix = 1000;
    // Whether a file name is a recording's (D_H_M_S.txt or D_H_M_S_N.txt).
    static bool IsRecordingName(const std::string& name);

    // The stored current level made playable: 1 when it lies outside 1..count.
    static int32_t ClampStoredLevel(int32_t stored, int32_t count);
    // The level that follows the stored one (as ClampStoredLevel makes it playable), back to
    // 1 after the last: the designer's NextLevel.
    static int32_t LevelAfter(int32_t stored, int32_t count);
    // The stored current level after a win of level `won`: the level after it, but never
    // below the stored level, so that a replay (or another game on the same store that won
    // the same level) never moves the player back nor skips a level. After the last level
    // it is 1 again (unless the stored level is an earlier one: a replay of the last level),
    // and a stored level outside the catalogue gives way to the won one's next.
    static int32_t AdvanceAfterWin(int32_t won, int32_t stored, int32_t count);
    // Throws std::runtime_error naming levelId (0: the daily level) when the board cannot
    // show the level.
    static void CheckShowable(const Level& level, int32_t levelId);
    // Whether catalogue level levelId exists and can be shown.
    static bool Showable(int32_t levelId);

    int32_t GameCurProgress() const { return GameProgress; }
    void SetGameCurProgress(int32_t value);
    Color GameThemeColor() const { return GameColor; }
    Color MobjThemeColor() const { return MobjColor; }
    MoveState MState() const;
    UIPlay* uiPlay() const { return uiPlay_; }
    void SetUiPlay(UIPlay* screen) { uiPlay_ = screen; }

    // Floor paint and block colour of each theme; a level start draws one row.
    const std::array<std::string, 7> ColorStr{"#6EAADC", "#63E4D5", "#EFB1EF", "#00FFA0",
                                              "#00BEFF", "#C293FE", "#FFD439"};
    const std::array<std::string, 7> MObjColor{"#008BFF", "#008BFF", "#CC00FF", "#00D41E",
                                               "#008BFF", "#CC00FF", "#FA8600"};

    std::unique_ptr<PlayLogic> playLogic;
    int32_t GameProgress = 0;
    int32_t GameTarget = 0;
    Color GameColor;
    Color MobjColor;
    std::string GameLevelDatas;
    int32_t Theme = 0;  // the theme row drawn by the last level start
    // Counts level starts, so that whatever was meant for one level (queued swipes) can
    // tell that another has started; an address of the rules could be reused.
    int64_t LevelStarts = 0;
    // The number of the level in play, 0 before the first start. It is the stored current
    // level unless that one could not be played and level 1 was played instead.
    int32_t LevelInPlay = 0;
    // The level on the board, for its label and its hints: the one in play, or the stored
    // one before any has started (the start screen plays level 1 instead of a stored level
    // it cannot show, and leaves the stored value alone).
    int32_t LevelOnBoard() const;

    // The level on the board (a copy: the daily level is in no catalogue).
    Level LevelPlayed;
    bool DailyInPlay = false;
    std::string DailyDay;  // the day of the daily level in play
    // Moves that changed the board since the level started or restarted (not a blocked
    // swipe; an undo does not lower it).
    int32_t Swipes = 0;
    // Counts the wins of the run, so that the start screen celebrates each one once.
    int64_t Wins = 0;
    static constexpr float kWinHold = 0.8f;   // seconds the won board shows before the result
    static constexpr int kBumpVibrate = 20;   // milliseconds of vibration
    static constexpr int kWinVibrate = 60;

    // The board before a move, for Undo.
    struct BoardState {
        Vector2Int block;
        std::vector<CubeItem> map;
        std::vector<int32_t> tiles;  // the floor's paint, in pool order
    };
    std::vector<BoardState> History;
    // Changes with every level start, swipe and restart: names the board as it stands, so
    // that an answer found for one board is never shown on another.
    int64_t BoardRevision = 0;

    // The shortest solution length of the level in play, once known.
    std::optional<int32_t> Par() const;

    // The last win, for the celebration.
    struct WinRecord {
        bool daily = false;
        int32_t level = 0;   // the catalogue level won (daily: 0)
        int32_t swipes = 0;
        int32_t stars = 0;   // 0..3
        bool rated = false;  // the level had a par to rate the win against
    };
    std::optional<WinRecord> LastWin;

private:
    PlayMgr() = default;
    static inline PlayMgr* instance_ = nullptr;
    // What every start does once the level is known to be showable.
    void StartLevel(const Level& level);
    // Rates the win against the par (none: unrated) and keeps the best stars.
    void RecordWin(const std::optional<int32_t>& par);
    // The held win is over: the start screen shows the result.
    void ShowResult();
    // A swipe that did not move the block, felt.
    void Bumped(FingerDir fDir);
    // Shows the rules' count of painted target cells as the progress.
    void ShowRulesProgress();
    Tween winHold_;

    UIPlay* uiPlay_ = nullptr;
};

}  // namespace tumblo
