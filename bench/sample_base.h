// The generated base the benchmarks share: 32767 messages written once per
// program into a private temporary directory, removed at exit.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "msgbase/header_file.h"
#include "msgbase/msg_text.h"
#include "platform/files.h"
#include "tools/mkbase/generator.h"

namespace tessel::bench {

inline constexpr int kMessages = 32767;

class SampleBase {
 public:
  // name: the start of the temporary directory's name.
  explicit SampleBase(const std::string& name = "tessel-bench") {
    std::string pattern = (std::filesystem::temp_directory_path() / (name + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      std::abort();
    }
    dir_ = pattern;
    mkbase::Options o;
    o.seed = 42;
    o.messages = kMessages;
    auto made = mkbase::WriteSampleBase(RealFileSystem(), dir_, o);
    if (!made) {
      std::abort();
    }
  }
  ~SampleBase() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  SampleBase(const SampleBase&) = delete;
  SampleBase& operator=(const SampleBase&) = delete;
  const std::string& dir() const { return dir_; }
  std::string index_path() const { return dir_ + "/MSGIDX.BBS"; }

 private:
  std::string dir_;
};

inline const SampleBase& Base() {
  static const SampleBase base;
  return base;
}

// Every header of the base, in record order.
inline std::vector<MsgHdr> AllHeaders(HeaderFile& hf) {
  std::vector<MsgHdr> headers;
  for (std::uint32_t r = 0; r < kMessages; ++r) {
    headers.push_back(*hf.Read(r));
  }
  return headers;
}

// One pass that reads every message's text once: the anchor of the
// commands that walk the whole base. Returns the text bytes read.
inline std::size_t ReadEveryTextOnce(TextFile& file, const std::vector<MsgHdr>& headers) {
  std::size_t bytes = 0;
  for (const MsgHdr& h : headers) {
    bytes += file.ReadText(h).text.size();
  }
  return bytes;
}

}  // namespace tessel::bench
