// The main screen of a run on the shared sample base, headless but on the
// real clock, so what a command presents while it works (row 25, the
// progress bar) costs as much as it would in a terminal. Keys come from a
// script.
#pragma once

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "bench/sample_base.h"
#include "browser/main_screen.h"
#include "core/context.h"
#include "msgbase/base_files.h"
#include "msgbase/list_load.h"
#include "platform/headless.h"
#include "platform/system.h"

namespace tessel::bench {

class BenchScreen {
 public:
  BenchScreen() : input_(virtual_clock_), fs_(RealFileSystem()) {
    ctx_ = std::make_unique<Context>(fs_, system_, clock_, display_, input_);
    Context& ctx = *ctx_;
    ctx.settings.base_dir = Base().dir();
    for (int folder = 1; folder <= 12; ++folder)
      ctx.settings.folders.Set(folder, "Folder " + std::to_string(folder));
    ctx.header_file = std::make_unique<HeaderFile>(fs_, Base().dir() + "/MSGHDR.BBS");
    if (!ctx.header_file->Open(false) || !LoadMsgList(fs_, Base().dir(), false, ctx.list))
      std::abort();
    page_ = std::make_unique<MainScreen>(ctx);
    bool opened = false;
    if (std::optional<MsgInfo> info =
            ReadMsgInfoFile(fs_, Base().dir() + "/MSGINFO.BBS", &opened)) {
      page_->SetFolderCounts(*info);
    }
    page_->InitImages();
    page_->TakeNumberRange();
    page_->ShowFirstPage();
    page_->TakeHighlighted();
    page_->WriteStatusLine();
  }
  Context& ctx() { return *ctx_; }
  ScriptedInput& keys() { return input_; }
  MainScreen& page() { return *page_; }

 private:
  SystemClock clock_;
  VirtualClock virtual_clock_;
  HeadlessDisplay display_;
  ScriptedInput input_;
  FakeSystem system_;
  FileSystem& fs_;
  std::unique_ptr<Context> ctx_;
  std::unique_ptr<MainScreen> page_;
};

}  // namespace tessel::bench
