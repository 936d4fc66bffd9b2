// Speed of the tag scans on a full-sized base: the undefined-folder scan
// over all 32767 headers as the main screen runs it (searching line, the
// number on row 25, the page redrawn), beside its anchor in the same run:
// `cat MSGHDR.BBS >/dev/null`, the time to read the same bytes at all.
// The scan may take at most 10 times the anchor.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>

#include "bench/sample_base.h"
#include "browser/main_screen.h"
#include "core/context.h"
#include "msgbase/header_reader.h"
#include "msgbase/list_load.h"
#include "platform/headless.h"
#include "platform/system.h"
#include "select/tag_scans.h"

extern char** environ;

namespace tessel {
namespace {

using bench::Base;
using bench::kMessages;

std::string HeaderPath() {
  return Base().dir() + "/MSGHDR.BBS";
}

// The anchor: the cat program started and waited for, as a shell runs it.
void BM_CatHeaders(benchmark::State& state) {
  const std::string path = HeaderPath();
  for (auto _ : state) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>("cat"), const_cast<char*>(path.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "cat", &actions, nullptr, argv, environ) != 0) {
      state.SkipWithError("cat not started");
      break;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
  }
}
BENCHMARK(BM_CatHeaders)->Unit(benchmark::kMillisecond)->UseRealTime();

// The main screen of a run on the sample base, headless but on the real
// clock, so the scan's row-25 number is presented as often as it would be.
class ScanScreen {
 public:
  ScanScreen() : input_(virtual_clock_), fs_(RealFileSystem()) {
    ctx_ = std::make_unique<Context>(fs_, system_, clock_, display_, input_);
    Context& ctx = *ctx_;
    ctx.settings.base_dir = Base().dir();
    for (int folder = 1; folder <= 12; ++folder)
      ctx.settings.folders.Set(folder, "Folder " + std::to_string(folder));
    ctx.header_file = std::make_unique<HeaderFile>(fs_, HeaderPath());
    if (!ctx.header_file->Open(false) || !LoadMsgList(fs_, Base().dir(), false, ctx.list))
      std::abort();
    page_ = std::make_unique<MainScreen>(ctx);
    page_->InitImages();
    page_->TakeNumberRange();
    page_->ShowFirstPage();
    page_->TakeHighlighted();
    page_->WriteStatusLine();
  }
  Context& ctx() { return *ctx_; }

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

void BM_UndefinedFolderScan(benchmark::State& state) {
  ScanScreen screen;
  for (auto _ : state) {
    CommandCall call{screen.ctx()};
    UndefinedFolderScanCommand(call);
    benchmark::DoNotOptimize(screen.ctx().list.CountTags());
  }
  state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_UndefinedFolderScan)->Unit(benchmark::kMillisecond)->UseRealTime();

// The shared reader alone: what any walk over all headers costs at least.
void BM_ReadAllHeaders(benchmark::State& state) {
  HeaderFile file(RealFileSystem(), HeaderPath());
  if (!file.Open(false)) {
    state.SkipWithError("no header file");
    return;
  }
  for (auto _ : state) {
    HeaderReader reader(file);
    long sum = 0;
    for (std::uint32_t r = 0; r < static_cast<std::uint32_t>(kMessages); ++r)
      sum += reader.Read(r)->msgnum;
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_ReadAllHeaders)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tessel

BENCHMARK_MAIN();
