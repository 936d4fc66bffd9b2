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

BlockRun TextFile::ReadRun(const MsgHdr& header) {
  BlockRun out;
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
    // Block by block, so the run stops right before the block that failed.
    out.fault = ForEachBlock(header, [&out](const MsgTxtBlock& block, std::uint32_t) {
      out.blocks.push_back(block);
      return true;
    });
    return out;
  }
  out.blocks.reserve(blocks);
  for (std::uint32_t i = 0; i < blocks; ++i) {
    out.blocks.push_back(*DecodeMsgTxtBlock(
        std::span<const std::uint8_t>(raw).subspan(std::size_t{i} * kMsgTxtBlockSize,
                                                   kMsgTxtBlockSize)));
  }
  // A run that crosses the end of the file is cut there.
  if (blocks < header.numblocks) {
    out.fault = TextFault::kCut;
  }
  return out;
}

MessageText TextFile::ReadText(const MsgHdr& header) {
  const BlockRun run = ReadRun(header);
  MessageText out;
  out.fault = run.fault;
  out.blocks = static_cast<std::uint32_t>(run.blocks.size());
  out.text.reserve(run.blocks.size() * txt::kTextMax);
  for (const MsgTxtBlock& block : run.blocks) {
    out.text.append(block.Text());
  }
  return out;
}

TextFault TextFile::ReadTextInto(const MsgHdr& header, std::string& text) {
  text.clear();
  if (header.numblocks == 0) {
    return TextFault::kNone;
  }
  if (header.startblock >= block_count_) {
    return TextFault::kCannotLocate;
  }
  const std::uint32_t available = block_count_ - header.startblock;
  const std::uint32_t blocks = std::min<std::uint32_t>(header.numblocks, available);
  run_buffer_.resize(std::size_t{blocks} * kMsgTxtBlockSize);
  auto got = file_->ReadAt(std::uint64_t{header.startblock} * kMsgTxtBlockSize, run_buffer_);
  if (!got || *got < run_buffer_.size()) {
    // The careful way, block by block, stops right before a failing block.
    MessageText slow = ReadText(header);
    text = std::move(slow.text);
    return slow.fault;
  }
  for (std::uint32_t i = 0; i < blocks; ++i) {
    const std::uint8_t* block = run_buffer_.data() + std::size_t{i} * kMsgTxtBlockSize;
    text.append(reinterpret_cast<const char*>(block + txt::kText), block[txt::kCount]);
  }
  // A run that crosses the end of the file is cut there.
  return blocks < header.numblocks ? TextFault::kCut : TextFault::kNone;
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

std::vector<std::uint8_t> EncodeTextBlocks(std::string_view text) {
  std::string body;
  body.reserve(text.size());
  for (char c : text) {
    if (c != kFiller) {
      body += c;
    }
  }
  const std::size_t blocks = (body.size() + txt::kTextMax - 1) / txt::kTextMax;
  std::vector<std::uint8_t> data;
  data.reserve(blocks * kMsgTxtBlockSize);
  for (std::size_t i = 0; i < blocks; ++i) {
    const MsgTxtBlockBytes raw = EncodeMsgTxtBlock(
        MakeTextBlock(std::string_view(body).substr(i * txt::kTextMax, txt::kTextMax)));
    data.insert(data.end(), raw.begin(), raw.end());
  }
  return data;
}

}  // namespace tessel
