// Every command of the script language: what a good line gives, and the one-line error of
// a bad one (the driver adds the file and the line number).
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "main/Script.h"

namespace tumblo::test {
namespace {

using Kind = ScriptCommand::Kind;

// Parses a line that must hold a command and hands the command back, so a test can check one field
// in a single expression. The checks are EXPECT because the ASSERT macros return without a value
// and cannot be used in a function that returns one. A failure is reported here rather than at the
// caller, hence the line in each message.
ScriptCommand Parsed(const std::string& line) {
    std::optional<ScriptCommand> command;
    std::string error;
    EXPECT_TRUE(ParseScriptLine(line, command, error)) << line << ": " << error;
    EXPECT_TRUE(command.has_value()) << line;
    // A line that gave no command has already failed above. The default command keeps value() from
    // being called on an empty optional, and the caller's own checks still run.
    return command.value_or(ScriptCommand{});
}

TEST(ScriptLine, EachCommandGivesItsKindAndArguments) {
    EXPECT_EQ(Parsed("wait 0.5").seconds, 0.5);
    // The top of the range is accepted. The table of bad lines holds 86401, one past it, and the
    // frames limit is paired in the same way.
    EXPECT_EQ(Parsed("wait 86400").kind, Kind::Wait);
    EXPECT_EQ(Parsed("frames 3").frames, 3);
    EXPECT_EQ(Parsed("frames 4320000").kind, Kind::Frames);
    EXPECT_EQ(Parsed("swipe up").direction, FingerDir::Up);
    EXPECT_EQ(Parsed("swipe down").direction, FingerDir::Down);
    EXPECT_EQ(Parsed("swipe left").direction, FingerDir::Left);
    // Leading spaces and the carriage return left by a CRLF line ending are not part of the words.
    EXPECT_EQ(Parsed("  swipe right\r").direction, FingerDir::Right);
    EXPECT_EQ(Parsed("tap Play").argument, "Play");
    const ScriptCommand down = Parsed("touch down 10.5 20");
    EXPECT_EQ(down.kind, Kind::TouchDown);
    EXPECT_EQ(down.x, 10.5f);
    EXPECT_EQ(down.y, 20.0f);
    // Coordinates may be negative and may use an exponent: "2e1" is read as 20.
    const ScriptCommand move = Parsed("touch move -1 2e1");
    EXPECT_EQ(move.kind, Kind::TouchMove);
    EXPECT_EQ(move.x, -1.0f);
    EXPECT_EQ(move.y, 20.0f);
    EXPECT_EQ(Parsed("touch up").kind, Kind::TouchUp);
    // Z and Ctrl+Z give the same key, so the command's key does not tell them apart.
    const std::pair<const char*, Key> keys[] = {{"Escape", Key::Escape}, {"Back", Key::Back},
                                                {"Left", Key::LeftArrow}, {"Right", Key::RightArrow},
                                                {"Up", Key::UpArrow},     {"Down", Key::DownArrow},
                                                {"Z", Key::Z},            {"Ctrl+Z", Key::Z},
                                                {"Backspace", Key::Backspace}};
    for (const auto& [name, key] : keys) {
        const ScriptCommand k = Parsed(std::string("key ") + name);
        EXPECT_EQ(k.kind, Kind::Key) << name;
        EXPECT_EQ(k.key, key) << name;
    }
    const ScriptCommand wheel = Parsed("wheel 3");
    EXPECT_EQ(wheel.kind, Kind::Wheel);
    EXPECT_EQ(wheel.lines, 3.0f);
    EXPECT_EQ(Parsed("wheel -1.5").lines, -1.5f);
    EXPECT_EQ(Parsed("dump").kind, Kind::Dump);
    // The file name is the rest of the line, not one word: the spaces inside it stay, while the
    // extra space before it and the space and tab after it are dropped.
    const ScriptCommand shot = Parsed("screenshot  out dir/a b.png \t");
    EXPECT_EQ(shot.kind, Kind::Screenshot);
    EXPECT_EQ(shot.argument, "out dir/a b.png");
    EXPECT_EQ(Parsed("quit").kind, Kind::Quit);
}

TEST(ScriptLine, ABadLineIsOneErrorNamingWhatTheCommandTakes) {
    struct Case {
        const char* line;
        const char* error;
    };
    // The inf and nan rows matter because common number parsers accept both words. A nan compares
    // false with either limit, so a check that only asks whether the value is too small or too
    // large would let it through.
    const Case cases[] = {
        {"jump 3", "unknown command \"jump\""},
        {"Wait 1", "unknown command \"Wait\""},
        {"wait", "\"wait\" takes 1 argument"},
        {"wait 1 2", "\"wait\" takes 1 argument"},
        {"wait -1", "wait takes seconds from 0 to 86400, not \"-1\""},
        {"wait 86401", "wait takes seconds from 0 to 86400, not \"86401\""},
        {"wait soon", "wait takes seconds from 0 to 86400, not \"soon\""},
        {"wait inf", "wait takes seconds from 0 to 86400, not \"inf\""},
        {"frames 1.5", "frames takes a whole number from 0 to 4320000, not \"1.5\""},
        {"frames 4320001", "frames takes a whole number from 0 to 4320000, not \"4320001\""},
        {"swipe", "\"swipe\" takes 1 argument"},
        {"swipe north", "swipe takes up, down, left or right, not \"north\""},
        {"tap", "\"tap\" takes 1 argument"},
        {"tap Play Set", "\"tap\" takes 1 argument"},
        {"touch", "touch takes down X Y, move X Y or up"},
        {"touch up now", "\"touch\" takes 1 argument"},
        {"touch down 1", "touch down takes X Y"},
        {"touch move 1 2 3", "touch move takes X Y"},
        {"touch down x 2", "touch down takes pixel coordinates, not \"x 2\""},
        {"touch press 1 2", "touch takes down X Y, move X Y or up, not \"press\""},
        {"key", "\"key\" takes 1 argument"},
        {"key escape", "key takes Escape, Back, Left, Right, Up, Down, Z, Ctrl+Z or Backspace, not \"escape\""},
        {"key Ctrl+Y", "key takes Escape, Back, Left, Right, Up, Down, Z, Ctrl+Z or Backspace, not \"Ctrl+Y\""},
        {"key Z Z", "\"key\" takes 1 argument"},
        {"wheel", "\"wheel\" takes 1 argument"},
        {"wheel 1 2", "\"wheel\" takes 1 argument"},
        {"wheel down", "wheel takes lines from -100000 to 100000 (positive down), not \"down\""},
        {"wheel 100001", "wheel takes lines from -100000 to 100000 (positive down), not \"100001\""},
        {"wheel nan", "wheel takes lines from -100000 to 100000 (positive down), not \"nan\""},
        {"dump now", "\"dump\" takes 0 arguments"},
        {"screenshot", "screenshot takes a file name"},
        {"screenshot \t ", "screenshot takes a file name"},
        {"quit 0", "\"quit\" takes 0 arguments"},
    };
    // Both outputs are new for each row, so nothing left by one line can satisfy the checks of the
    // next.
    for (const Case& c : cases) {
        std::optional<ScriptCommand> command;
        std::string error;
        EXPECT_FALSE(ParseScriptLine(c.line, command, error)) << c.line;
        // The whole text is compared, so any change to the parser's wording has to be made in the
        // table too.
        EXPECT_EQ(error, c.error) << c.line;
        // Catches a parser that fills in the command before it finds the error, for example on
        // "wait 86401", where the word is known and only the value is bad.
        EXPECT_FALSE(command.has_value()) << c.line;
    }
}

}  // namespace
}  // namespace tumblo::test
