// Reading and writing message texts in MSGTXT.BBS.
#include "msgbase/msg_text.h"

#include <algorithm>
#include <limits>

namespace tessel {

Result<std::unique_ptr<TextFile>> TextFile::Open(FileSystem& fs, const std::string& base_dir) {
  const std::string path = BaseFilePath(fs, base_dir, kMsgTxtName);
  auto opened = fs.Open(path, OpenOptions{});
  if (!opened) {
    return opened.status();
  }
  auto size = opened.value()->Size();
  if (!size) {
    return size.status();
  }
  // A short tail behind the last whole block is not a block.
  const std::uint64_t blocks =
      std::min<std::uint64_t>(*size / kMsgTxtBlockSize, std::numeric_limits<std::uint32_t>::max());
  return std::unique_ptr<TextFile>(
      new TextFile(std::move(opened.value()), static_cast<std::uint32_t>(blocks)));
}

Result<MsgTxtBlock> TextFile::ReadBlock(std::uint32_t block) {
  // Seeking to or past the end of the file does not find a block.
  if (block >= block_count_) {
    return Status::Error("text block past the end of MSGTXT.BBS");
  }
  MsgTxtBlockBytes raw{};
  auto got = file_->ReadAt(std::uint64_t{block} * kMsgTxtBlockSize, raw);
  if (!got) {
    return got.status();
  }
  if (*got < kMsgTxtBlockSize) {
    return Status::Error("short text block");
  }
  return DecodeMsgTxtBlock(raw);
}

TextFault TextFile::ForEachBlock(
    const MsgHdr& header, const std::function<bool(const MsgTxtBlock&, std::uint32_t)>& visit) {
  if (header.numblocks == 0) {
    return TextFault::kNone;
  }
  if (header.startblock >= block_count_) {
    return TextFault::kCannotLocate;
  }
  for (std::uint32_t i = 0; i < header.numblocks; ++i) {
    const std::uint32_t block = std::uint32_t{header.startblock} + i;
    // A run that crosses the end of the file is cut there.
    if (block >= block_count_) {
      return TextFault::kCut;
    }
    auto read = ReadBlock(block);
    if (!read) {
      return TextFault::kReadError;
    }
    if (!visit(*read, i)) {
      return TextFault::kNone;
    }
  }
  return TextFault::kNone;
}

MessageText TextFile::ReadText(const MsgHdr& header) {
  MessageText out;
  if (header.numblocks == 0) {
    return out;
  }
  if (header.startblock >= block_count_) {
    out.fault = TextFault::kCannotLocate;
    return out;
  }
  // The whole run in one read, cut at the end of the file.
  const std::uint32_t available = block_count_ - header.startblock;
  const std::uint32_t blocks = std::min<std::uint32_t>(header.numblocks, available);
  std::vector<std::uint8_t> raw(std::size_t{blocks} * kMsgTxtBlockSize);
  auto got = file_->ReadAt(std::uint64_t{header.startblock} * kMsgTxtBlockSize, raw);
  if (!got || *got < raw.size()) {
    // Block by block, so the text stops right before the block that failed.
    out.fault = ForEachBlock(header, [&out](const MsgTxtBlock& block, std::uint32_t) {
      out.text.append(block.Text());
      ++out.blocks;
      return true;
    });
    return out;
  }
  out.text.reserve(std::size_t{blocks} * txt::kTextMax);
  for (std::uint32_t i = 0; i < blocks; ++i) {
    const std::uint8_t* block = raw.data() + std::size_t{i} * kMsgTxtBlockSize;
    out.text.append(reinterpret_cast<const char*>(block + txt::kText), block[txt::kCount]);
  }
  out.blocks = blocks;
  // A run that crosses the end of the file is cut there.
  if (blocks < header.numblocks) {
    out.fault = TextFault::kCut;
  }
  return out;
}

MessageText ReadMessageText(FileSystem& fs, const std::string& base_dir, const MsgHdr& header) {
  auto file = TextFile::Open(fs, base_dir);
  if (!file) {
    MessageText out;
    out.fault = TextFault::kNoTextFile;
    return out;
  }
  return file.value()->ReadText(header);
}

Result<TextRun> AppendMessageText(FileSystem& fs, const std::string& base_dir,
                                  std::string_view text) {
  std::string body;
  body.reserve(text.size());
  // A zero byte inside the counted text ends it for some readers.
  for (char c : text) {
    if (c != kFiller) {
      body += c;
    }
  }
  const std::size_t blocks = (body.size() + txt::kTextMax - 1) / txt::kTextMax;

  const std::string path = BaseFilePath(fs, base_dir, kMsgTxtName);
  OpenOptions options;
  options.mode = OpenMode::kReadWriteDenyWrite;
  options.create = true;
  auto opened = fs.Open(path, options);
  if (!opened) {
    return opened.status();
  }
  File& file = *opened.value();
  auto size = file.Size();
  if (!size) {
    return size.status();
  }
  const std::uint64_t start = *size / kMsgTxtBlockSize;
  // startblock and every block of the run must stay addressable in 16 bits.
  if (start > kMaxBlockNumber || (blocks > 0 && start + blocks - 1 > kMaxBlockNumber) ||
      blocks > 0xFFFF) {
    return Status::Error(std::string(kTextFileFullText));
  }
  std::vector<std::uint8_t> data;
  data.reserve(blocks * kMsgTxtBlockSize);
  for (std::size_t i = 0; i < blocks; ++i) {
    const MsgTxtBlockBytes raw = EncodeMsgTxtBlock(
        MakeTextBlock(std::string_view(body).substr(i * txt::kTextMax, txt::kTextMax)));
    data.insert(data.end(), raw.begin(), raw.end());
  }
  if (!data.empty()) {
    Status written = file.WriteAt(start * kMsgTxtBlockSize, data);
    if (!written) {
      return written;
    }
  }
  Status closed = file.Close();
  if (!closed) {
    return closed;
  }
  return TextRun{static_cast<std::uint16_t>(start), static_cast<std::uint16_t>(blocks)};
}

namespace {

// Puts a header file's position back when a helper returns.
class PositionKeeper {
 public:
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
  return s.substr(0, std::min(s.size(), s.find_first_of("\r\n")));
}

// A decimal number after leading blanks; anything else gives 0.
std::uint16_t NumberOrZero(std::string_view s) {
  s = TrimLeadingBlanks(s);
  if (s.empty() || s.size() > 5) {
    return 0;
  }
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
    if (reply.size() > 255) {
      reply.resize(255);
    }
    return false;
  });
  return reply;
}

namespace {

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
    auto block = file.ReadBlock(std::uint32_t{h.startblock} + counted);
    if (!block) {
      return r;
    }
    ++counted;
    const std::string_view text = block->Text();
    if (const auto id = text.find(kMsgIdKludge); id != std::string_view::npos) {
      SetAddress(r, ParseKludgeAddress(MsgIdAddress(text.substr(id + kMsgIdKludge.size())), false));
    } else {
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
        const auto digit = std::find_if(inside.begin(), inside.end(), IsDigit);
        if (digit == inside.end()) {
          return r;
        }
        inside.remove_prefix(static_cast<std::size_t>(digit - inside.begin()));
        SetAddress(r, ParseKludgeAddress(inside, true));
      }
    }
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
  if (from >= text.size()) {
    return {};
  }
  return std::string(UpToLineEnd(text.substr(from)).substr(0, 5));
}

}  // namespace

AddressTexts HeaderAddressTextsFor(FileSystem& fs, const std::string& base_dir, const MsgHdr& h) {
  AddressTexts out;
  out.origin = AddressText(h.origzone, h.orignet, h.orignode);
  out.destination = AddressText(h.destzone, h.destnet, h.destnode);
  if (h.numblocks == 0) {
    return out;
  }
  auto file = TextFile::Open(fs, base_dir);
  if (!file) {
    return out;
  }
  auto block = file.value()->ReadBlock(h.startblock);
  if (!block) {
    return out;
  }
  const std::string_view text = block->Text();
  if (const std::string to = PointAfter(text, kToptKludge); !to.empty()) {
    out.destination += "." + to;
  }
  if (const std::string from = PointAfter(text, kFmptKludge); !from.empty()) {
    out.origin += "." + from;
  }
  return out;
}

AddressTexts HeaderAddressTexts(FileSystem& fs, const std::string& base_dir, std::int16_t msgnum) {
  auto opened = fs.Open(HeaderFilePath(fs, base_dir), OpenOptions{});
  if (!opened) {
    return {};
  }
  File& file = *opened.value();
  // Read in chunks of whole records; the first match in file order wins.
  constexpr std::size_t kChunkRecords = 256;
  std::vector<std::uint8_t> chunk(kChunkRecords * kMsgHdrSize);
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
    if (*got < chunk.size()) {
      return {};
    }
  }
}

std::uint32_t MessageBaseSize(FileSystem& fs, const std::string& base_dir) {
  std::uint64_t total = 0;
  for (const DirEntry& e : ListMatching(fs, base_dir, "MSG*.BBS")) {
    if (!e.directory) {
      total += e.size;
    }
  }
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(total, 0xFFFFFFFFu));
}

}  // namespace tessel
