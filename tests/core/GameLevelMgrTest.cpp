/*
 * Checks how level text becomes levels and how the level catalogue serves them. The LevelText
 * cases pass literals to GameLevelMgr's static parsers. The LevelResource cases write a text into
 * a scratch assets folder, load it through GameLevelMgr::Instance() and then look at the catalogue
 * and the log. A text has to be written before LoadLevels, which raises ResourceError when there
 * is none. Expected cells often come from LevelFromStr itself, so those comparisons rest on the
 * cases that check it against literal values.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/GameLevelMgr.h"
#include "engine/Engine.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "support/QuietEngine.h"
#include "support/TempDir.h"

namespace tumblo::test {
namespace {

namespace fs = std::filesystem;

// Cells as "x-y-type" texts, so that a failing comparison prints readably.
std::vector<std::string> Cells(const Level& level) {
    std::vector<std::string> out;
    for (const CubeItem& c : level.cubeItems) {
        // The type is printed as its number, so a value without an enumerator still shows. The
        // order of the list is kept, which makes each comparison a check of cell order too.
        out.push_back(std::to_string(c.cubePos.x) + "-" + std::to_string(c.cubePos.y) + "-" +
                      std::to_string(static_cast<int32_t>(c.cubeType)));
    }
    return out;
}

// The fields are width, height and cells, separated by TABs. Cells are joined by "_" and each
// reads column-row-type. This line fills its 3 by 2 grid with six cells, while kLine3 lists just
// two cells for a 4 by 5 grid, so a level need not name every position.
const char* kLine1 = "3\t2\t0-0-2_1-0-0_2-0-1_0-1-0_1-1-0_2-1-0";
const char* kLine2 = "2\t1\t0-0-2_1-0-0";
const char* kLine3 = "4\t5\t2-3-1_0-4-2";

TEST(LevelText, ExampleLineGivesGridAndCellsInTextOrder) {
    const Level level = GameLevelMgr::LevelFromStr(kLine1);
    EXPECT_EQ(level.x, 3);
    EXPECT_EQ(level.y, 2);
    EXPECT_EQ(Cells(level), (std::vector<std::string>{"0-0-2", "1-0-0", "2-0-1", "0-1-0", "1-1-0", "2-1-0"}));

    const Level other = GameLevelMgr::LevelFromStr(kLine3);
    // An ASSERT, because the lines below index the vector and must not run if the count is wrong.
    ASSERT_EQ(other.cubeItems.size(), 2u);
    EXPECT_EQ(other.cubeItems[0].cubePos, Vector2Int(2, 3));
    EXPECT_EQ(other.cubeItems[0].cubeType, CubeType::Obstacle);
    EXPECT_EQ(other.cubeItems[1].cubeType, CubeType::Origin);
}

TEST(LevelText, LineEndsDoNotChangeTheLevels) {
    const std::string l1 = kLine1, l2 = kLine2, l3 = kLine3;
    struct Case {
        std::string text;
        // A text ending in LF splits into one more, empty piece after the last level. That piece
        // counts as the normal end and not as a bad line, and the flag tells the two endings
        // apart.
        bool finalLf;
    };
    const Case cases[] = {
        {l1 + "\n" + l2 + "\n" + l3, false},
        {l1 + "\n" + l2 + "\n" + l3 + "\n", true},
        {l1 + "\r\n" + l2 + "\r\n" + l3 + "\r\n", true},
        {l1 + "\r\n" + l2 + "\r\n" + l3, false},
    };
    // Lines are cut at LF alone. The CR of a CR LF pair stays at the end of its line and goes when
    // white space around the last number is trimmed, so "2-1-0\r" still gives type 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        const LevelTextResult r = GameLevelMgr::ParseLevels(c.text);
        EXPECT_EQ(r.errorLine, 0) << r.errorReason;
        EXPECT_EQ(r.endedByEmptyLastPiece, c.finalLf);
        ASSERT_EQ(r.levels.size(), 3u);
        EXPECT_EQ(Cells(r.levels[0]), Cells(GameLevelMgr::LevelFromStr(l1)));
        EXPECT_EQ(Cells(r.levels[1]), Cells(GameLevelMgr::LevelFromStr(l2)));
        EXPECT_EQ(Cells(r.levels[2]), Cells(GameLevelMgr::LevelFromStr(l3)));
        // Cells leaves out the grid size, so width and height need their own checks.
        EXPECT_EQ(r.levels[2].x, 4);
        EXPECT_EQ(r.levels[2].y, 5);
    }
}

TEST(LevelText, FirstBadPieceEndsParsingWithItsLineNumber) {
    const std::string l1 = kLine1, l2 = kLine2;
    struct Case {
        std::string text;
        size_t levels;
        int32_t errorLine;
        std::string reason;
    };
    const Case cases[] = {
        {l1 + "\n\n" + l2 + "\n", 1, 2, "the line is empty"},
        {l1 + "\r\n\r\n" + l2 + "\r\n", 1, 2, "the line is blank"},
        {l1 + "\n" + l2 + "\n3\t2\t1-x-0\n" + l1, 2, 3, "cell 1 \"1-x-0\": row is not a number"},
        {"\n" + l1, 0, 1, "the line is empty"},
        {"", 0, 1, "the line is empty"},
        {l1 + "\n" + l2 + "\n\n", 2, 3, "the line is empty"},  // a blank line before the final LF
        {l1 + "\n \n", 1, 2, "the line is blank"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        const LevelTextResult r = GameLevelMgr::ParseLevels(c.text);
        EXPECT_EQ(r.levels.size(), c.levels);
        EXPECT_EQ(r.errorLine, c.errorLine);
        EXPECT_EQ(r.errorReason, c.reason);
        EXPECT_FALSE(r.endedByEmptyLastPiece);
        // Parsing only the first level tells as much about a text that holds none.
        const LevelTextResult first = GameLevelMgr::ParseLevels(c.text, 1);
        // The template argument is spelled out because size_t and int would not deduce to one
        // type.
        EXPECT_EQ(first.levels.size(), std::min<size_t>(c.levels, 1));
        // With a level before the fault, the limit of one can end the parse before the bad line is
        // reached, so the error is compared only for texts that yield no level.
        if (c.levels == 0) {
            EXPECT_EQ(first.errorLine, c.errorLine);
            EXPECT_EQ(first.errorReason, c.reason);
        }
    }
}

TEST(LevelText, ExtraFieldsAndPartsAreIgnored) {
    // Only the first three fields and the first three parts of a cell are read. In "0-0-2-9" the 9
    // is dropped, and "0-0-2--" merely adds two empty parts; too few parts is an error, too many
    // is not.
    const Level plain = GameLevelMgr::LevelFromStr("3\t2\t0-0-2_1-0-1");
    for (const char* line : {"3\t2\t0-0-2-9_1-0-1\tnote", "3\t2\t0-0-2_1-0-1-x-\t\t", "3\t2\t0-0-2--_1-0-1\t3\t4"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(line)));
        const Level level = GameLevelMgr::LevelFromStr(line);
        EXPECT_EQ(level.x, plain.x);
        EXPECT_EQ(level.y, plain.y);
        EXPECT_EQ(Cells(level), Cells(plain));
    }
}

TEST(LevelText, BrokenStructureIsReportedWithAReason) {
    // Reasons are compared in full. Cells are counted from 1, and control characters in the quoted
    // text are escaped, so byte 1 shows as \x01. Splitting an empty cell still gives one part,
    // hence "has 1" for a doubled or trailing "_". In "0--2" the second "-" is a separator and not
    // a sign, which leaves the row empty.
    const struct {
        const char* line;
        const char* reason;
    } cases[] = {
        {"3\t2", "has 2 TAB-separated fields, needs 3 (width, height, cells)"},
        {"3", "has 1 TAB-separated field, needs 3 (width, height, cells)"},
        {"3\t2\t", "the cell list is empty"},
        {"3\t2\t0-0", "cell 1 \"0-0\": has 2 \"-\" parts, needs 3 (column-row-type)"},
        {"3\t2\t0-0-2_", "cell 2 \"\": has 1 \"-\" part, needs 3 (column-row-type)"},
        {"3\t2\t0-0-2__1-0-0", "cell 2 \"\": has 1 \"-\" part, needs 3 (column-row-type)"},
        {"3\t2\t0-0-2_1-0-0_1-x-0", "cell 3 \"1-x-0\": row is not a number"},
        {"3\t2\t0--2", "cell 1 \"0--2\": row is empty"},
        {"3\t2\t0-0-9999999999", "cell 1 \"0-0-9999999999\": type is outside the 32-bit integer range"},
        {"x\t2\t0-0-2", "width \"x\" is not a number"},
        {"3\t\t0-0-2", "height \"\" is empty"},
        {"3\t2\t0-\x01-2\r", "cell 1 \"0-\\x01-2\\r\": row is not a number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.line)));
        try {
            GameLevelMgr::LevelFromStr(c.line);
            // Reached only if the call above did not throw.
            ADD_FAILURE() << "parsed";
        } catch (const LevelParseError& e) {
            EXPECT_EQ(std::string(e.what()), c.reason);
        }
    }
}

// The width field carries every number form the format allows, including a sign.
TEST(LevelText, NumberForms) {
    // Some literals are split, as in "\x85" "7", because a hex escape takes in every hex digit
    // that follows and would swallow the 7.
    const struct {
        std::string text;
        int32_t value;
    } good[] = {
        {"7", 7},
        {"007", 7},
        {"+7", 7},
        {"-7", -7},
        {"0", 0},
        {"-0", 0},
        {"2147483647", 2147483647},
        {"+2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {" 7 ", 7},
        {"\v\f\r\n 7\r\n\v\f", 7},
        {"\xC2\x85" "7\xC2\xA0", 7},                  // U+0085, U+00A0
        {"\xE1\x9A\x80+7\xE2\x80\x80", 7},           // U+1680, U+2000
        {"\xE2\x80\x8A-7\xE2\x80\xA8", -7},          // U+200A, U+2028
        {"\xE2\x80\xA9\xE2\x80\xAF" "7\xE2\x81\x9F", 7},  // U+2029, U+202F, U+205F
        {"\xE3\x80\x80" "7\xE3\x80\x80 \xC2\xA0", 7},     // U+3000 and mixed spaces
    };
    for (const auto& c : good) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        // Caught inside the loop, so one refused form fails its own case and the remaining forms
        // still run.
        try {
            EXPECT_EQ(GameLevelMgr::LevelFromStr(c.text + "\t1\t0-0-2").x, c.value);
        } catch (const LevelParseError& e) {
            ADD_FAILURE() << e.what();
        }
    }

    // The limits are not symmetric: -2147483648 is accepted above, while +2147483648 is refused
    // here. A field holding only white space counts as empty after trimming.
    const struct {
        std::string text;
        const char* fault;
    } bad[] = {
        {"", "is empty"},
        {" \xC2\xA0 ", "is empty"},
        {"+", "is not a number"},
        {"-", "is not a number"},
        {"+-7", "is not a number"},
        {"- 7", "is not a number"},
        {"7 7", "is not a number"},
        {"7x", "is not a number"},
        {"x7", "is not a number"},
        {"7.0", "is not a number"},
        {"0x1A", "is not a number"},
        {"\xEF\xBC\x97", "is not a number"},           // FULLWIDTH DIGIT SEVEN
        {"\xE2\x80\x8B" "7", "is not a number"},       // U+200B is not white space
        {"\xC2" "7", "is not a number"},               // a lone lead byte
        {"2147483648", "is outside the 32-bit integer range"},
        {"+2147483648", "is outside the 32-bit integer range"},
        {"-2147483649", "is outside the 32-bit integer range"},
        {"99999999999999999999999", "is outside the 32-bit integer range"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        try {
            GameLevelMgr::LevelFromStr(c.text + "\t1\t0-0-2");
            ADD_FAILURE() << "parsed";
        } catch (const LevelParseError& e) {
            const std::string what = e.what();
            // Searching backwards from position 0 can match only at the start, so this tests that
            // the message begins with the field's name.
            EXPECT_EQ(what.rfind("width ", 0), 0u) << what;
            EXPECT_NE(what.find(c.fault), std::string::npos) << what;
        }
    }

    // Cell numbers use the same rules; only "-" cannot occur as a sign there.
    const Level level = GameLevelMgr::LevelFromStr("3\t2\t +1 -\xC2\xA0" "0\xE3\x80\x80-+2 ");
    // The cell splits at "-" into " +1 ", a 0 between two Unicode spaces, and "+2 ". Each part is
    // trimmed and read by itself, giving 1, 0 and 2.
    EXPECT_EQ(Cells(level), (std::vector<std::string>{"1-0-2"}));
    // Ten digits, past the quick path for short numbers.
    EXPECT_EQ(GameLevelMgr::LevelFromStr("1\t1\t2147483647-0000000001-0").cubeItems[0].cubePos,
              Vector2Int(INT32_MAX, 1));
    // Types outside 0..3 are kept as read.
    EXPECT_EQ(static_cast<int32_t>(GameLevelMgr::LevelFromStr("1\t1\t0-0-7").cubeItems[0].cubeType), 7);
}

// A scratch assets folder holding one level text, and an engine around the catalogue so that
// each case starts with a fresh one.
class LevelResource : public testing::Test {
protected:
    LevelResource() : engine_(QuietEngine()) {}
    void SetUp() override {
        // Read before SetRoot replaces it, since TearDown needs the old root to put back.
        previousRoot_ = Resources::Root();
        // An output stream does not create folders, so WriteLevels depends on this one.
        fs::create_directories(root_ / "Data");
        Resources::SetRoot(root_.string());
        Log::SetQuiet(true);
    }
    void TearDown() override {
        Log::SetFile("");
        Resources::SetRoot(previousRoot_);
    }
    void WriteLevels(const std::string& text) {
        // Binary mode writes CR and LF exactly as given. The stream is a temporary, so the file is
        // flushed and closed when the statement ends, before a load reads it. A second call
        // replaces the earlier text.
        std::ofstream(root_ / "Data" / "LevelData.txt", std::ios::binary) << text;
    }
    std::string ReadLog() {
        std::ifstream in(root_ / "log.txt");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Members are built in the order of declaration, and root_ takes its path from temp_, so temp_
    // has to stay first.
    TempDir temp_;
    const fs::path root_{temp_.path()};
    Engine engine_;
    std::string previousRoot_;
};

TEST_F(LevelResource, LoadsEveryLineAndNumbersLevelsFromOne) {
    // A byte-order mark and CR LF line ends, as a Windows editor saves the file.
    WriteLevels(std::string("\xEF\xBB\xBF") + kLine1 + "\r\n" + kLine2 + "\r\n" + kLine3 + "\r\n");
    GameLevelMgr& mgr = GameLevelMgr::Instance();
    mgr.LoadLevels();

    EXPECT_EQ(Log::ErrorCount(), 0);
    ASSERT_EQ(mgr.levelCout(), 3);
    EXPECT_EQ(Cells(mgr.GetLevelById(1)), Cells(GameLevelMgr::LevelFromStr(kLine1)));
    EXPECT_EQ(mgr.GetLevelById(1).x, 3);
    EXPECT_EQ(Cells(mgr.GetLevelById(3)), Cells(GameLevelMgr::LevelFromStr(kLine3)));
    EXPECT_EQ(&mgr.GetLevelById(2), &mgr.GetLevelById(2));  // fetched in place, not copied

    // The ids next to both ends of 1..3, then the extremes of the type, where 32-bit arithmetic on
    // the id could overflow.
    for (int32_t id : {0, -1, 4, INT32_MIN, INT32_MAX}) {
        try {
            mgr.GetLevelById(id);
            ADD_FAILURE() << "level " << id << " was found";
        } catch (const LevelRangeError& e) {
            EXPECT_EQ(std::string(e.what()), "level " + std::to_string(id) + " is outside 1..3");
        }
    }

    // Loading does not clear the catalogue first.
    mgr.LoadLevels();
    EXPECT_EQ(mgr.levelCout(), 6);
}

TEST_F(LevelResource, BadLineIsLoggedWithFileAndLineAndLoadingStops) {
    WriteLevels(std::string(kLine1) + "\n" + kLine2 + "\n3\t2\t0-0-2_1-x-0\n" + kLine3 + "\n");
    Log::SetFile((root_ / "log.txt").string());
    GameLevelMgr& mgr = GameLevelMgr::Instance();
    mgr.LoadLevels();

    // Counting comes first because it drives the parse as far as the bad line. The error count and
    // the log text below depend on that.
    EXPECT_EQ(mgr.levelCout(), 2);
    EXPECT_EQ(Log::ErrorCount(), 1);
    const std::string log = ReadLog();
    // The expected path comes from the same lookup by resource name, so the check does not depend
    // on how the path is spelled.
    const std::string file = Resources::FileOf("Data\\LevelData", ".txt");
    EXPECT_NE(log.find(file + ":3: cell 2 \"1-x-0\": row is not a number"), std::string::npos) << log;
    EXPECT_NE(log.find("2 levels loaded"), std::string::npos) << log;
}

// The first frame needs the level on the board, not the catalogue: loading parses one
// level, the rest comes as it is asked for or a few at a time, and what was parsed stays
// where it is. The fault of a bad line is logged once, when the parse gets there.
TEST_F(LevelResource, TheCatalogueIsParsedAsItIsNeeded) {
    std::string text;
    for (int i = 0; i < 10; ++i) text += std::string(i % 2 ? kLine2 : kLine1) + "\n";
    WriteLevels(text + "3\t2\t0-0-2_1-x-0\n" + kLine3 + "\n");
    GameLevelMgr& mgr = GameLevelMgr::Instance();
    mgr.LoadLevels();

    // Kept to compare with the address after the catalogue has grown to ten levels; callers may
    // hold such references across later parsing.
    const Level* first = &mgr.GetLevelById(1);
    // Asking for level 4 parses up to it, which is why the next three are 5 to 7.
    EXPECT_TRUE(mgr.HasLevel(4));
    EXPECT_FALSE(mgr.HasLevel(0));
    EXPECT_EQ(Log::ErrorCount(), 0);  // line 11 not reached yet
    EXPECT_TRUE(mgr.ParseMore(3));    // levels 5..7
    EXPECT_EQ(Log::ErrorCount(), 0);
    EXPECT_FALSE(mgr.ParseMore(100));
    EXPECT_EQ(Log::ErrorCount(), 1);
    EXPECT_EQ(mgr.levelCout(), 10);
    EXPECT_FALSE(mgr.HasLevel(11));
    EXPECT_FALSE(mgr.ParseMore(1));
    EXPECT_EQ(Log::ErrorCount(), 1);
    EXPECT_EQ(&mgr.GetLevelById(1), first);
    EXPECT_EQ(Cells(mgr.GetLevelById(10)), Cells(GameLevelMgr::LevelFromStr(kLine2)));

    // Counting parses the whole text at once, as does asking for a level past it.
    WriteLevels(std::string(kLine1) + "\n" + kLine2 + "\n" + kLine3 + "\n");
    mgr.LoadLevels();
    // The ten levels already held plus three from the new text; id 14 is the first one past them.
    EXPECT_EQ(mgr.levelCout(), 13);
    EXPECT_THROW(mgr.GetLevelById(14), LevelRangeError);
}

TEST_F(LevelResource, MissingResourceRaises) {
    GameLevelMgr& mgr = GameLevelMgr::Instance();
    // No text was written, so the load raises. The catalogue stays usable but empty, and a lookup
    // then reports a range error and not a resource error.
    EXPECT_THROW(mgr.LoadLevels(), ResourceError);
    EXPECT_EQ(mgr.levelCout(), 0);
    EXPECT_THROW(mgr.GetLevelById(1), LevelRangeError);
}

}  // namespace
}  // namespace tumblo::test
