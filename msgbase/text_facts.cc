// Facts pulled out of message texts: the reply kludge, the author's
// address, the address texts with their points, and the size of the base.
#include <algorithm>

#include "msgbase/msg_text.h"

namespace tessel {

namespace {

// Puts a header file's position back when a helper returns.
class PositionKeeper {
 public:
  // The position is taken at construction, so the keeper has to be made before the first read that
  // moves the file. It holds a reference only: the header file must outlive it.
  explicit PositionKeeper(HeaderFile& file) : file_(file), position_(file.position()) {}
  ~PositionKeeper() { file_.Seek(position_); }
  PositionKeeper(const PositionKeeper&) = delete;
  PositionKeeper& operator=(const PositionKeeper&) = delete;

 private:
  HeaderFile& file_;
  std::uint32_t position_;
};

std::string_view TrimLeadingBlanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ') {
    s.remove_prefix(1);
  }
  return s;
}

// Up to (not including) the first CR or LF.
std::string_view UpToLineEnd(std::string_view s) {
  // With no line end in the text, find_first_of gives npos, the largest size value, and the
  // minimum falls back to the whole text.
  return s.substr(0, std::min(s.size(), s.find_first_of("\r\n")));
}

// A decimal number after leading blanks; anything else gives 0.
std::uint16_t NumberOrZero(std::string_view s) {
  // Blanks go first, so padding does not count against the limit of five characters. A trailing
  // blank is still no digit and makes the result 0.
  s = TrimLeadingBlanks(s);
  if (s.empty() || s.size() > 5) {
    return 0;
  }
  // Five digits reach 99999 at most, which fits 32 bits with no overflow; the 16-bit range is
  // checked once at the end. So "65535" is kept and "65536" gives 0.
  std::uint32_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') {
      return 0;
    }
    v = v * 10 + static_cast<std::uint32_t>(c - '0');
  }
  return v > 0xFFFF ? 0 : static_cast<std::uint16_t>(v);
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

// Works from left to right and cuts off each part it has read: "2:240/8.5" gives zone 2, then net
// 240 from "240/8.5", then node 8 and point 5. A part whose separator is missing is read from the
// whole rest and nothing is cut off, so "240/8" has zone 0 (the slash is no digit) but still net
// 240 and node 8.
NetAddressParts ParseKludgeAddress(std::string_view s, bool strip_trailing) {
  NetAddressParts a;
  if (const auto colon = s.find(':'); colon != std::string_view::npos) {
    a.zone = NumberOrZero(s.substr(0, colon));
    s.remove_prefix(colon + 1);
  } else {
    a.zone = NumberOrZero(s);
  }
  if (const auto slash = s.find('/'); slash != std::string_view::npos) {
    a.net = NumberOrZero(s.substr(0, slash));
    s.remove_prefix(slash + 1);
  } else {
    a.net = NumberOrZero(s);
  }
  // Needed for origin lines, where a domain or other text may follow the number: "8@fidonet" is
  // cut back to "8". Without it the node would be read as 0.
  if (strip_trailing) {
    while (!s.empty() && !IsDigit(s.back())) {
      s.remove_suffix(1);
    }
  }
  if (const auto dot = s.find('.'); dot != std::string_view::npos) {
    a.node = NumberOrZero(s.substr(0, dot));
    a.point = NumberOrZero(s.substr(dot + 1));
  } else {
    a.node = NumberOrZero(s);
  }
  return a;
}

// Turns the message's first MSGID value into the reply line for an answer to it. The result is
// empty when the header or the text file cannot be read or no block holds an MSGID.
std::string ReplyKludgeFor(FileSystem& fs, const std::string& base_dir, HeaderFile& header_file,
                           std::uint32_t recno) {
  PositionKeeper keep(header_file);
  auto header = header_file.Read(recno);
  if (!header) {
    return {};
  }
  auto file = TextFile::Open(fs, base_dir);
  if (!file) {
    return {};
  }
  std::string reply;
  file.value()->ForEachBlock(*header, [&reply](const MsgTxtBlock& block, std::uint32_t) {
    const std::string_view text = block.Text();
    const auto at = text.find(kMsgIdKludge);
    if (at == std::string_view::npos) {
      return true;
    }
    const std::string_view value =
        UpToLineEnd(TrimLeadingBlanks(text.substr(at + kMsgIdKludge.size())));
    reply = std::string(kReplyKludge) + std::string(value);
    // The limit counts the kludge marker as well as the value behind it.
    if (reply.size() > 255) {
      reply.resize(255);
    }
    return false;
  });
  return reply;
}

namespace {

// All four parts are overwritten together, so an address found in a later block never mixes with
// the leftovers of an incomplete one.
void SetAddress(AuthorInfo& r, const NetAddressParts& a) {
  r.zone = a.zone;
  r.net = a.net;
  r.node = a.node;
  r.point = a.point;
}

// The address value of an MSGID kludge: before the first blank when it
// stands within the first 16 characters, else before the first "@". A short
// address with a domain ("2:240/8@fidonet 1234") is cut at the "@" as well:
// read with the domain its node would be 0 and notices would go to the net's
// host instead of the author.
std::string_view MsgIdAddress(std::string_view text) {
  std::string_view rest = TrimLeadingBlanks(text);
  // The text handed in runs on to the end of the block, so a reply kludge may follow. Cutting
  // there keeps the address of the message replied to out of the result.
  if (const auto reply = rest.find(kReplyKludge); reply != std::string_view::npos) {
    rest = rest.substr(0, reply);
  }
  const auto blank = rest.find(' ');
  if (blank != std::string_view::npos && blank + 1 <= 16) {
    rest = rest.substr(0, blank);
  }
  return rest.substr(0, std::min(rest.size(), rest.find('@')));
}

}  // namespace

// Fills the name from the header first, then looks for the address block by block. Within a block
// an MSGID goes before an origin line. Every early return after the name is set hands back that
// name with whatever address was found so far, zeros if none.
AuthorInfo AuthorAddress(FileSystem& fs, const std::string& base_dir, HeaderFile& header_file,
                         std::uint32_t recno, const NameNormaliser& normalise) {
  AuthorInfo r;
  PositionKeeper keep(header_file);
  auto header = header_file.Read(recno);
  if (!header) {
    return r;
  }
  const MsgHdr& h = *header;
  r.name = h.whofrom.substr(0, hdr::kNameMax);
  if (normalise) {
    r.name = normalise(r.name);
  }
  // The normaliser may return a longer name than it was given, so the limit is applied a second
  // time.
  if (r.name.size() > hdr::kNameMax) {
    r.name.resize(hdr::kNameMax);
  }

  auto opened = TextFile::Open(fs, base_dir);
  if (!opened) {
    return r;
  }
  TextFile& file = *opened.value();
  std::uint32_t counted = 0;
  while (counted < h.numblocks) {
    // The sum is made in 32 bits, so a run that starts near block 65535 does not wrap round to the
    // start of the file.
    auto block = file.ReadBlock(std::uint32_t{h.startblock} + counted);
    if (!block) {
      return r;
    }
    ++counted;
    const std::string_view text = block->Text();
    if (const auto id = text.find(kMsgIdKludge); id != std::string_view::npos) {
      SetAddress(r, ParseKludgeAddress(MsgIdAddress(text.substr(id + kMsgIdKludge.size())), false));
    } else {
      // The origin prefix counts only at the start of a line, so the same words inside a sentence
      // are passed over. Both line ends are tried because texts may use LF, CR or the two
      // together.
      auto origin = text.find(std::string("\n") + std::string(kOriginPrefix));
      if (origin == std::string_view::npos) {
        origin = text.find(std::string("\r") + std::string(kOriginPrefix));
      }
      if (origin != std::string_view::npos) {
        std::string line(text.substr(origin + 1));
        if (line.size() < 20) {
          // The line may go on in the next block, which is then used up.
          if (counted >= h.numblocks) {
            return r;
          }
          auto next = file.ReadBlock(std::uint32_t{h.startblock} + counted);
          if (!next) {
            return r;
          }
          ++counted;
          const std::string_view more = next->Text();
          auto end = more.find(kCR);
          if (end == std::string_view::npos) {
            end = more.find(kLF);
          }
          if (end != std::string_view::npos) {
            line.append(more.substr(0, end));
          }
        }
        // The last bracket is taken, since the free text of an origin line may have its own: "My
        // board (Berlin) (2:240/8.5)" gives "2:240/8.5".
        const auto open = line.rfind('(');
        if (open == std::string::npos) {
          return r;
        }
        std::string_view inside = std::string_view(line).substr(open + 1);
        const auto close = inside.rfind(')');
        if (close == std::string_view::npos) {
          return r;
        }
        inside = inside.substr(0, close);
        // Skips a network name in front of the address: "FidoNet 2:240/8" becomes "2:240/8".
        const auto digit = std::find_if(inside.begin(), inside.end(), IsDigit);
        if (digit == inside.end()) {
          return r;
        }
        inside.remove_prefix(static_cast<std::size_t>(digit - inside.begin()));
        SetAddress(r, ParseKludgeAddress(inside, true));
      }
    }
    // An address without zone or net is not good enough to stop at; the search goes on and a later
    // block may replace it.
    if (r.zone != 0 && r.net != 0) {
      break;
    }
  }
  return r;
}

namespace {

std::string AddressText(unsigned zone, unsigned net, unsigned node) {
  return std::to_string(zone) + ":" + std::to_string(net) + "/" + std::to_string(node);
}

// The point behind a bare "FMPT"/"TOPT" anywhere in the text: skip the
// marker and one character, take up to the line end, at most 5 characters.
std::string PointAfter(std::string_view text, std::string_view marker) {
  const auto at = text.find(marker);
  if (at == std::string_view::npos) {
    return {};
  }
  const std::size_t from = at + marker.size() + 1;
  // A marker at the very end of the block would otherwise put the start past the text, where
  // substr throws.
  if (from >= text.size()) {
    return {};
  }
  return std::string(UpToLineEnd(text.substr(from)).substr(0, 5));
}

}  // namespace

// FMPT belongs to the origin and TOPT to the destination. With TOPT 12 a destination of 2:240/8
// becomes "2:240/8.12"; without a marker the address stays without a point.
AddressTexts AddressTextsOf(const MsgHdr& h, std::string_view first_block) {
  AddressTexts out;
  out.origin = AddressText(h.origzone, h.orignet, h.orignode);
  out.destination = AddressText(h.destzone, h.destnet, h.destnode);
  if (const std::string to = PointAfter(first_block, kToptKludge); !to.empty()) {
    out.destination += "." + to;
  }
  if (const std::string from = PointAfter(first_block, kFmptKludge); !from.empty()) {
    out.origin += "." + from;
  }
  return out;
}

// Whatever keeps the text from being read costs only the points: the addresses themselves come
// from the header and are still returned.
AddressTexts HeaderAddressTextsFor(FileSystem& fs, const std::string& base_dir, const MsgHdr& h) {
  // A message without blocks has no text of its own, and its startblock may be the block of
  // another message.
  if (h.numblocks == 0) {
    return AddressTextsOf(h, {});
  }
  auto file = TextFile::Open(fs, base_dir);
  if (!file) {
    return AddressTextsOf(h, {});
  }
  auto block = file.value()->ReadBlock(h.startblock);
  if (!block) {
    return AddressTextsOf(h, {});
  }
  return AddressTextsOf(h, block->Text());
}

// Looks the message up by its number, not its record, through a file handle of its own, so no
// shared header position moves. Both texts are empty when the number is not found or the file
// cannot be read.
AddressTexts HeaderAddressTexts(FileSystem& fs, const std::string& base_dir, std::int16_t msgnum) {
  auto opened = fs.Open(HeaderFilePath(fs, base_dir), OpenOptions{});
  if (!opened) {
    return {};
  }
  File& file = *opened.value();
  // Read in chunks of whole records; the first match in file order wins.
  constexpr std::size_t kChunkRecords = 256;
  std::vector<std::uint8_t> chunk(kChunkRecords * kMsgHdrSize);
  // The chunk is a whole number of records long, so no record straddles two reads.
  for (std::uint64_t offset = 0;; offset += chunk.size()) {
    auto got = file.ReadAt(offset, chunk);
    if (!got || *got < kMsgHdrSize) {
      return {};
    }
    const std::size_t records = *got / kMsgHdrSize;
    for (std::size_t i = 0; i < records; ++i) {
      auto header = DecodeMsgHdr(std::span(chunk).subspan(i * kMsgHdrSize, kMsgHdrSize));
      if (header && header->msgnum == msgnum) {
        file.Close();
        return HeaderAddressTextsFor(fs, base_dir, *header);
      }
    }
    // A read that did not fill the chunk was the last one. A cut-off record at its end was already
    // left out by the division above.
    if (*got < chunk.size()) {
      return {};
    }
  }
}

// Counts each file in the directory that fits the pattern, not just the ones a write session
// handles. The sum is 64-bit, and 0 when nothing matches.
std::uint64_t MessageBaseSize(FileSystem& fs, const std::string& base_dir) {
  std::uint64_t total = 0;
  for (const DirEntry& e : ListMatching(fs, base_dir, "MSG*.BBS")) {
    if (!e.directory) {
      total += e.size;
    }
  }
  return total;
}

}  // namespace tessel
