// A headless program for the fuzz targets that drive screens: a base in the
// scratch directory made from hostile header and text bytes (the index
// files follow from the headers, so the list loads; plain records fill a
// small base up to the 23 messages the list needs), a Context on it as
// start-up leaves it, and the main loop run on scripted keys. A run-time
// failure (an exception other than the end of the run or of the script)
// is left to escape: libFuzzer reports it as a crash.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "browser/main_loop.h"
#include "core/context.h"
#include "core/log.h"
#include "fuzz/fuzz_files.h"
#include "msgbase/header_file.h"
#include "msgbase/index_images.h"
#include "msgbase/list_load.h"
#include "msgbase/records.h"
#include "platform/files.h"
#include "platform/headless.h"
#include "platform/system.h"
#include "ui/dates.h"

namespace tessel::fuzz {

// Whole base files by name, for comparing before and after a run.
using BaseImage = std::vector<std::pair<std::string, std::vector<std::uint8_t>>>;

inline BaseImage ReadBaseImage(const std::string& dir) {
  BaseImage image;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (!entry.is_regular_file())
      continue;
    auto bytes = ReadWholeFile(RealFileSystem(), entry.path().string());
    image.emplace_back(entry.path().filename().string(),
                       bytes.ok() ? std::move(bytes).value() : std::vector<std::uint8_t>{});
  }
  std::sort(image.begin(), image.end());
  return image;
}

// The header records of bytes (a cut last record left out), nullopt where
// one does not decode.
inline std::vector<std::optional<MsgHdr>> DecodeRecords(std::span<const std::uint8_t> bytes) {
  std::vector<std::optional<MsgHdr>> headers;
  for (std::size_t at = 0; at + kMsgHdrSize <= bytes.size(); at += kMsgHdrSize) {
    auto h = DecodeMsgHdr(bytes.subspan(at, kMsgHdrSize));
    headers.push_back(h.ok() ? std::optional<MsgHdr>(*h) : std::nullopt);
  }
  return headers;
}

class FuzzProgram {
 public:
  // Writes MSGHDR.BBS and MSGTXT.BBS as given and the index files and
  // MSGINFO.BBS that follow from the headers into <scratch>/base.
  FuzzProgram(std::span<const std::uint8_t> msghdr, std::span<const std::uint8_t> msgtxt)
      : dir_(ScratchDir() + "/base"), input_(clock_) {
    std::error_code ec;
    std::filesystem::remove_all(ScratchDir(), ec);
    std::filesystem::create_directories(dir_);
    std::filesystem::create_directories(ScratchDir() + "/netmail");
    std::filesystem::create_directories(ScratchDir() + "/temp");
    FileSystem& fs = RealFileSystem();
    // The list refuses bases of fewer than 23 messages: plain ones without
    // text fill the base up behind the hostile records.
    std::vector<std::uint8_t> headers(msghdr.begin(), msghdr.end());
    for (std::uint32_t n = static_cast<std::uint32_t>(headers.size() / kMsgHdrSize);
         n < kMinimumMessages; ++n) {
      headers.resize(n * kMsgHdrSize);
      MsgHdr plain;
      plain.msgnum = static_cast<std::int16_t>(1000 + n);
      plain.board = 2;
      plain.postdate = "06-15-26";
      plain.posttime = "12:00";
      plain.whofrom = "Alice Anders";
      plain.whoto = "Bob Brown";
      plain.subject = "Plain " + std::to_string(n);
      const MsgHdrBytes bytes = EncodeMsgHdr(plain);
      headers.insert(headers.end(), bytes.begin(), bytes.end());
    }
    const IndexImages images = ComputeIndexImages(DecodeRecords(headers));
    (void)WriteWholeFile(fs, dir_ + "/MSGHDR.BBS", headers);
    (void)WriteWholeFile(fs, dir_ + "/MSGTXT.BBS", {msgtxt.begin(), msgtxt.end()});
    (void)WriteWholeFile(fs, dir_ + "/MSGIDX.BBS", images.msgidx);
    (void)WriteWholeFile(fs, dir_ + "/MSGTOIDX.BBS", images.msgtoidx);
    (void)WriteWholeFile(fs, dir_ + "/MSGINFO.BBS", {images.msginfo.begin(), images.msginfo.end()});

    LocalDateTime now;
    now.year = 2026;
    now.month = 12;
    now.day = 20;
    now.hour = 10;
    clock_.Set(now);
    system_.cwd = ScratchDir();
    ctx_ = std::make_unique<Context>(fs, system_, clock_, display_, input_);
    Context& ctx = *ctx_;
    ctx.today = DayNumberOf(2026, 12, 20);
    Settings& s = ctx.settings;
    s.base_dir = dir_;
    s.header_path = dir_ + "/MSGHDR.BBS";
    s.ini_path = ScratchDir() + "/tessel.ini";
    s.user_name = "Tessel Sysop";
    s.first_name = "Tessel";
    s.address = NetAddress{2, 2490, 1, 0};
    s.address_text = "2:2490/1";
    s.netmail_dir = ScratchDir() + "/netmail";
    s.temp_dir = ScratchDir() + "/temp";
    for (int folder = 1; folder <= 12; ++folder)
      s.folders.Set(folder, folder == 1 ? "Netmail" : "Folder " + std::to_string(folder));
    ctx.flags.quiet = true;
    ctx.header_file = std::make_unique<HeaderFile>(fs, s.header_path);
  }

  Context& ctx() { return *ctx_; }
  std::string netmail_dir() const { return ScratchDir() + "/netmail"; }
  ScriptedInput& input() { return input_; }
  const std::string& dir() const { return dir_; }

  // With TESSEL_FUZZ_SHOW set, the last screen on standard error, to see
  // where a replayed input left the program.
  void ShowScreen() const {
    if (std::getenv("TESSEL_FUZZ_SHOW") == nullptr)
      return;
    for (int row = 1; row <= kScreenRows; ++row)
      std::fprintf(stderr, "%s\n", display_.Text(row).c_str());
  }

  // Each byte one key code, then the exit key; the prompt the exit may
  // raise (saving changed settings) is answered by the script running out.
  void Keys(std::span<const std::uint8_t> keys) {
    for (std::uint8_t k : keys)
      input_.Key(k);
    input_.Key(key::kAltX);
  }

  // Loads the list as start-up does and runs the main loop; false when the
  // list could not be loaded (start-up would have ended there).
  bool Run() {
    if (const Status loaded = LoadMsgList(ctx_->fs, dir_, false, ctx_->list); !loaded.ok()) {
      if (std::getenv("TESSEL_FUZZ_SHOW") != nullptr)
        std::fprintf(stderr, "%s\n", loaded.message().c_str());
      return false;
    }
    try {
      RunMainLoop(*ctx_);
    } catch (const RunEnded&) {
    } catch (const ScriptExhausted&) {
    }
    ShowScreen();
    return true;
  }

 private:
  std::string dir_;
  VirtualClock clock_;
  FakeSystem system_;
  HeadlessDisplay display_;
  ScriptedInput input_;
  std::unique_ptr<Context> ctx_;
};

}  // namespace tessel::fuzz
