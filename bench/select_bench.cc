// Speed of the scans and searches on a full-sized base (32767 messages, a
// MSGTXT.BBS near its 16 MiB limit), each as the main screen runs it
// (searching line, the number on row 25, the page redrawn), beside its
// anchor in the same run:
//   the undefined-folder scan over all headers: `cat MSGHDR.BBS >/dev/null`,
//     the time to read the same bytes at all; at most 10 times it;
//   the text search for a string that occurs nowhere: `grep -c -i` of it on
//     MSGTXT.BBS; at most 1.5 times it.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "bench/bench_screen.h"
#include "bench/sample_base.h"
#include "browser/main_screen.h"
#include "core/context.h"
#include "msgbase/header_reader.h"
#include "msgbase/list_load.h"
#include "platform/headless.h"
#include "platform/system.h"
#include "select/search.h"
#include "select/tag_scans.h"

extern char** environ;

namespace tessel {
namespace {

using bench::Base;
using bench::kMessages;

std::string HeaderPath() {
  return Base().dir() + "/MSGHDR.BBS";
}

constexpr const char* kNowhere = "zqxj wvkq nowhere";

// Starts a program with its output to /dev/null and waits for it, as a
// shell runs it; false when it could not be started.
bool RunQuietly(std::vector<std::string> args) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (std::string& a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const bool started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
  if (started) {
    int status = 0;
    waitpid(pid, &status, 0);
  }
  posix_spawn_file_actions_destroy(&actions);
  return started;
}

void BM_CatHeaders(benchmark::State& state) {
  for (auto _ : state) {
    if (!RunQuietly({"cat", HeaderPath()})) {
      state.SkipWithError("cat not started");
      break;
    }
  }
}
BENCHMARK(BM_CatHeaders)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GrepText(benchmark::State& state) {
  for (auto _ : state) {
    if (!RunQuietly({"grep", "-c", "-i", kNowhere, Base().dir() + "/MSGTXT.BBS"})) {
      state.SkipWithError("grep not started");
      break;
    }
  }
}
BENCHMARK(BM_GrepText)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UndefinedFolderScan(benchmark::State& state) {
  bench::BenchScreen screen;
  for (auto _ : state) {
    CommandCall call{screen.ctx()};
    UndefinedFolderScanCommand(call);
    benchmark::DoNotOptimize(screen.ctx().list.CountTags());
  }
  state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_UndefinedFolderScan)->Unit(benchmark::kMillisecond)->UseRealTime();

// "S" on the first message for a text that occurs nowhere, in the Text
// field or in From, through the dialog, the walk over the whole list and
// "no" to the wrap question.
void BM_Search(benchmark::State& state, SearchField field) {
  bench::BenchScreen screen;
  Context& ctx = screen.ctx();
  for (auto _ : state) {
    ctx.search.field = field;
    screen.keys().Key(key::kCtrlY).Text(kNowhere).Key(key::kEnter);
    if (field != SearchField::kText)
      screen.keys().Char('S');
    screen.keys().Char('N');
    CommandCall call{ctx};
    SearchCommand(call);
  }
  state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK_CAPTURE(BM_Search, text, SearchField::kText)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Search, from, SearchField::kFrom)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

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
