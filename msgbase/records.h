// The records of the six Hudson base files, their byte layouts, the flag
// masks of a header and the derived texts (short flags, MSGTOIDX name).
// All numbers are little-endian; strings are a length byte followed by the
// field's full width, and bytes behind the length are never read.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/status.h"

namespace tessel {

// File names of the base (found case-insensitively in the base directory).
inline constexpr std::string_view kMsgHdrName = "MSGHDR.BBS";
inline constexpr std::string_view kMsgIdxName = "MSGIDX.BBS";
inline constexpr std::string_view kMsgToIdxName = "MSGTOIDX.BBS";
inline constexpr std::string_view kMsgInfoName = "MSGINFO.BBS";
inline constexpr std::string_view kMsgTxtName = "MSGTXT.BBS";
inline constexpr std::string_view kLastReadName = "LASTREAD.BBS";

// Folders are numbered 1 .. 200; every per-folder table has 200 entries.
inline constexpr int kFolderCount = 200;
inline bool ValidFolder(int board) {
  return board >= 1 && board <= kFolderCount;
}

// Highest record and block numbers a base can address (16-bit on disk).
inline constexpr std::uint32_t kMaxRecordNumber = 65535;
inline constexpr std::uint32_t kMaxBlockNumber = 65535;

// ---------------------------------------------------------------------------
// MSGHDR.BBS: one MsgHdr per message, 187 bytes.
//   OFFSET SIZE FIELD
//        0    2 msgnum      signed, 1 .. 32767
//        2    2 prevreply   previous message of the reply chain, 0 none
//        4    2 nextreply   next message of the reply chain, 0 none
//        6    2 timesread
//        8    2 startblock  first block in MSGTXT.BBS
//       10    2 numblocks
//       12    2 destnet
//       14    2 destnode
//       16    2 orignet
//       18    2 orignode
//       20    1 destzone
//       21    1 origzone
//       22    2 cost
//       24    1 msgattr
//       25    1 netattr
//       26    1 board       folder 1 .. 200
//       27    6 posttime    length byte + 5
//       33    9 postdate    length byte + 8
//       42   36 whoto       length byte + 35
//       78   36 whofrom     length byte + 35
//      114   73 subject     length byte + 72
namespace hdr {
inline constexpr std::size_t kMsgnum = 0;
inline constexpr std::size_t kPrevreply = 2;
inline constexpr std::size_t kNextreply = 4;
inline constexpr std::size_t kTimesread = 6;
inline constexpr std::size_t kStartblock = 8;
inline constexpr std::size_t kNumblocks = 10;
inline constexpr std::size_t kDestnet = 12;
inline constexpr std::size_t kDestnode = 14;
inline constexpr std::size_t kOrignet = 16;
inline constexpr std::size_t kOrignode = 18;
inline constexpr std::size_t kDestzone = 20;
inline constexpr std::size_t kOrigzone = 21;
inline constexpr std::size_t kCost = 22;
inline constexpr std::size_t kMsgattr = 24;
inline constexpr std::size_t kNetattr = 25;
inline constexpr std::size_t kBoard = 26;
inline constexpr std::size_t kPosttime = 27;
inline constexpr std::size_t kPostdate = 33;
inline constexpr std::size_t kWhoto = 42;
inline constexpr std::size_t kWhofrom = 78;
inline constexpr std::size_t kSubject = 114;

inline constexpr std::size_t kPosttimeMax = 5;
inline constexpr std::size_t kPostdateMax = 8;
inline constexpr std::size_t kNameMax = 35;
inline constexpr std::size_t kSubjectMax = 72;
}  // namespace hdr

inline constexpr std::size_t kMsgHdrSize = hdr::kSubject + 1 + hdr::kSubjectMax;
static_assert(kMsgHdrSize == 187, "MSGHDR.BBS records are 187 bytes");

struct MsgHdr {
  std::int16_t msgnum = 0;
  std::uint16_t prevreply = 0;
  std::uint16_t nextreply = 0;
  std::uint16_t timesread = 0;
  std::uint16_t startblock = 0;
  std::uint16_t numblocks = 0;
  std::uint16_t destnet = 0;
  std::uint16_t destnode = 0;
  std::uint16_t orignet = 0;
  std::uint16_t orignode = 0;
  std::uint8_t destzone = 0;
  std::uint8_t origzone = 0;
  std::uint16_t cost = 0;
  std::uint8_t msgattr = 0;
  std::uint8_t netattr = 0;
  std::uint8_t board = 0;
  // The string fields hold only the bytes inside their length (a length
  // byte beyond the field's width reads as the width).
  std::string posttime;
  std::string postdate;
  std::string whoto;
  std::string whofrom;
  std::string subject;

  bool operator==(const MsgHdr&) const = default;
};

using MsgHdrBytes = std::array<std::uint8_t, kMsgHdrSize>;

// Fails only when fewer than kMsgHdrSize bytes are given.
Result<MsgHdr> DecodeMsgHdr(std::span<const std::uint8_t> bytes);
// Strings longer than their field are cut; bytes behind a length are zero.
MsgHdrBytes EncodeMsgHdr(const MsgHdr& header);

// ---------------------------------------------------------------------------
// The fourteen flag masks. A flag is set when (byte & mask) == mask.
// msgattr:
inline constexpr std::uint8_t kMsgDeleted = 0x01;
inline constexpr std::uint8_t kMsgNetPendingExport = 0x02;
inline constexpr std::uint8_t kMsgNetmail = 0x04;
inline constexpr std::uint8_t kMsgPrivate = 0x08;
inline constexpr std::uint8_t kMsgReceived = 0x10;
inline constexpr std::uint8_t kMsgEchoPendingExport = 0x20;
inline constexpr std::uint8_t kMsgLocal = 0x40;
// netattr:
inline constexpr std::uint8_t kNetKillSent = 0x01;
inline constexpr std::uint8_t kNetSent = 0x02;
inline constexpr std::uint8_t kNetFileAttach = 0x04;
inline constexpr std::uint8_t kNetCrash = 0x08;
inline constexpr std::uint8_t kNetRequestReceipt = 0x10;
inline constexpr std::uint8_t kNetAuditRequest = 0x20;
inline constexpr std::uint8_t kNetReturnReceipt = 0x40;

struct FlagName {
  std::uint8_t mask;
  std::string_view name;
};

// The names the program shows for the flags, bit 0 first (bit 7 is never
// shown).
inline constexpr std::array<FlagName, 7> kMsgAttrNames = {{
    {kMsgDeleted, "Deleted"},
    {kMsgNetPendingExport, "Netmail pending export"},
    {kMsgNetmail, "Netmail message"},
    {kMsgPrivate, "Private"},
    {kMsgReceived, "Received"},
    {kMsgEchoPendingExport, "Echomail pending export"},
    {kMsgLocal, "Locally generated message"},
}};
inline constexpr std::array<FlagName, 7> kNetAttrNames = {{
    {kNetKillSent, "Kill/Sent"},
    {kNetSent, "Sent"},
    {kNetFileAttach, "File attach"},
    {kNetCrash, "Crash"},
    {kNetRequestReceipt, "Request receipt"},
    {kNetAuditRequest, "Audit request"},
    {kNetReturnReceipt, "Return receipt"},
}};

inline bool HasFlag(std::uint8_t flags, std::uint8_t mask) {
  return (flags & mask) == mask;
}
inline bool IsDeleted(const MsgHdr& header) {
  return HasFlag(header.msgattr, kMsgDeleted);
}

// The short flag texts above a viewed or printed message, joined by two
// blanks ("Kill/Sent  Local  Sent", ...); empty when no flag applies.
std::string ShortFlagText(const MsgHdr& header);

// ---------------------------------------------------------------------------
// MSGIDX.BBS: one MsgIdx per header record, 3 bytes.
//   OFFSET SIZE FIELD
//        0    2 msgnum  0 or below: deleted (the program writes -1)
//        2    1 board
namespace idx {
inline constexpr std::size_t kMsgnum = 0;
inline constexpr std::size_t kBoard = 2;
}  // namespace idx
inline constexpr std::size_t kMsgIdxSize = idx::kBoard + 1;
static_assert(kMsgIdxSize == 3, "MSGIDX.BBS records are 3 bytes");

inline constexpr std::int16_t kDeletedIndexNumber = -1;

struct MsgIdx {
  std::int16_t msgnum = 0;
  std::uint8_t board = 0;
  bool operator==(const MsgIdx&) const = default;
};
using MsgIdxBytes = std::array<std::uint8_t, kMsgIdxSize>;
Result<MsgIdx> DecodeMsgIdx(std::span<const std::uint8_t> bytes);
MsgIdxBytes EncodeMsgIdx(const MsgIdx& entry);
// The index entry the rebuild writes for a header (-1 for a deleted one).
MsgIdx IndexEntryFor(const MsgHdr& header);

// ---------------------------------------------------------------------------
// MSGTOIDX.BBS: one MsgToIdx per header record, 36 bytes.
//   OFFSET SIZE FIELD
//        0   36 name  length byte + 35; written with zero bytes behind it
namespace toidx {
inline constexpr std::size_t kName = 0;
inline constexpr std::size_t kNameMax = 35;
}  // namespace toidx
inline constexpr std::size_t kMsgToIdxSize = toidx::kName + 1 + toidx::kNameMax;
static_assert(kMsgToIdxSize == 36, "MSGTOIDX.BBS records are 36 bytes");

inline constexpr std::string_view kReceivedName = "* Received *";
inline constexpr std::string_view kDeletedName = "* Deleted *";

struct MsgToIdx {
  std::string name;
  bool operator==(const MsgToIdx&) const = default;
};
using MsgToIdxBytes = std::array<std::uint8_t, kMsgToIdxSize>;
Result<MsgToIdx> DecodeMsgToIdx(std::span<const std::uint8_t> bytes);
MsgToIdxBytes EncodeMsgToIdx(const MsgToIdx& entry);
// The MSGTOIDX name rule: "* Received *" for a received message (this wins),
// else "* Deleted *" for a deleted one, else the header's whoto.
std::string ToIdxName(const MsgHdr& header);

// ---------------------------------------------------------------------------
// MSGINFO.BBS: a single MsgInfo record, 406 bytes.
//   OFFSET SIZE FIELD
//        0    2 low
//        2    2 high
//        4    2 total
//        6  400 perboard  200 counters; folder b at offset 4 + 2b
namespace info {
inline constexpr std::size_t kLow = 0;
inline constexpr std::size_t kHigh = 2;
inline constexpr std::size_t kTotal = 4;
inline constexpr std::size_t kPerboard = 6;
}  // namespace info
inline constexpr std::size_t kMsgInfoSize = info::kPerboard + 2 * kFolderCount;
static_assert(kMsgInfoSize == 406, "MSGINFO.BBS records are 406 bytes");

struct MsgInfo {
  std::uint16_t low = 0;
  std::uint16_t high = 0;
  std::uint16_t total = 0;
  std::array<std::uint16_t, kFolderCount> perboard{};  // [0] is folder 1

  // The counter of a folder; 0 for a folder outside 1 .. 200.
  std::uint16_t Count(int board) const {
    return ValidFolder(board) ? perboard[static_cast<std::size_t>(board - 1)] : 0;
  }
  // Raises a folder's counter; a folder outside 1 .. 200 has none.
  void Raise(int board) {
    if (ValidFolder(board)) {
      ++perboard[static_cast<std::size_t>(board - 1)];
    }
  }
  // Lowers a folder's counter, never below 0.
  void Lower(int board) {
    if (ValidFolder(board) && perboard[static_cast<std::size_t>(board - 1)] > 0) {
      --perboard[static_cast<std::size_t>(board - 1)];
    }
  }
  bool operator==(const MsgInfo&) const = default;
};
using MsgInfoBytes = std::array<std::uint8_t, kMsgInfoSize>;
Result<MsgInfo> DecodeMsgInfo(std::span<const std::uint8_t> bytes);
MsgInfoBytes EncodeMsgInfo(const MsgInfo& record);

// ---------------------------------------------------------------------------
// MSGTXT.BBS: blocks of 256 bytes.
//   OFFSET SIZE FIELD
//        0    1 count  text bytes in this block, 0 .. 255
//        1  255 text
namespace txt {
inline constexpr std::size_t kCount = 0;
inline constexpr std::size_t kText = 1;
inline constexpr std::size_t kTextMax = 255;
}  // namespace txt
inline constexpr std::size_t kMsgTxtBlockSize = txt::kText + txt::kTextMax;
static_assert(kMsgTxtBlockSize == 256, "MSGTXT.BBS blocks are 256 bytes");

struct MsgTxtBlock {
  std::uint8_t count = 0;
  std::array<std::uint8_t, txt::kTextMax> text{};

  std::string_view Text() const {
    return std::string_view(reinterpret_cast<const char*>(text.data()), count);
  }
};
using MsgTxtBlockBytes = std::array<std::uint8_t, kMsgTxtBlockSize>;
Result<MsgTxtBlock> DecodeMsgTxtBlock(std::span<const std::uint8_t> bytes);
MsgTxtBlockBytes EncodeMsgTxtBlock(const MsgTxtBlock& block);
// A block holding the first 255 bytes of text (the rest is left out).
MsgTxtBlock MakeTextBlock(std::string_view text);

// ---------------------------------------------------------------------------
// LASTREAD.BBS: one LastRead per bulletin-board user, 400 bytes.
//   OFFSET SIZE FIELD
//        0  400 lastread  200 message numbers; folder b at offset 2(b - 1)
inline constexpr std::size_t kLastReadSize = 2 * kFolderCount;
static_assert(kLastReadSize == 400, "LASTREAD.BBS records are 400 bytes");

struct LastRead {
  std::array<std::uint16_t, kFolderCount> lastread{};  // [0] is folder 1

  // The pointer of a folder; 0 for a folder outside 1 .. 200.
  std::uint16_t Get(int board) const {
    return ValidFolder(board) ? lastread[static_cast<std::size_t>(board - 1)] : 0;
  }
  // Sets a folder's pointer; a folder outside 1 .. 200 has none.
  void Set(int board, std::uint16_t msgnum) {
    if (ValidFolder(board)) {
      lastread[static_cast<std::size_t>(board - 1)] = msgnum;
    }
  }
  bool operator==(const LastRead&) const = default;
};
using LastReadBytes = std::array<std::uint8_t, kLastReadSize>;
Result<LastRead> DecodeLastRead(std::span<const std::uint8_t> bytes);
LastReadBytes EncodeLastRead(const LastRead& record);

}  // namespace tessel
