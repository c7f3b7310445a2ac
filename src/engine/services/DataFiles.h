#pragma once
// The files the game keeps in its data folder are regular files, reached without following
// a symbolic link: a link could send a write (a log line, a schedule, the store) to a file
// elsewhere, and a FIFO or a device would block the game or feed it without end. The
// data folder itself may be a link (a player's choice of disk); what lies inside it is ours.
#include <sys/types.h>

#include <string>

namespace tumblo::engine {

// A new private folder "tumblo3d-XXXXXX" in the system's temporary folder, for a run given no
// data folder; throws FileError naming the reason when none can be made.
std::string MakeTemporaryDataFolder();

// "a symbolic link", "a FIFO", "a folder", ...; "" for a regular file.
std::string NonRegularKind(mode_t mode);

// Why the entry at `path` (not followed) must not be opened as a data file: "" when it is a
// regular file or there is nothing there.
std::string DataFileRefusal(const std::string& path);

// open(2) of a data file: a final symbolic link is not followed and a FIFO does not block;
// anything but a regular file is closed again and refused. -1 with `why` (the system's reason
// or the refusal) when it was not opened.
int OpenDataFile(const std::string& path, int flags, mode_t mode, std::string& why);

}  // namespace tumblo::engine
