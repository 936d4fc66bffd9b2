// Speed of printing and of the statistics on a full-sized base (32767
// messages), each as the main screen runs it, beside its anchor in the same
// run: one pass that reads every header and every text once.
//   Alt-P exporting all messages (all tagged, reply-linked order) to a
//     file: at most 3 times the anchor;
//   Alt-S with the verbose report of the largest folder: at most 3 times
//     the anchor.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "bench/bench_screen.h"
#include "bench/sample_base.h"
#include "msgbase/header_reader.h"
#include "output/print.h"
#include "stats/folder_statistics.h"

namespace tessel {
namespace {

using bench::Base;
using bench::kMessages;

// The anchor: every header through the shared reader and every text once.
void BM_ReadEveryHeaderAndTextOnce(benchmark::State& state) {
  HeaderFile file(RealFileSystem(), Base().dir() + "/MSGHDR.BBS");
  auto text = TextFile::Open(RealFileSystem(), Base().dir());
  if (!file.Open(false) || !text) {
    state.SkipWithError("no base");
    return;
  }
  std::size_t bytes = 0;
  for (auto _ : state) {
    HeaderReader reader(file);
    bytes = 0;
    for (std::uint32_t r = 0; r < static_cast<std::uint32_t>(kMessages); ++r) {
      if (Result<MsgHdr> h = reader.Read(r))
        bytes += (*text)->ReadText(*h).text.size();
    }
    benchmark::DoNotOptimize(bytes);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_ReadEveryHeaderAndTextOnce)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExportAll(benchmark::State& state) {
  bench::BenchScreen screen;
  Context& ctx = screen.ctx();
  const std::string out =
      (std::filesystem::temp_directory_path() / ("tessel-export-" + std::to_string(::getpid())))
          .string();
  ctx.settings.print2file = true;
  std::uintmax_t size = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(out);
    for (NodeId n = ctx.list.first(); n != kNoNode; n = ctx.list.Next(n))
      ctx.list.SetTag(n, true);
    ctx.settings.printfile = out;
    state.ResumeTiming();
    // The name as remembered, the export options as they are.
    screen.keys().Key(key::kEnter).Char('N');
    CommandCall call{ctx, key::kAltP};
    PrintMessagesCommand(call);
    size = std::filesystem::file_size(out);
  }
  std::filesystem::remove(out);
  state.counters["file_mb"] = static_cast<double>(size) / (1024.0 * 1024.0);
  state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_ExportAll)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VerboseReportOfTheLargestFolder(benchmark::State& state) {
  bench::BenchScreen screen;
  Context& ctx = screen.ctx();
  const MsgInfo& counts = *screen.page().FolderCounts();
  const auto largest = std::max_element(counts.perboard.begin(), counts.perboard.end());
  ctx.selected_folder = static_cast<int>(largest - counts.perboard.begin()) + 1;
  ctx.list.SetTag(ctx.list.first(), true);
  for (auto _ : state) {
    // Past the chart, yes to the report, past the names, Esc on the hours.
    screen.keys().Char('x').Key(key::kEnter).Char('x').Key(key::kEsc);
    CommandCall call{ctx, key::kAltS};
    FolderStatisticsCommand(call);
  }
  state.counters["messages"] = *largest;
}
BENCHMARK(BM_VerboseReportOfTheLargestFolder)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tessel

BENCHMARK_MAIN();
