// Message texts in MSGTXT.BBS: the run of 256-byte blocks a header points
// to, the bytes that carry structure, writing new text, and the small
// helpers that pull facts out of a text (reply kludge, author address,
// address texts) or size the base. Readers never pass a message's own
// blocks nor the end of the file.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "msgbase/header_file.h"
#include "msgbase/records.h"
#include "platform/files.h"
#include "platform/status.h"

namespace tessel {

// Bytes with a meaning inside a text.
inline constexpr char kCR = 0x0D;            // end of a line (paragraph end)
inline constexpr char kLF = 0x0A;            // line feed; each consumer decides
inline constexpr char kSoftReturn = '\x8D';  // soft break, never shown or printed
inline constexpr char kKludgeMark = 0x01;    // ^A begins a kludge line
inline constexpr char kFiller = 0x00;        // skipped by the printed output

inline constexpr std::string_view kMsgIdKludge = "\x01MSGID: ";
inline constexpr std::string_view kReplyKludge = "\x01REPLY: ";
inline constexpr std::string_view kIntlKludge = "\x01INTL";
inline constexpr std::string_view kFmptKludge = "FMPT";
inline constexpr std::string_view kToptKludge = "TOPT";
inline constexpr std::string_view kOriginPrefix = " * Origin: ";

// How reading a text ended.
enum class TextFault {
  kNone,
  kNoTextFile,    // MSGTXT.BBS could not be opened
  kCannotLocate,  // the first block lies at or past the end of the file
  kCut,           // the run crossed the end of the file and was cut there
  kReadError,     // a block could not be read; the text stops before it
};

// The blocks of a header's run as they lie in the file.
struct BlockRun {
  std::vector<MsgTxtBlock> blocks;
  TextFault fault = TextFault::kNone;
};

struct MessageText {
  std::string text;  // the text bytes of the blocks read, in order
  TextFault fault = TextFault::kNone;
  std::uint32_t blocks = 0;  // blocks read
};

// MSGTXT.BBS opened for reading ("deny none") for the length of a command.
class TextFile {
 public:
  static Result<std::unique_ptr<TextFile>> Open(FileSystem& fs, const std::string& base_dir);

  // Whole blocks in the file (a short tail is not a block).
  std::uint32_t block_count() const { return block_count_; }
  // Whether the header's first text block lies inside the file; a text of
  // no blocks needs none.
  bool FirstBlockReachable(const MsgHdr& header) const {
    return header.numblocks == 0 || header.startblock < block_count_;
  }
  // Fails for a block at or past the end of the file or on a read error.
  Result<MsgTxtBlock> ReadBlock(std::uint32_t block);
  // The blocks of a header's run, read with one call when the file allows:
  // a run that crosses the end of the file is cut there, a read error stops
  // it right before the failing block.
  BlockRun ReadRun(const MsgHdr& header);
  // The whole text of a header (the text bytes of ReadRun's blocks).
  MessageText ReadText(const MsgHdr& header);
  // The same text into text, for walks that read one text after another:
  // the run is read into a buffer kept from call to call and its bytes go
  // straight into text (whose room is kept too).
  TextFault ReadTextInto(const MsgHdr& header, std::string& text);
  // Hands the header's blocks to visit one by one (index from 0) until it
  // returns false; the fault tells why the run ended early.
  TextFault ForEachBlock(const MsgHdr& header,
                         const std::function<bool(const MsgTxtBlock&, std::uint32_t)>& visit);

 private:
  TextFile(std::unique_ptr<File> file, std::uint32_t block_count)
      : file_(std::move(file)), block_count_(block_count) {}
  std::unique_ptr<File> file_;
  std::uint32_t block_count_;
  std::vector<std::uint8_t> run_buffer_;  // ReadTextInto's blocks as read
};

// Opens MSGTXT.BBS, reads one header's text and closes it again.
MessageText ReadMessageText(FileSystem& fs, const std::string& base_dir, const MsgHdr& header);

// Where new text went.
struct TextRun {
  std::uint16_t startblock = 0;
  std::uint16_t numblocks = 0;
};
// A text as the blocks that hold it in MSGTXT.BBS: every block but the last
// holds exactly 255 bytes and zero bytes are left out, so every Hudson
// reader sees the same text (some advance by the count and drop the text
// behind a short block, some end the text at a zero byte). Written through
// the base's write session (WriteSession::AppendText).
std::vector<std::uint8_t> EncodeTextBlocks(std::string_view text);
// The refusal text when a new text would pass block 65535.
inline constexpr std::string_view kTextFileFullText =
    "No room for more text in MSGTXT.BBS (block 65535 reached)";

// The reply kludge for an answer to the message of record recno: 0x01,
// "REPLY: " and its MSGID value, or empty. The header file's position is
// the same on return.
std::string ReplyKludgeFor(FileSystem& fs, const std::string& base_dir, HeaderFile& header_file,
                           std::uint32_t recno);

// NormaliseName of the header cleanup, passed in from above this library.
using NameNormaliser = std::function<std::string(std::string_view)>;

struct AuthorInfo {
  std::uint16_t zone = 0;
  std::uint16_t net = 0;
  std::uint16_t node = 0;
  std::uint16_t point = 0;
  std::string name;  // normalised whofrom, at most 35 characters
  bool operator==(const AuthorInfo&) const = default;
};
// The author's address from the MSGID kludge or the origin line, and the
// normalised name. The header file's position is the same on return.
AuthorInfo AuthorAddress(FileSystem& fs, const std::string& base_dir, HeaderFile& header_file,
                         std::uint32_t recno, const NameNormaliser& normalise);

struct NetAddressParts {
  std::uint16_t zone = 0;
  std::uint16_t net = 0;
  std::uint16_t node = 0;
  std::uint16_t point = 0;
  bool operator==(const NetAddressParts&) const = default;
};
// zone:net/node[.point]; components that are missing or not numbers give 0.
// strip_trailing drops non-digits behind the last component first.
NetAddressParts ParseKludgeAddress(std::string_view text, bool strip_trailing);

struct AddressTexts {
  std::string origin;       // origzone:orignet/orignode[.FMPT point]
  std::string destination;  // destzone:destnet/destnode[.TOPT point]
  bool operator==(const AddressTexts&) const = default;
};
// The address texts of the first header (in file order) with that number;
// both empty when there is none.
AddressTexts HeaderAddressTexts(FileSystem& fs, const std::string& base_dir, std::int16_t msgnum);
// The same for a header already found (by a number -> record map).
AddressTexts HeaderAddressTextsFor(FileSystem& fs, const std::string& base_dir,
                                   const MsgHdr& header);
// The same from the text of the header's first block, already read.
AddressTexts AddressTextsOf(const MsgHdr& header, std::string_view first_block);

// Sum of the sizes of the base directory's MSG*.BBS files; 64 bits, so a
// base past 4 GB is shown as it is, not as a wrapped or capped size.
std::uint64_t MessageBaseSize(FileSystem& fs, const std::string& base_dir);

}  // namespace tessel
