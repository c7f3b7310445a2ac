// The play feel through the program, as QA scripts drive it: the keys, Undo, a free bump,
// the dead end's notice, and the layout that keeps every button and label off the board
// on every screen shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "GameProcess.h"
#include "board/_3DMgr.h"
#include "support/Boards.h"

namespace tumblo::test {
namespace {

using nlohmann::json;

// Level 4 of the shipped set: a first swipe up leaves (1, 0)..(2, 1) out of reach.
// A 10 x 3 ring around a wall: right, up, left, down wins it.
std::string Ring() { return DrawnLine({"..........", ".########.", "S........."}); }

const char* const kLevelFour = "3\t4\t0-0-0_1-0-0_2-0-0_0-1-2_1-1-0_2-1-0_0-2-0_1-2-1_2-2-0_0-3-0_1-3-0_2-3-0\n";

TEST(PlayFeel, UndoTakesBackMovesThatChangedTheBoardAndTheCountStays) {
    const std::string data = FreshFolder("data");
    const std::string levels = WriteFile(data + "/levels.txt", Ring());
    const GameRun run = RunGame(
        "tap Play\nswipe right\nwait 0.5\nswipe up\nwait 0.5\ndump\n"
        "swipe up\nwait 0.3\ndump\n"                       // against the wall: free, not undoable
        "key Z\nwait 0.3\ndump\n"                          // back to the end of the first move
        "key Backspace\nwait 0.3\ndump\n"                  // back to the start
        "key Ctrl+Z\nwait 0.3\ndump\n"                     // nothing left to take back
        "swipe right\nwait 0.5\ntap Undo\nwait 0.3\ndump\n",
        data, {"--levels", levels});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.dumps.size(), 6u);
    const json& two = run.dumps[0];
    EXPECT_EQ(two["block"], json::array({9, 2}));
    EXPECT_EQ(two["moves"], 2);
    EXPECT_EQ(two["swipes"], 2);
    EXPECT_EQ(two["swipes_text"], "SWIPES 2 / PAR 4  \u2605\u2605\u2605");

    const json& bumped = run.dumps[1];
    EXPECT_EQ(bumped["block"], two["block"]);
    EXPECT_EQ(bumped["swipes"], 2);
    EXPECT_EQ(bumped["moves"], 2);
    EXPECT_EQ(bumped["sounds"], json::array({"Bump"}));

    const json& one = run.dumps[2];
    EXPECT_EQ(one["block"], json::array({9, 0}));
    EXPECT_EQ(one["progress"], 10);
    EXPECT_EQ(one["painted"], 10);
    EXPECT_EQ(one["moves"], 1);
    EXPECT_EQ(one["swipes"], 2);  // an undo saves a restart, not a star
    EXPECT_EQ(one["state"], "Stoped");

    const json& start = run.dumps[3];
    EXPECT_EQ(start["block"], json::array({0, 0}));
    EXPECT_EQ(start["progress"], 1);
    EXPECT_EQ(start["moves"], 0);
    EXPECT_EQ(run.dumps[4]["block"], json::array({0, 0}));
    EXPECT_EQ(run.dumps[4]["moves"], 0);
    // The button does the same.
    EXPECT_EQ(run.dumps[5]["block"], json::array({0, 0}));
    EXPECT_EQ(run.dumps[5]["swipes"], 3);
    EXPECT_EQ(run.dumps[5]["errors"], 0);
}

TEST(PlayFeel, ADeadEndSaysSoUntilUndoTakesItBack) {
    const std::string data = FreshFolder("data");
    const std::string levels = WriteFile(data + "/levels.txt", DrawnLine({"S."}) + kLevelFour);
    const GameRun run = RunGame(
        "tap Play\nswipe right\nwait 1.2\ntap Play\nwait 0.5\ndump\n"
        "swipe up\nwait 0.5\ndump\n"
        "key Z\nwait 0.5\ndump\n",
        data, {"--levels", levels});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.dumps.size(), 3u);
    EXPECT_EQ(run.dumps[0]["level"], 2);
    EXPECT_EQ(run.dumps[0]["dead_end"], false);
    EXPECT_FALSE(run.dumps[0]["layout"].contains("DeadEnd"));
    EXPECT_EQ(run.dumps[1]["dead_end"], true);
    EXPECT_TRUE(run.dumps[1]["layout"].contains("DeadEnd"));
    EXPECT_EQ(run.dumps[1]["hint"], nullptr);  // the notice is no hint: no video needed
    EXPECT_EQ(run.dumps[2]["dead_end"], false);
    EXPECT_FALSE(run.dumps[2]["layout"].contains("DeadEnd"));
}

TEST(PlayFeel, EscapeAndBackCloseTheListAndTheAdvertThenGoHome) {
    const std::string data = FreshFolder("data");
    const GameRun run = RunGame(
        "key Escape\ndump\n"                       // the start screen: nothing
        "tap Levels\nwait 0.5\nkey Back\ndump\n"   // closes the list
        "tap Play\ntap Hint\nwait 0.5\nkey Escape\ndump\n"  // closes the video, no reward
        "key Escape\ndump\n"                       // Home
        "tap Play\ndump\n",                        // and on with the same level
        data);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.dumps.size(), 5u);
    EXPECT_EQ(run.dumps[0]["screens"], json::array({"UIStart"}));
    EXPECT_EQ(run.dumps[1]["screens"], json::array({"UIStart"}));
    EXPECT_EQ(run.dumps[2]["screens"], json::array({"UIPlay"}));
    EXPECT_EQ(run.dumps[2]["ads"]["rewarded_shown"], 1);
    EXPECT_FALSE(run.dumps[2]["layout"].contains("AdClose"));
    EXPECT_EQ(run.dumps[2]["prefs"]["Rewarded"], 0);
    EXPECT_EQ(run.dumps[3]["screens"], json::array({"UIStart"}));
    EXPECT_EQ(run.dumps[3]["play_text"], "TAP TO PLAY");
    EXPECT_EQ(run.dumps[4]["screens"], json::array({"UIPlay"}));
    EXPECT_EQ(run.dumps[4]["level_hash"], run.dumps[0]["level_hash"]);
    EXPECT_EQ(run.dumps[4]["errors"], 0);
}

// The swipe queue's pace through the program: a 9-cell slide, begun within the three frames
// of its `swipe`, rests 0.36 s later (0.04 s a cell, easing and all), and the swipe queued
// during it is played on the very next frame.
TEST(PlayFeel, AQueuedSwipeIsPlayedTheFrameAfterTheSlideRests) {
    const std::string data = FreshFolder("data");
    const std::string levels = WriteFile(data + "/levels.txt", CorridorLevel());
    std::string script = "tap Play\ndump\nswipe right\nswipe up\n";
    for (int i = 0; i < 25; ++i) script += "frames 1\ndump\n";
    const GameRun run = RunGame(script, data, {"--levels", levels});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const double before = run.dumps.at(0)["time"];
    double rested = -1.0, next = -1.0;
    for (const json& d : run.dumps) {
        if (rested < 0.0 && d["state"] == "Stoped" && d["block"] == json::array({9, 0})) rested = d["time"];
        if (next < 0.0 && d["block"] == json::array({9, 1})) {
            next = d["time"];
            EXPECT_EQ(d["state"], "Moving");
        }
    }
    ASSERT_GE(rested, 0.0);
    EXPECT_GE(rested, before + 0.02 + 0.36 - 1e-6);
    EXPECT_LE(rested, before + 0.06 + 0.36 + 1e-6);
    EXPECT_NEAR(next - rested, 0.02, 1e-6);
}

// A board of w x h won by one swipe right along its bottom row; the rest is wall, which
// rises above the floor as the frame's outline allows for.
std::string OneSwipeBoard(int w, int h) {
    std::vector<std::string> rows(static_cast<size_t>(h), std::string(static_cast<size_t>(w), '#'));
    rows.back() = "S" + std::string(static_cast<size_t>(w - 1), '.');
    return DrawnLine(rows);
}

bool Overlap(const json& a, const json& b) {
    const double ax = a[0], ay = a[1], aw = a[2], ah = a[3];
    const double bx = b[0], by = b[1], bw = b[2], bh = b[3];
    return ax < bx + bw && bx < ax + aw && ay < by + bh && by < ay + ah;
}

// The space between the screens' bands (the scene's margins, canvas units of the 1080-wide
// reference) in window pixels, origin top left: [x, y, w, h] inside the game's 9:16-at-most
// screen, which a wider window letterboxes.
std::array<double, 4> PlayArea(int windowW, int windowH) {
    std::ifstream in(std::string(TUMBLO_TEST_DIR) + "/../assets/Scenes/Game.json");
    const json scene = json::parse(in);
    json margins;
    for (const json& child : scene["root"]["children"]) {
        if (child["name"] != "Board") continue;
        for (const json& c : child["components"]) {
            if (c["type"] == "_3DMgr") margins = c;
        }
    }
    const int gameW = int64_t{windowW} * 16 <= int64_t{windowH} * 9 ? windowW : static_cast<int>(std::lround(windowH * 9.0 / 16.0));
    const double unit = gameW / 1080.0, x = (windowW - gameW) / 2;
    const double side = margins["MarginSide"].get<double>() * unit, top = margins["MarginTop"].get<double>() * unit;
    const double bottom = margins["MarginBottom"].get<double>() * unit;
    return {x + side, top, gameW - 2.0 * side, windowH - top - bottom};
}

// No button or label over the board, and the board at its share of the space between the
// bands: it fills that share across or down, whichever it meets first.
void ExpectClearOfTheBoard(const json& dump, const std::string& what, const std::array<double, 4>& area) {
    const json& layout = dump["layout"];
    ASSERT_TRUE(layout.contains("board") && layout["board"].is_array()) << what << ": " << layout.dump();
    const json& board = layout["board"];
    EXPECT_GT(board[2].get<double>(), 0.0) << what;
    for (const auto& [name, box] : layout.items()) {
        if (name == "board") continue;
        EXPECT_FALSE(Overlap(box, board)) << what << ": " << name << " " << box.dump() << " lies over the board "
                                          << board.dump();
    }
    const double bx = board[0], by = board[1], bw = board[2], bh = board[3];
    EXPECT_GE(bx, area[0] - 1.0) << what;
    EXPECT_GE(by, area[1] - 1.0) << what;
    EXPECT_LE(bx + bw, area[0] + area[2] + 1.0) << what;
    EXPECT_LE(by + bh, area[1] + area[3] + 1.0) << what;
    EXPECT_NEAR(std::max(bw / area[2], bh / area[3]), _3DMgr::kBoardShare, 0.01) << what << ": " << board.dump();
}

struct Shape {
    const char* name;
    const char* screen;
};

class NeverOverTheBoard : public ::testing::TestWithParam<Shape> {};

// On phones of 9:16 and 9:19.5, and in windows letterboxed to 9:16 (3:4, landscape), no
// button and no label lies over a 2x3, a 3x4, a 10x11 or a 16x16 board, and each fills the
// same share of the space between the bands: not on the start screen, not in play (the
// tutorial's line included), not in a dead end, not with the result after a win.
TEST_P(NeverOverTheBoard, OnEveryScreen) {
    const std::string data = FreshFolder("data");
    const std::string levels = WriteFile(data + "/levels.txt", OneSwipeBoard(2, 3) + OneSwipeBoard(10, 11) +
                                                                   OneSwipeBoard(16, 16) + kLevelFour);
    const std::string script =
        "tap Play\nwait 0.5\ndump\nswipe right\nwait 1.2\ndump\n"  // a 2x3 board: the tutorial, the result
        "tap Play\nwait 0.5\ndump\nswipe right\nwait 1.5\ndump\n"    // 10x11: play, result
        "tap Play\ntap AdClose\nwait 0.5\ndump\n"                   // 16x16 in play (the second Next's advert closed)
        "tap Home\nwait 0.5\ndump\n"                                // 16x16 on the start screen
        "tap Play\nswipe right\nwait 1.5\ndump\n"                   // 16x16 result
        "tap Play\nwait 0.5\ndump\nswipe up\nwait 0.5\ndump\n";     // level 4: play, a dead end
    const GameRun run = RunGame(script, data, {"--levels", levels, "--screen", GetParam().screen});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.dumps.size(), 9u);
    const char* what[] = {"2x3 with the tutorial", "2x3 result",   "10x11 in play", "10x11 result", "16x16 in play",
                          "16x16 on the start screen", "16x16 result", "3x4 in play", "3x4 dead end"};
    int windowW = 0, windowH = 0;
    ASSERT_EQ(std::sscanf(GetParam().screen, "%dx%d", &windowW, &windowH), 2);
    const std::array<double, 4> area = PlayArea(windowW, windowH);
    for (size_t i = 0; i < run.dumps.size(); ++i) ExpectClearOfTheBoard(run.dumps[i], what[i], area);
    EXPECT_TRUE(run.dumps[0]["hand_tip"]);
    EXPECT_TRUE(run.dumps[0]["layout"].contains("TipText"));
    EXPECT_EQ(run.dumps[3]["play_text"], "TAP TO NEXT");
    EXPECT_TRUE(run.dumps[3]["layout"].contains("WinText"));
    EXPECT_EQ(run.dumps[4]["screens"], json::array({"UIPlay"}));
    EXPECT_EQ(run.dumps[5]["play_text"], "TAP TO PLAY");
    EXPECT_TRUE(run.dumps[5]["layout"].contains("PlayText"));
    EXPECT_EQ(run.dumps[6]["screens"][0], "UIStart");
    EXPECT_EQ(run.dumps[8]["dead_end"], true);
    EXPECT_TRUE(run.dumps[8]["layout"].contains("DeadEnd"));
}

INSTANTIATE_TEST_SUITE_P(Shapes, NeverOverTheBoard,
                         ::testing::Values(Shape{"Phone9x16", "1080x1920"}, Shape{"Phone9x19", "1080x2340"},
                                           Shape{"Window3x4", "768x1024"}, Shape{"Landscape", "1920x1080"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tumblo::test
