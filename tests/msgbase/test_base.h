// Helpers of the message base tests: a scratch directory and base files
// written byte by byte without the code under test.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "msgbase/records.h"
#include "tests/support/file_contents.h"

namespace tessel::testing {

// A fresh directory removed again at the end of the test.
class TempDir {
 public:
  TempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tessel-msgbase-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline void PutLe16(std::vector<std::uint8_t>& out, int v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

// A MSGIDX.BBS of (msgnum, board) entries.
inline void WriteIndex(const std::string& dir, const std::vector<std::pair<int, int>>& entries) {
  std::vector<std::uint8_t> data;
  for (auto [num, board] : entries) {
    PutLe16(data, num);
    data.push_back(static_cast<std::uint8_t>(board));
  }
  WriteBytes(dir + "/MSGIDX.BBS", data);
}

inline MsgHdr Header(int msgnum, int board, std::uint8_t msgattr = 0, std::string whoto = "All") {
  MsgHdr h;
  h.msgnum = static_cast<std::int16_t>(msgnum);
  h.board = static_cast<std::uint8_t>(board);
  h.msgattr = msgattr;
  h.whoto = std::move(whoto);
  h.whofrom = "Peter Brandt";
  h.subject = "Subject " + std::to_string(msgnum);
  h.postdate = "03-14-95";
  h.posttime = "12:34";
  return h;
}

inline std::vector<std::uint8_t> HeaderBytes(const std::vector<MsgHdr>& headers) {
  std::vector<std::uint8_t> data;
  for (const MsgHdr& h : headers) {
    const MsgHdrBytes raw = EncodeMsgHdr(h);
    data.insert(data.end(), raw.begin(), raw.end());
  }
  return data;
}

inline void WriteHeaders(const std::string& dir, const std::vector<MsgHdr>& headers) {
  WriteBytes(dir + "/MSGHDR.BBS", HeaderBytes(headers));
}

// A MSGTXT.BBS of blocks, each holding the given text (at most 255 bytes).
inline void WriteBlocks(const std::string& dir, const std::vector<std::string>& blocks) {
  std::vector<std::uint8_t> data;
  for (const std::string& b : blocks) {
    std::vector<std::uint8_t> block(256, 0);
    block[0] = static_cast<std::uint8_t>(b.size());
    std::copy(b.begin(), b.end(), block.begin() + 1);
    data.insert(data.end(), block.begin(), block.end());
  }
  WriteBytes(dir + "/MSGTXT.BBS", data);
}

}  // namespace tessel::testing
