// FidoNet stored-message files (*.MSG): one message per file, named by its
// number, a 190-byte header followed by the text and one byte 0. This is
// the mailer's netmail folder format, so every byte here is read by other
// programs (mailers, tossers) and every file read here came from one.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/status.h"

namespace tessel {

// ---------------------------------------------------------------------------
// The header, 190 bytes; numbers are 16-bit little-endian, texts fixed-size
// arrays filled with bytes 0 behind the text (no length byte).
//   OFFSET SIZE FIELD
//        0   36 fromUserName
//       36   36 toUserName
//       72   72 subject
//      144   20 dateTime      "DD Mon YY  HH:MM:SS" and a byte 0
//      164    2 timesRead
//      166    2 destNode
//      168    2 origNode
//      170    2 cost
//      172    2 origNet
//      174    2 destNet
//      176    2 dateWritten   DOS packed date
//      178    2 timeWritten   DOS packed time
//      180    4 (reserved)
//      184    2 replyTo
//      186    2 attribute
//      188    2 nextReply
namespace msgfile {
inline constexpr std::size_t kFromUserName = 0;
inline constexpr std::size_t kToUserName = 36;
inline constexpr std::size_t kSubject = 72;
inline constexpr std::size_t kDateTime = 144;
inline constexpr std::size_t kTimesRead = 164;
inline constexpr std::size_t kDestNode = 166;
inline constexpr std::size_t kOrigNode = 168;
inline constexpr std::size_t kCost = 170;
inline constexpr std::size_t kOrigNet = 172;
inline constexpr std::size_t kDestNet = 174;
inline constexpr std::size_t kDateWritten = 176;
inline constexpr std::size_t kTimeWritten = 178;
inline constexpr std::size_t kReserved = 180;
inline constexpr std::size_t kReplyTo = 184;
inline constexpr std::size_t kAttribute = 186;
inline constexpr std::size_t kNextReply = 188;

inline constexpr std::size_t kNameSize = 36;
inline constexpr std::size_t kSubjectSize = 72;
inline constexpr std::size_t kDateTimeSize = 20;
// Written names and subjects leave their last byte 0, so a reader that
// looks for the terminating zero always finds one inside the field.
inline constexpr std::size_t kNameWritten = kNameSize - 1;
inline constexpr std::size_t kSubjectWritten = kSubjectSize - 1;
}  // namespace msgfile

inline constexpr std::size_t kMsgFileHeaderSize = msgfile::kNextReply + 2;
static_assert(kMsgFileHeaderSize == 190, "*.MSG headers are 190 bytes");

// Attribute bits of the header's attribute word.
inline constexpr std::uint16_t kMsgFilePrivate = 1u << 0;
inline constexpr std::uint16_t kMsgFileCrash = 1u << 1;
inline constexpr std::uint16_t kMsgFileReceived = 1u << 2;
inline constexpr std::uint16_t kMsgFileSent = 1u << 3;
inline constexpr std::uint16_t kMsgFileAttached = 1u << 4;
inline constexpr std::uint16_t kMsgFileKillSent = 1u << 7;
inline constexpr std::uint16_t kMsgFileLocal = 1u << 8;
inline constexpr std::uint16_t kMsgFileRequest = 1u << 11;
// What the program writes: letters, and file requests.
inline constexpr std::uint16_t kLetterAttribute =
    kMsgFilePrivate | kMsgFileKillSent | kMsgFileLocal;
inline constexpr std::uint16_t kFileRequestAttribute = kLetterAttribute | kMsgFileRequest;
static_assert(kLetterAttribute == 385 && kFileRequestAttribute == 2433);

struct MsgFileHeader {
  std::string from;
  std::string to;
  std::string subject;
  std::string date_text;  // dateTime up to its terminating byte
  std::uint16_t times_read = 0;
  std::uint16_t dest_node = 0;
  std::uint16_t orig_node = 0;
  std::uint16_t cost = 0;
  std::uint16_t orig_net = 0;
  std::uint16_t dest_net = 0;
  std::uint16_t date_written = 0;
  std::uint16_t time_written = 0;
  std::uint16_t reply_to = 0;
  std::uint16_t attribute = 0;
  std::uint16_t next_reply = 0;
  bool operator==(const MsgFileHeader&) const = default;
};

using MsgFileHeaderBytes = std::array<std::uint8_t, kMsgFileHeaderSize>;

// "20 Dec 26  10:00:00": day, English month, two-digit year, two blanks and
// the time, with leading zeros.
std::string MsgDateTimeText(const LocalDateTime& when);
// DOS packed date and time: (year - 1980) * 512 + month * 32 + day, and
// hour * 2048 + minute * 32 + second / 2. Years outside 1980 .. 2107 do not
// fit the seven year bits and give 0.
std::uint16_t DosPackedDate(const LocalDateTime& when);
std::uint16_t DosPackedTime(const LocalDateTime& when);

// The header of a new message written at `when`: names and subject cut so
// their fields keep a terminating zero, the date text and the packed date
// and time of that moment, every other number 0.
MsgFileHeader NewMsgFileHeader(std::string_view from, std::string_view to, std::string_view subject,
                               std::uint16_t dest_net, std::uint16_t dest_node,
                               std::uint16_t orig_net, std::uint16_t orig_node,
                               std::uint16_t attribute, const LocalDateTime& when);

MsgFileHeaderBytes EncodeMsgFileHeader(const MsgFileHeader& header);
// Fails when fewer than 190 bytes are given: such a file is no message file.
// Texts end at their first byte 0 (the whole field when there is none);
// the date text also ends at a byte 255 when it has no byte 0.
Result<MsgFileHeader> DecodeMsgFileHeader(std::span<const std::uint8_t> bytes);

// The text of a message file's refusal when it is shorter than its header.
inline constexpr std::string_view kNoMessageFileText =
    "not a message file (shorter than 190 bytes)";

// Reads the header of a message file; fails when the file cannot be opened
// or read, or is shorter than 190 bytes.
Result<MsgFileHeader> ReadMsgHeader(FileSystem& fs, const std::string& path);

// The number a message file's name gives: the decimal value of the part
// before its "." ("0042.MSG" gives 42); a name that is not a number, or
// one too large for 32 bits, gives 0.
std::uint32_t MsgFileNumber(std::string_view name);

// The message files of a directory, by number. name is the entry as found
// (its case kept), so the files listed are exactly the files opened.
struct MsgFileEntry {
  std::uint32_t number = 0;
  std::string name;
};
// Every file matching "*.MSG" (any case), sorted by number (equal numbers
// by name); fails when the directory cannot be listed.
Result<std::vector<MsgFileEntry>> ListMsgFiles(FileSystem& fs, const std::string& dir);

// The full name of the next message file in dir: the largest number found
// plus one, and never below 2 (1.MSG is the highwater mark of tossers and
// mailers, never sent). The extension takes the case of the file with the
// largest number, lower case without one, as the tossers on this system
// only pick up "*.msg". Empty when dir is not a directory.
std::string NextMsgFileName(FileSystem& fs, const std::string& dir);

// Creates the message file `path` exclusively and writes the header;
// when that number is taken meanwhile (another program wrote it), the next
// numbers are tried. Returns the name actually written; nothing is left
// behind on failure.
Result<std::string> WriteMsgHeader(FileSystem& fs, const std::string& path,
                                   const MsgFileHeader& header);

// Appends the contents of the temporary text file and the closing byte 0
// to the message file, then deletes the temporary file (also on failure;
// a temporary file that cannot be deleted does not fail the message).
Status AppendMsgBody(FileSystem& fs, const std::string& message_path, const std::string& text_path);

// A message file is written under the name of its number with the
// extension ".$$$", which no mailer or tosser picks up, and takes its own
// name only once it is whole: whatever stops the program, no half-written
// message is ever seen (and sent) as one. "12.msg" -> "12.$$$".
std::string UnfinishedMsgFileName(const std::string& path);
// The name an unfinished file written for path takes once whole: its own
// number (the next free one when path's was taken) with path's extension.
// "12.$$$" for "11.msg" -> "12.msg".
std::string FinishedMsgFileName(const std::string& unfinished, const std::string& path);
// Gives the whole message file `unfinished` the name `path`, or the next
// free number's when another program took that one meanwhile; an existing
// file is never replaced. Returns the name given; on failure the file
// keeps its unfinished name.
Result<std::string> FinishMsgFile(FileSystem& fs, const std::string& unfinished,
                                  const std::string& path);

}  // namespace tessel
