// The daily level end to end: the device's date decides it, whatever --seed says; it is in
// play at once; a win stores its stars by the date and leaves the catalogue's place alone.
#include <gtest/gtest.h>

#include <string>

#include "GameProcess.h"
#include "solver/DailyLevel.h"
#include "solver/Moves.h"
#include "solver/SlideSearch.h"

namespace tumblo::test {
namespace {

using nlohmann::json;

// Two consecutive dates at the same time of day, so that the date is the only difference between
// them.
const char* const kMonday = "2026-05-04T10:00:00";
const char* const kTuesday = "2026-05-05T10:00:00";

// Starts a run on an empty data folder, dumps the state before and after the tap on Daily, checks
// what must hold on any date and returns the second dump. With a wrong number of dumps it returns
// a null json, which callers must test for before reading fields.
json DailyDump(const std::string& now, const std::string& seed) {
    const GameRun run = RunGame("wait 0.5\ndump\ntap Daily\ndump\n", FreshFolder("data"), {"--now", now, "--seed", seed});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.dumps.size(), 2u);
    if (run.dumps.size() != 2u) return json();
    const json& before = run.dumps[0];
    const json& after = run.dumps[1];
    EXPECT_EQ(after["screens"], json::array({"UIPlay"}));
    EXPECT_TRUE(after["daily"]);
    EXPECT_LE(after["time"].get<double>() - before["time"].get<double>(), 0.5) << "in play within 0.5 s of the tap";
    EXPECT_EQ(after["level_text"], "DAILY LEVEL");
    // The catalogue's level number stays as it was while the hash changes: the daily board is in
    // play without taking a catalogue place.
    EXPECT_EQ(after["level"], before["level"]);
    EXPECT_NE(after["level_hash"], before["level_hash"]);
    return after;
}

TEST(DailyLevel, TheSameLevelForEveryRunOnOneDateAnotherTheNextDay) {
    const json monday = DailyDump(kMonday, "1");
    const json again = DailyDump(kMonday, "987654321");
    const json tuesday = DailyDump(kTuesday, "1");
    // A failed DailyDump has returned null, so stop here rather than compare missing fields.
    ASSERT_TRUE(monday.is_object() && again.is_object() && tuesday.is_object());
    EXPECT_EQ(monday["level_hash"], again["level_hash"]);
    EXPECT_EQ(monday["target"], again["target"]);
    EXPECT_EQ(monday["block"], again["block"]);
    EXPECT_EQ(monday["par"], again["par"]);
    EXPECT_NE(monday["level_hash"], tuesday["level_hash"]);

    // It is the level the game's own generator makes for that date, and its par is the solver's.
    const DailyLevel made = MakeDailyLevel(2026, 5, 4);
    const SolveResult best = SolveLevel(made.level);
    ASSERT_EQ(best.status, SolveStatus::Solved);
    EXPECT_EQ(monday["par"], best.moves.size());
}

TEST(DailyLevel, AWinStoresItsStarsByTheDateAndKeepsTheCurrentLevel) {
    // All three runs share this folder, so the later ones see the stars the first one stored.
    const std::string data = FreshFolder("data");
    const SolveResult best = SolveLevel(MakeDailyLevel(2026, 5, 4).level);
    ASSERT_EQ(best.status, SolveStatus::Solved);
    std::string script = "tap Daily\n";
    // The wait after each swipe lets the slide finish before the next one, and after the last
    // swipe leaves time for the win to reach the start screen.
    for (FingerDir d : best.moves) script += std::string("swipe ") + DirName(d) + "\nwait 1\n";
    script += "dump\ntap Play\ndump\n";
    const GameRun win = RunGame(script, data, {"--now", kMonday});
    ASSERT_EQ(win.exitCode, 0) << win.err;
    ASSERT_EQ(win.dumps.size(), 2u);
    const json& won = win.dumps[0];
    EXPECT_EQ(won["screens"], json::array({"UIStart"}));
    EXPECT_EQ(won["level"], 1);
    EXPECT_EQ(won["prefs"]["CurrentLevel"], 1);
    // The script plays the solver's own solution, so the swipe count equals par and earns the full
    // three stars.
    EXPECT_EQ(won["stars"], 3);
    EXPECT_EQ(won["stars_total"], 0);  // catalogue levels only
    EXPECT_EQ(won["win_text"], "DAILY LEVEL \u00b7 " + std::to_string(best.moves.size()) + " SWIPES\n\u2605\u2605\u2605");
    // Play goes back to the catalogue's level.
    EXPECT_FALSE(win.dumps[1]["daily"]);
    EXPECT_EQ(win.dumps[1]["level_text"], "LEVEL 1");

    // A new process on the same date must read the stars back from the data folder.
    const GameRun sameDay = RunGame("tap Daily\ndump\n", data, {"--now", kMonday});
    ASSERT_EQ(sameDay.exitCode, 0) << sameDay.err;
    EXPECT_EQ(sameDay.dumps.at(0)["stars"], 3);
    const GameRun nextDay = RunGame("tap Daily\ndump\n", data, {"--now", kTuesday});
    ASSERT_EQ(nextDay.exitCode, 0) << nextDay.err;
    // The same folder on the next date shows no stars, as Monday's result belongs to Monday's
    // level.
    EXPECT_EQ(nextDay.dumps.at(0)["stars"], 0);
    EXPECT_EQ(nextDay.dumps.at(0)["errors"], 0);
}

}  // namespace
}  // namespace tumblo::test
