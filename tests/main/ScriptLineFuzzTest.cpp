// Script lines found by fuzzing the parser. Each must parse to a skip, a command or an
// error, never read past the words of the line.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "main/Script.h"

namespace tumblo::test {
namespace {

TEST(ScriptLineFuzz, BlankCharactersOtherThanSpacesAndTabsMakeABlankLine) {
    // A line of form feeds left the parser without a command word to read.
    const std::string blanks[] = {"\f\f\f\f", "\v", " \t\f\v\r", "\f\r"};
    for (const std::string& line : blanks) {
        std::optional<ScriptCommand> command;
        std::string error;
        EXPECT_TRUE(ParseScriptLine(line, command, error)) << error;
        EXPECT_FALSE(command.has_value());
    }
    std::optional<ScriptCommand> command;
    std::string error;
    ASSERT_TRUE(ParseScriptLine("\f# a comment", command, error));
    EXPECT_FALSE(command.has_value());
    ASSERT_TRUE(ParseScriptLine("\fwait\v1\f", command, error)) << error;
    ASSERT_TRUE(command.has_value());
    EXPECT_EQ(command->kind, ScriptCommand::Kind::Wait);
    EXPECT_EQ(command->seconds, 1.0);
}

}  // namespace
}  // namespace tumblo::test
