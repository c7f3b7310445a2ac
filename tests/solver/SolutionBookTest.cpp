/*
 * Checks how a book of stored solutions is read and what it then hands out. A line holds swipe
 * letters, a TAB and a level line or its key; a bad line is counted and skipped, and the first
 * error is kept with its line number. Parsing does not prove that a solution wins, so Shortest
 * must withhold one that fails on the level. Remaining takes a board in play and gives the rest of
 * the stored solution only if that board lies on its path.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "core/LevelText.h"
#include "core/PlayLogic.h"
#include "solver/Moves.h"
#include "solver/SlideSearch.h"
#include "solver/SolutionBook.h"
#include "support/Boards.h"
#include "support/TempDir.h"

namespace tumblo::test {
namespace {

const FingerDir R = FingerDir::Right, U = FingerDir::Up, L = FingerDir::Left, D = FingerDir::Down;

// Around the corner: right, up, then left and right (or right and left).
Level Corner() { return Drawn({"...", "S.#"}); }

TEST(SolutionBook, LinesReadBackAndDamagedLinesAreSkippedAndNamed) {
    const std::string corner = LevelLine(Corner());
    const std::string line = LevelLine(Drawn({"S..."}));
    struct Case {
        const char* name;
        std::string text;
        size_t entries;
        int32_t badLines;
        std::string firstError;
    };
    const Case cases[] = {
        {"good", "# made by the tool\n" + SolutionLine(Corner(), {R, U, L, R}) + "\n\nR\t" + line + "\n", 2, 0, ""},
        {"CR LF and no final LF", "RULR\t" + corner + "\r\nR\t" + line, 2, 0, ""},
        {"no TAB", "RULR\nR\t" + line + "\n", 1, 1, "book.txt:1: no TAB between the solution and the level"},
        {"a space for the TAB", "RULR " + corner + "\n", 0, 1, "book.txt:1: the solution \"RULR 3\" has a letter"},
        {"a bad letter", "RUXR\t" + corner + "\n", 0, 1, "book.txt:1: the solution \"RUXR\" has a letter other than U D L R"},
        {"a level that does not parse", "R\t3\t2\t0-0\nR\t" + line + "\n", 1, 1, "book.txt:1: the level does not parse: "},
        {"a level not written as the tool writes it", "R\t4\t1\t0-0-2_1-0-0_2-0-0_3-0-0\t\n", 0, 1,
         "book.txt:1: the level is not written as the level tool writes it"},
        {"the same level twice", "R\t" + line + "\nR\t" + line + "\nRULR\t" + corner + "\nRUL\t" + corner + "\n", 2, 2,
         "book.txt:2: the level has an entry on line 1 already"},
        {"binary junk", std::string("\x00\xff\t\x01\n", 5) + "R\t" + line + "\n", 1, 1, "book.txt:1: the solution"},
        {"a key and the same level's line", "R\t" + LevelKey(Drawn({"S..."})) + "\nR\t" + line + "\n", 1, 1,
         "book.txt:2: the level has an entry on line 1 already"},
        {"a key of 15 digits", "R\t" + LevelKey(Drawn({"S..."})).substr(1) + "\n", 0, 1,
         "book.txt:1: the key is neither 16 hex digits nor a level line"},
        {"empty", "", 0, 0, ""},
    };
    for (const Case& c : cases) {
        const SolutionBookLoad load = ParseSolutionBook(c.text, "book.txt");
        EXPECT_EQ(load.book.Size(), c.entries) << c.name;
        EXPECT_EQ(load.badLines, c.badLines) << c.name;
        // Compared as a prefix, so a case may leave out the tail of a message. An empty prefix
        // matches any message, hence the separate check below.
        EXPECT_EQ(load.firstError.substr(0, c.firstError.size()), c.firstError) << c.name << ": " << load.firstError;
        if (c.firstError.empty()) {
            EXPECT_EQ(load.firstError, "") << c.name;
        }
    }
}

TEST(SolutionBook, HandsOutOnlyWhatSolvesTheLevel) {
    // All three lines parse, but only the first wins. RU on the 3 x 2 board paints the top row,
    // then Up cannot move and the bottom row stays unpainted. LL starts with the block already at
    // the left edge.
    SolutionBook book = ParseSolutionBook("RULR\t" + LevelLine(Corner()) + "\nRU\t" + LevelLine(Drawn({"S..", "..."})) +
                                              "\nLL\t" + LevelLine(Drawn({"S.."})) + "\n",
                                          "book.txt")
                            .book;
    EXPECT_EQ(book.Shortest(Corner()), (std::vector<FingerDir>{R, U, L, R}));
    EXPECT_FALSE(book.Shortest(Drawn({"S..", "..."}))) << "two swipes leave a tile unpainted";
    EXPECT_FALSE(book.Shortest(Drawn({"S.."}))) << "a swipe that does not move";
    EXPECT_FALSE(book.Shortest(Drawn({"S.#", "..."}))) << "no entry";
    // A level with the same cells in another order is another line, so another key.
    Level shuffled = Corner();
    std::swap(shuffled.cubeItems[0], shuffled.cubeItems[1]);
    EXPECT_FALSE(book.Shortest(shuffled));
}

// Along the stored solution every board in play has its answer at once; off it, none.
TEST(SolutionBook, TheRestOfTheSolutionFromABoardOnItsWay) {
    const Level level = Corner();
    SolutionBook book;
    // R goes to (1,0), U to (1,1), L to (0,1), and the last R paints (2,1), the only free cell
    // then left.
    book.Add(level, {R, U, L, R});
    PlayLogic logic;
    logic.SetMapState(level.cubeItems, level.x, level.y);
    EXPECT_EQ(book.Remaining(level, logic.MapState, logic.TrfVec), (std::vector<FingerDir>{R, U, L, R}));
    logic.Move(R);
    EXPECT_EQ(book.Remaining(level, logic.MapState, logic.TrfVec), (std::vector<FingerDir>{U, L, R}));
    logic.Move(U);
    logic.Move(L);
    EXPECT_EQ(book.Remaining(level, logic.MapState, logic.TrfVec), std::vector<FingerDir>{R});
    // The suffix is a shortest remaining solution, as the search says.
    EXPECT_EQ(SlideSearch(logic.MapState, logic.MapX, logic.MapY, logic.TrfVec).Run().moves.size(), 1u);
    logic.Move(R);
    // A solved board has an answer with no swipes in it, which is not the same as having no
    // answer.
    EXPECT_EQ(book.Remaining(level, logic.MapState, logic.TrfVec), std::vector<FingerDir>{});

    // A board off the stored path (right, up, right; or up first) has no answer from it.
    logic.Reset();
    logic.Move(R);
    logic.Move(U);
    logic.Move(R);
    // One swipe left would win from here, but the stored path went left at this point, and no new
    // solution is searched for.
    EXPECT_FALSE(book.Remaining(level, logic.MapState, logic.TrfVec));
    logic.Reset();
    logic.Move(U);
    // The block is at (0,1), where the stored path also stands after three swipes, but the paint
    // differs: block and paint must both match.
    EXPECT_FALSE(book.Remaining(level, logic.MapState, logic.TrfVec));
    // Nor a board of other cells, nor one the board model refuses.
    EXPECT_FALSE(book.Remaining(level, Drawn({"..#", "S.#"}).cubeItems, {0, 0}));
    // The block is on the '#', and the refusal must arrive as a missing answer, not as an
    // exception.
    EXPECT_FALSE(book.Remaining(level, level.cubeItems, {2, 0}));
}

TEST(SolutionBook, AFileThatCannotBeReadGivesAnEmptyBookAndTheReason) {
    const TempDir temp;
    const std::string dir = temp.path();
    SolutionBookLoad load = LoadSolutionBook(dir + "/missing.txt");
    EXPECT_EQ(load.book.Size(), 0u);
    EXPECT_NE(load.firstError.find(dir + "/missing.txt"), std::string::npos) << load.firstError;
    load = LoadSolutionBook(dir);
    EXPECT_NE(load.firstError.find("it is a folder"), std::string::npos) << load.firstError;
    // The unnamed stream is destroyed at the end of this statement, which writes out and closes
    // the file before it is loaded.
    std::ofstream(dir + "/book.txt") << "RULR\t" << LevelLine(Corner()) << "\nnonsense\n";
    load = LoadSolutionBook(dir + "/book.txt");
    EXPECT_EQ(load.book.Size(), 1u);
    EXPECT_EQ(load.firstError, dir + "/book.txt:2: no TAB between the solution and the level");
}

}  // namespace
}  // namespace tumblo::test
