// Recreating MSGIDX.BBS, MSGTOIDX.BBS and MSGINFO.BBS from MSGHDR.BBS alone:
// the screen-free rebuild (callable from tests and tools) and the shown
// version with its box, progress bar, messages and log lines.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "msgbase/header_file.h"
#include "msgbase/index_images.h"
#include "msgbase/records.h"
#include "msgbase/write_session.h"
#include "platform/files.h"
#include "platform/screen_buffer.h"
#include "platform/status.h"

namespace tessel {

class Screen;
class Keyboard;

inline constexpr std::string_view kCreatingIndexText = "Creating new index files.";
inline constexpr std::string_view kRebuildDoneSuffix =
    " index records have been created successfully.";

// Told after every header (done 1 .. total).
class RebuildProgress {
 public:
  virtual ~RebuildProgress() = default;
  // The three files are open and total header records will be read.
  virtual void Begin(std::uint32_t /*total*/) {}
  virtual void Step(std::uint32_t done, std::uint32_t total) = 0;
};

struct RebuildResult {
  std::uint32_t processed = 0;   // index records written (one per header record)
  std::uint32_t unreadable = 0;  // header records that could not be read
  MsgInfo info;
  // Non-fatal failures in the order they happened, each the message-line
  // text ("Unable to create file " + path, "Unable to close file " + path).
  std::vector<std::string> failures;
  // A failure to switch the header file between its modes: the run ends.
  Status fatal;
  bool succeeded() const { return fatal.ok() && failures.empty(); }
};

// The rebuild without a screen, in a write session of the base (the peers'
// lock, the header file switched to writing): opens the three files
// (nothing is changed when one cannot be opened), reads every header
// record, replaces the files' contents in place with one entry per record
// (WriteSession::ReplaceIndexFiles: a kill, a full disk or a file-size
// limit never leaves an index the program refuses) and ends the session.
// lock_wait_ms: how long to wait for another program's lock on the base.
RebuildResult RebuildIndexFiles(FileSystem& fs, const std::string& base_dir,
                                HeaderFile& header_file, RebuildProgress* progress = nullptr,
                                int lock_wait_ms = kPeerLockWaitMs);

// What the shown rebuild needs from the program frame.
class RebuildReporter {
 public:
  virtual ~RebuildReporter() = default;
  virtual void Log(std::string_view text) = 0;
  // The alarm sound, when sounds are allowed.
  virtual void Alarm() = 0;
};

// The command: box and progress bar, failures on the message line with
// log line, alarm and a five-second wait, the success message and log
// line, then the list screen put back. Returns the fatal Status of a failed
// mode switch (the caller ends the run with it).
Status RebuildIndexFilesShown(FileSystem& fs, const std::string& base_dir, HeaderFile& header_file,
                              Screen& screen, Keyboard& keyboard, RebuildReporter& reporter,
                              const ScreenBuffer& list_screen);

}  // namespace tessel
