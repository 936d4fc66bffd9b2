// Reading the text blocks of message after message from MSGTXT.BBS: one
// large read covers the blocks of many messages when the walk follows the
// file, and a jump reads only from where it lands. The text search shares it
// with any walk over many texts.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/status.h"

namespace tessel {

class TextReader {
 public:
  // MSGTXT.BBS of the base directory, opened in "deny none" reading.
  static Result<std::unique_ptr<TextReader>> Open(FileSystem& fs, const std::string& base_dir);
  explicit TextReader(std::unique_ptr<File> file) : file_(std::move(file)) {}

  // The bytes of the blocks first .. first + count - 1 (256 each), cut at
  // the end of the file (a block cut short is left out); empty when first
  // lies at or past the end. Valid until the next call.
  Result<std::span<const std::uint8_t>> Blocks(std::uint32_t first, std::uint32_t count);

  // Blocks one read asks for at least (1 MiB).
  static constexpr std::uint32_t kWindowBlocks = 4096;

 private:
  std::unique_ptr<File> file_;
  std::vector<std::uint8_t> buffer_;
  std::uint32_t first_ = 0;  // block number of the window's first block
  std::uint32_t count_ = 0;  // whole blocks in the window
  bool at_end_ = false;      // the window reaches the end of the file
};

}  // namespace tessel
