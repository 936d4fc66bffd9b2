// LASTREAD.BBS as the program touches it: only the first record, the first
// user of the board, is read and written, so the pointers of every other
// user stay exactly as the board left them. A file that is missing, locked
// or shorter than one record is left alone: the synchronisation with the
// external editor is a convenience, never worth a message.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "msgbase/records.h"
#include "platform/files.h"
#include "platform/status.h"

namespace tessel {

// The first user's pointer of a folder; nullopt when the file cannot be
// opened, holds no whole first record, or the folder is outside 1-200.
std::optional<std::uint16_t> ReadFirstLastRead(FileSystem& fs, const std::string& base_dir,
                                               int folder);

// Sets the first user's pointer of a folder to msgnum, in "deny write"
// read-write mode: record 0 is read, changed in that one entry and written
// back in place. Fails (and writes nothing) when the file cannot be opened,
// holds no whole first record, or the folder is outside 1-200; the file is
// never created or grown.
Status WriteFirstLastRead(FileSystem& fs, const std::string& base_dir, int folder,
                          std::uint16_t msgnum);

}  // namespace tessel
