// Byte-by-byte encoding and decoding of the Hudson records.
#include "msgbase/records.h"

#include "msgbase/bytes.h"

namespace tessel {

using bytes::GetI16;
using bytes::GetString;
using bytes::GetU16;
using bytes::PutI16;
using bytes::PutString;
using bytes::PutU16;

namespace {
// Builds the one error the decoders return; what is the name of the base file the bytes belong to.
Status ShortRecord(std::string_view what) {
  return Status::Error("short " + std::string(what) + " record");
}
}  // namespace

// Reads each field at its fixed offset. The size test has to come first because the single-byte
// fields are taken with unchecked indexing; bytes beyond the first 187 are ignored.
Result<MsgHdr> DecodeMsgHdr(std::span<const std::uint8_t> b) {
  // A header cut short by the end of the file is unreadable.
  if (b.size() < kMsgHdrSize) {
    return ShortRecord("MSGHDR.BBS");
  }
  MsgHdr h;
  // The one signed number of the header: the bytes FF FF give -1 here, where GetU16 would give
  // 65535.
  h.msgnum = GetI16(b, hdr::kMsgnum);
  h.prevreply = GetU16(b, hdr::kPrevreply);
  h.nextreply = GetU16(b, hdr::kNextreply);
  h.timesread = GetU16(b, hdr::kTimesread);
  h.startblock = GetU16(b, hdr::kStartblock);
  h.numblocks = GetU16(b, hdr::kNumblocks);
  h.destnet = GetU16(b, hdr::kDestnet);
  h.destnode = GetU16(b, hdr::kDestnode);
  h.orignet = GetU16(b, hdr::kOrignet);
  h.orignode = GetU16(b, hdr::kOrignode);
  h.destzone = b[hdr::kDestzone];
  h.origzone = b[hdr::kOrigzone];
  h.cost = GetU16(b, hdr::kCost);
  h.msgattr = b[hdr::kMsgattr];
  h.netattr = b[hdr::kNetattr];
  h.board = b[hdr::kBoard];
  // Only the bytes inside each length are kept, so encoding the header again writes zeros where
  // the file may have held leftovers behind a string.
  h.posttime = GetString(b, hdr::kPosttime, hdr::kPosttimeMax);
  h.postdate = GetString(b, hdr::kPostdate, hdr::kPostdateMax);
  h.whoto = GetString(b, hdr::kWhoto, hdr::kNameMax);
  h.whofrom = GetString(b, hdr::kWhofrom, hdr::kNameMax);
  h.subject = GetString(b, hdr::kSubject, hdr::kSubjectMax);
  return h;
}

MsgHdrBytes EncodeMsgHdr(const MsgHdr& h) {
  // Zero-filled at the start, which leaves the unused tail of a short string field zero.
  MsgHdrBytes out{};
  std::span<std::uint8_t> b(out);
  PutI16(b, hdr::kMsgnum, h.msgnum);
  PutU16(b, hdr::kPrevreply, h.prevreply);
  PutU16(b, hdr::kNextreply, h.nextreply);
  PutU16(b, hdr::kTimesread, h.timesread);
  PutU16(b, hdr::kStartblock, h.startblock);
  PutU16(b, hdr::kNumblocks, h.numblocks);
  PutU16(b, hdr::kDestnet, h.destnet);
  PutU16(b, hdr::kDestnode, h.destnode);
  PutU16(b, hdr::kOrignet, h.orignet);
  PutU16(b, hdr::kOrignode, h.orignode);
  b[hdr::kDestzone] = h.destzone;
  b[hdr::kOrigzone] = h.origzone;
  PutU16(b, hdr::kCost, h.cost);
  b[hdr::kMsgattr] = h.msgattr;
  b[hdr::kNetattr] = h.netattr;
  b[hdr::kBoard] = h.board;
  // The limits are text widths without the length byte: posttime takes 1 + 5 bytes from offset 27,
  // so postdate begins at 33.
  PutString(b, hdr::kPosttime, hdr::kPosttimeMax, h.posttime);
  PutString(b, hdr::kPostdate, hdr::kPostdateMax, h.postdate);
  PutString(b, hdr::kWhoto, hdr::kNameMax, h.whoto);
  PutString(b, hdr::kWhofrom, hdr::kNameMax, h.whofrom);
  PutString(b, hdr::kSubject, hdr::kSubjectMax, h.subject);
  return out;
}

// Tests the flags in a fixed order, which is also the order of the texts. With msgattr 0x44 and
// netattr 0x01 the result is "Kill/Sent  Local  Sent".
std::string ShortFlagText(const MsgHdr& h) {
  std::string out;
  auto add = [&out](std::string_view text) {
    // The separator goes in front of every text but the first, so none is left at the end.
    if (!out.empty()) {
      out += "  ";
    }
    out += text;
  };
  // The netattr flags count only for netmail; on other messages their bits are ignored.
  if (HasFlag(h.msgattr, kMsgNetmail)) {
    if (HasFlag(h.netattr, kNetKillSent)) {
      add("Kill/Sent");
    }
    if (HasFlag(h.netattr, kNetFileAttach)) {
      add("File attach");
    }
    if (HasFlag(h.netattr, kNetCrash)) {
      add("Crash");
    }
  }
  if (HasFlag(h.msgattr, kMsgDeleted)) {
    add("Deleted");
  }
  if (HasFlag(h.msgattr, kMsgLocal)) {
    add("Local");
  }
  // This "Sent" is derived from msgattr alone: a local message no longer waiting for echomail
  // export. It therefore never appears together with the pending text below.
  if (HasFlag(h.msgattr, kMsgLocal) && !HasFlag(h.msgattr, kMsgEchoPendingExport)) {
    add("Sent");
  }
  if (HasFlag(h.msgattr, kMsgEchoPendingExport)) {
    add("Echomail pending export");
  }
  if (HasFlag(h.msgattr, kMsgPrivate)) {
    add("Private");
  }
  if (HasFlag(h.msgattr, kMsgReceived)) {
    add("Received");
  }
  return out;
}

Result<MsgIdx> DecodeMsgIdx(std::span<const std::uint8_t> b) {
  if (b.size() < kMsgIdxSize) {
    return ShortRecord("MSGIDX.BBS");
  }
  // The number is signed so that the -1 of a deleted entry comes back as -1.
  return MsgIdx{GetI16(b, idx::kMsgnum), b[idx::kBoard]};
}

MsgIdxBytes EncodeMsgIdx(const MsgIdx& e) {
  MsgIdxBytes out{};
  PutI16(out, idx::kMsgnum, e.msgnum);
  out[idx::kBoard] = e.board;
  return out;
}

// A deleted header keeps its board in the index; only the number is replaced, so message 12 in
// folder 3 becomes {-1, 3}.
MsgIdx IndexEntryFor(const MsgHdr& h) {
  return MsgIdx{IsDeleted(h) ? kDeletedIndexNumber : h.msgnum, h.board};
}

Result<MsgToIdx> DecodeMsgToIdx(std::span<const std::uint8_t> b) {
  if (b.size() < kMsgToIdxSize) {
    return ShortRecord("MSGTOIDX.BBS");
  }
  return MsgToIdx{GetString(b, toidx::kName, toidx::kNameMax)};
}

MsgToIdxBytes EncodeMsgToIdx(const MsgToIdx& e) {
  MsgToIdxBytes out{};
  // A name longer than 35 bytes is cut to fit the field.
  PutString(out, toidx::kName, toidx::kNameMax, e.name);
  return out;
}

std::string ToIdxName(const MsgHdr& h) {
  // Has to be tested before the deleted flag: msgattr 0x11 carries both and must give the received
  // text.
  if (HasFlag(h.msgattr, kMsgReceived)) {
    return std::string(kReceivedName);
  }
  if (HasFlag(h.msgattr, kMsgDeleted)) {
    return std::string(kDeletedName);
  }
  return h.whoto;
}

Result<MsgInfo> DecodeMsgInfo(std::span<const std::uint8_t> b) {
  if (b.size() < kMsgInfoSize) {
    return ShortRecord("MSGINFO.BBS");
  }
  MsgInfo r;
  r.low = GetU16(b, info::kLow);
  r.high = GetU16(b, info::kHigh);
  r.total = GetU16(b, info::kTotal);
  // Index i belongs to folder i + 1. The last one, i = 199, is read at offset 6 + 398 = 404 and
  // ends exactly at the record's 406 bytes.
  for (std::size_t i = 0; i < r.perboard.size(); ++i) {
    r.perboard[i] = GetU16(b, info::kPerboard + 2 * i);
  }
  return r;
}

MsgInfoBytes EncodeMsgInfo(const MsgInfo& r) {
  MsgInfoBytes out{};
  PutU16(out, info::kLow, r.low);
  PutU16(out, info::kHigh, r.high);
  PutU16(out, info::kTotal, r.total);
  for (std::size_t i = 0; i < r.perboard.size(); ++i) {
    PutU16(out, info::kPerboard + 2 * i, r.perboard[i]);
  }
  return out;
}

// Takes the count byte as it stands; no value of it can exceed the 255 text bytes, so Text() stays
// inside the array.
Result<MsgTxtBlock> DecodeMsgTxtBlock(std::span<const std::uint8_t> b) {
  // A block cut short by the end of the file is not a block.
  if (b.size() < kMsgTxtBlockSize) {
    return ShortRecord("MSGTXT.BBS");
  }
  MsgTxtBlock block;
  block.count = b[txt::kCount];
  // All 255 bytes are copied, not just the counted ones, so bytes behind the count survive
  // decoding and encoding, unlike those of the string fields.
  std::copy_n(b.begin() + txt::kText, txt::kTextMax, block.text.begin());
  return block;
}

MsgTxtBlockBytes EncodeMsgTxtBlock(const MsgTxtBlock& block) {
  MsgTxtBlockBytes out{};
  out[txt::kCount] = block.count;
  std::copy(block.text.begin(), block.text.end(), out.begin() + txt::kText);
  return out;
}

// Fills one block only; a caller with longer text has to continue at byte 255 with another call.
// Empty text gives a block with count 0.
MsgTxtBlock MakeTextBlock(std::string_view text) {
  MsgTxtBlock block;
  // The limit also keeps the count within its single byte: 256 would be stored as 0.
  const std::size_t n = std::min(text.size(), txt::kTextMax);
  block.count = static_cast<std::uint8_t>(n);
  std::copy_n(reinterpret_cast<const std::uint8_t*>(text.data()), n, block.text.begin());
  return block;
}

Result<LastRead> DecodeLastRead(std::span<const std::uint8_t> b) {
  if (b.size() < kLastReadSize) {
    return ShortRecord("LASTREAD.BBS");
  }
  LastRead r;
  // There is no leading field, so folder 1 is at offset 0 and folder 200 at 398.
  for (std::size_t i = 0; i < r.lastread.size(); ++i) {
    r.lastread[i] = GetU16(b, 2 * i);
  }
  return r;
}

// Writes all 200 pointers, including the zeros of folders never set.
LastReadBytes EncodeLastRead(const LastRead& r) {
  LastReadBytes out{};
  for (std::size_t i = 0; i < r.lastread.size(); ++i) {
    PutU16(out, 2 * i, r.lastread[i]);
  }
  return out;
}

}  // namespace tessel
