#pragma once
// The diagnostic log: lines to standard error and to the data folder's log.txt.
// Game code never reports to the player; what goes wrong is written here.
#include <string>

namespace tumblo::Log {

void Info(const std::string& message);
void Warning(const std::string& message);
// Errors are counted: the automation's `dump` reports how many were logged.
void Error(const std::string& message);

int ErrorCount();

// Where the log file goes; empty keeps the log on standard error only.
void SetFile(const std::string& path);
// Tests silence standard error to keep their output readable; the count still runs.
void SetQuiet(bool quiet);

}  // namespace tumblo::Log
