// The checker of a Hudson base: reads every file of the base and names each
// inconsistency between them, one line each. tessel-check prints them; the
// tests of every command use it as the verifier of the bases they write:
//
//   const CheckReport report = CheckBase(RealFileSystem(), base_dir);
//   EXPECT_TRUE(report.clean()) << report.Text();
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace tessel::check {

enum class ProblemKind {
  kFileMissing,       // an index file, MSGINFO.BBS or MSGTXT.BBS is missing
  kPartialRecord,     // a file is not a whole number of records
  kUnreadableHeader,  // a header record cannot be read
  kRecordCount,       // MSGIDX.BBS or MSGTOIDX.BBS holds another number of records
  kIndexEntry,        // a MSGIDX.BBS record does not describe its header
  kToIndexName,       // a MSGTOIDX.BBS name is not its header's
  kInfoCounter,       // a MSGINFO.BBS counter differs from the headers
  kTextOutside,       // a text run lies (partly) outside MSGTXT.BBS
  kTextOverlap,       // a text run shares blocks with another message's
  kShortBlock,        // a block other than a text's last holds fewer than 255 bytes
  kLengthOverField,   // a length byte larger than its field
  kFolderRange,       // a folder outside 1 .. 200
  kNumberRange,       // a message number outside 1 .. 32767
  kMissingReply,      // prevreply or nextreply names a number no header has
  kDuplicateNumber,   // a number that an earlier header has too
};

struct Problem {
  ProblemKind kind;
  std::string_view file;  // the base file it lies in: kMsgHdrName, kMsgIdxName, ...
  std::string text;       // one line, naming the file and record
};

// The kinds a rebuild of the index files mends.
bool RebuildMends(ProblemKind kind);

struct CheckReport {
  // False when the base cannot be read at all (no directory, no readable
  // MSGHDR.BBS); unreadable then says why.
  bool readable = true;
  std::string unreadable;
  std::uint32_t headers = 0;  // header records read
  std::vector<Problem> problems;

  bool clean() const { return readable && problems.empty(); }
  bool Has(ProblemKind kind) const;
  // Whether a rebuild of the index files mends something here.
  bool NeedsRebuild() const;
  // Every line (the unreadable reason or the problems), newline-ended.
  std::string Text() const;
};

// Reads the base in base_dir (files found case-insensitively, opened
// "deny none", nothing written) and reports the problems in file order:
// the header file's own, then the texts', numbers and links, the index
// files', MSGINFO.BBS's.
CheckReport CheckBase(FileSystem& fs, const std::string& base_dir);

}  // namespace tessel::check
