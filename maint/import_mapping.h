// How a *.MSG file becomes a Hudson message for the import: the header
// fields, the date forms of the network, the zones of an INTL line, the
// traffic of mailers and file processors that is not mail, and the test
// for messages the base already holds.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "msgbase/records.h"
#include "netmail/msg_file.h"
#include "platform/status.h"

namespace tessel {

class HeaderFile;

struct ImportOptions {
  bool only_new = true;        // "Import only new messages"
  bool mark_echomail = false;  // "Mark the new messages for future echomail export"
  bool delete_files = false;   // "Delete the *.MSG messages after import"
};

// Messages from mailers and file processors: ArcMail, MakeNL, and any
// sender whose name begins with "Tick" (any case).
bool IsMailerTraffic(std::string_view from);

// postdate (MM-DD-YY) and posttime (" H:MM" or "HH:MM") of a *.MSG date
// text in either of the network's forms, "05 Jan 93  21:07:33" or
// "Tue 5 Jan 93 21:07". A two- or four-digit year keeps its last two
// digits; a month name that is none of the twelve gives month 00.
struct PostedAt {
  std::string postdate;
  std::string posttime;
};
PostedAt ParseMsgDate(std::string_view date_text);

// The zones of an INTL control line among the first 80 bytes of a text
// ("\x01INTL 1:105/42 2:2490/1": destination zone 1, origin zone 2); each
// stays as given when the line is missing or its zone is no number of a
// byte.
void ApplyIntlZones(std::string_view text, std::uint8_t* destzone, std::uint8_t* origzone);

// The new header of an imported file (its msgnum, board and text run are
// set when it is appended): the names cut to 35 characters, the subject
// without "Re:" junk, addresses and flags from the file, zones from the own
// zone and the INTL line, the date from the date text. A file attach keeps
// its subject otherwise as written: it names a file.
MsgHdr ImportedHeader(const MsgFileHeader& file, std::string_view text, int folder,
                      std::uint8_t own_zone, bool from_netmail_folder,
                      const ImportOptions& options);

// The text of a message file: the bytes behind its header up to its
// terminating zero (the end of the file when it has none).
std::string MsgFileText(std::span<const std::uint8_t> file);

// The messages the base already holds, as the duplicate test compares
// them: names and subject without regard to case, the folder, the date and
// time as stored. Built once from the base; imported messages are added.
class ImportedKeys {
 public:
  // Walks MSGHDR.BBS with MSGTOIDX.BBS beside it: a record counts when its
  // MSGTOIDX name is its whoto (any case) or "* Received *".
  static Result<ImportedKeys> FromBase(FileSystem& fs, const std::string& base_dir,
                                       HeaderFile& header_file);
  // The first record holding the same message, if any.
  std::optional<std::uint32_t> Find(const MsgHdr& header) const;
  // Notes a message appended as record recno.
  void Add(const MsgHdr& header, std::uint32_t recno);
  std::size_t size() const { return keys_.size(); }

 private:
  static std::string Key(const MsgHdr& header);
  std::unordered_map<std::string, std::uint32_t> keys_;
};

}  // namespace tessel
