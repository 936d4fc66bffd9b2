// Building the message list from MSGIDX.BBS at start-up (fast reading in
// file order, or slow reading sorted by number), the deleted check at the
// start of the main loop, and appending messages added to the base since.
// Loading failures come back as Status values carrying the fatal text.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "msgbase/header_file.h"
#include "msgbase/msg_list.h"
#include "msgbase/records.h"
#include "platform/files.h"
#include "platform/status.h"

namespace tessel {

class Screen;

// Fewer index records than this are refused; more than kFastReadLimit are
// always read slowly.
inline constexpr std::uint32_t kMinimumMessages = 23;
inline constexpr std::uint32_t kFastReadLimit = 21000;

inline constexpr std::string_view kBaseEmptyText = "The messagebase seems to contain nothing.";
inline constexpr std::string_view kTooFewMessagesText =
    "The messagebase contains an insufficient number of messages.";
inline constexpr std::string_view kNoMemoryText =
    "Not enough memory. Start again using the \"/slow\" switch.";
inline constexpr std::string_view kCheckingDeletedText =
    "Checking for deleted messages, please wait.";
// "Unable to access file " + path
std::string UnableToAccessText(const std::string& path);
// "Found no active messages in " + path
std::string NoActiveMessagesText(const std::string& path);

// What loading shows while it runs; the screen version draws the box and
// the bar, tests may count the calls.
class LoadObserver {
 public:
  virtual ~LoadObserver() = default;
  // Before entries are read: records N, slow reading or not.
  virtual void Started(const std::string& /*index_path*/, std::uint32_t /*records*/,
                       bool /*slow*/) {}
  // After entry done (1 .. total).
  virtual void Progress(std::uint32_t /*done*/, std::uint32_t /*total*/) {}
};

// The loading display: line 25 cleared in StatusColour, "Reading " + path
// in a box (fast) or the "Checking ... and sorting" box with the free
// memory (slow), and the bar of medium shades on line 25.
class ScreenLoadDisplay : public LoadObserver {
 public:
  // free_kb gives the free memory in kilobytes for the slow-reading box.
  ScreenLoadDisplay(Screen& screen, std::function<std::uint64_t()> free_kb);
  void Started(const std::string& index_path, std::uint32_t records, bool slow) override;
  void Progress(std::uint32_t done, std::uint32_t total) override;

 private:
  Screen& screen_;
  std::function<std::uint64_t()> free_kb_;
  bool slow_ = false;
  int bar_ = 0;
};

// Loads the list from the base directory's MSGIDX.BBS: fast reading unless
// slow is set or the index holds more than 21000 records. On success the
// list holds one node per record, count is the number of records and
// current is first. On failure the Status carries the fatal text.
Status LoadMsgList(FileSystem& fs, const std::string& base_dir, bool slow, MsgList& list,
                   LoadObserver* observer = nullptr);

// How the entries of an index are read: in file order (fast reading) or
// sorted by number as the sorted insert of each entry would link them.
enum class IndexReading { kFast, kSlow };
// Reads an index of at least one record into the list with the given
// reading, no record limits applied (LoadMsgList applies them); for the
// benchmarks and tools.
Status ReadIndexFile(FileSystem& fs, const std::string& index_path, std::uint32_t records,
                     IndexReading reading, MsgList& list, LoadObserver* observer = nullptr);

// The deleted check: every node whose header is readable and deleted gets
// the header's msgnum. Nodes keep their places.
void CheckDeletedEntries(MsgList& list, HeaderFile& header_file);

// Appends a node for every readable, non-deleted header record beyond the
// highest record number already known (default: the list's own highest,
// for a filtered list pass the full list's), raises that folder's counter
// in info (when given), leaves current at the new last and returns the
// number appended. count is not changed.
std::int32_t AppendNewMessages(MsgList& list, HeaderFile& header_file, MsgInfo* info,
                               std::optional<std::int64_t> highest_known = std::nullopt);

}  // namespace tessel
