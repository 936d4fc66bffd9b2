// Helpers of the fuzz targets: one scratch directory per process (in
// /dev/shm when it exists, for speed), the split of an input into the
// contents of several files, a header record made of an input, and the end
// of a run that found a fault.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "msgbase/records.h"

namespace tessel::fuzz {

// Says what broke and aborts, which libFuzzer reports as a crash with the
// input that caused it.
[[noreturn]] inline void Fail(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  std::abort();
}

// The process's scratch directory, created on first use.
inline const std::string& ScratchDir() {
  static const std::string dir = [] {
    const std::string root = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string pattern = root + "/tessel-fuzz-XXXXXX";
    if (!::mkdtemp(pattern.data()))
      std::abort();
    return pattern;
  }();
  return dir;
}

// Splits data into count parts: every part but the last is led by a
// little-endian 16-bit length (cut to what is left); the last takes the rest.
inline std::vector<std::span<const std::uint8_t>> SplitParts(const std::uint8_t* data,
                                                             std::size_t size, int count) {
  std::vector<std::span<const std::uint8_t>> parts;
  std::size_t at = 0;
  for (int i = 0; i + 1 < count; ++i) {
    std::size_t len = 0;
    if (at + 2 <= size) {
      len = data[at] | (static_cast<std::size_t>(data[at + 1]) << 8);
      at += 2;
    } else {
      at = size;
    }
    len = std::min(len, size - at);
    parts.emplace_back(data + at, len);
    at += len;
  }
  parts.emplace_back(data + at, size - at);
  return parts;
}

// The header record of bytes cut or padded with zeros to its size, so
// that any input reaches the decoder.
inline Result<MsgHdr> DecodePaddedHeader(std::span<const std::uint8_t> bytes) {
  std::vector<std::uint8_t> record(bytes.begin(), bytes.end());
  record.resize(kMsgHdrSize, 0);
  return DecodeMsgHdr(record);
}

// Writes (or, for a part of exactly one byte 0xFF, removes) a file.
inline void PutFile(const std::string& path, std::span<const std::uint8_t> bytes) {
  std::error_code ec;
  std::filesystem::remove(path, ec);
  if (bytes.size() == 1 && bytes[0] == 0xFF)
    return;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

}  // namespace tessel::fuzz
