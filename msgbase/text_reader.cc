#include "msgbase/text_reader.h"

#include <algorithm>

#include "msgbase/header_file.h"
#include "msgbase/records.h"

namespace tessel {

Result<std::unique_ptr<TextReader>> TextReader::Open(FileSystem& fs, const std::string& base_dir) {
  Result<std::unique_ptr<File>> file =
      fs.Open(BaseFilePath(fs, base_dir, kMsgTxtName), OpenOptions{OpenMode::kReadDenyNone});
  if (!file.ok())
    return file.status();
  return std::make_unique<TextReader>(std::move(*file));
}

Result<std::span<const std::uint8_t>> TextReader::Blocks(std::uint32_t first,
                                                          std::uint32_t count) {
  const std::uint64_t wanted_end = std::uint64_t{first} + count;
  const bool inside = first >= first_ && first <= first_ + count_ &&
                      (wanted_end <= first_ + count_ || at_end_) && !buffer_.empty();
  if (!inside) {
    const std::uint32_t blocks = std::max(count, kWindowBlocks);
    // A walk may run backwards through the file (the deleted messages lead
    // a list in falling record order): a request just before the window
    // gets a window that ends with it, so such a walk reads sequentially
    // too.
    std::uint64_t start = first;
    const bool backwards = !buffer_.empty() && first < first_ && first_ - first < blocks;
    if (backwards)
      start = wanted_end > blocks ? wanted_end - blocks : 0;
    buffer_.resize(std::size_t{blocks} * kMsgTxtBlockSize);
    Result<std::size_t> got = file_->ReadAt(start * kMsgTxtBlockSize, std::span(buffer_));
    if (!got.ok()) {
      buffer_.clear();
      count_ = 0;
      return got.status();
    }
    first_ = static_cast<std::uint32_t>(start);
    count_ = static_cast<std::uint32_t>(*got / kMsgTxtBlockSize);
    at_end_ = count_ < blocks;
  }
  if (first > first_ + count_)
    return std::span<const std::uint8_t>();
  const std::uint32_t from = first - first_;
  const std::uint32_t available = count_ - from;
  const std::uint32_t n = std::min(count, available);
  return std::span<const std::uint8_t>(buffer_.data() + std::size_t{from} * kMsgTxtBlockSize,
                                       std::size_t{n} * kMsgTxtBlockSize);
}

}  // namespace tessel
