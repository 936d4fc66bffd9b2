// Speed of the message base store on a full-sized base of 32767 messages:
// loading the index by fast and by slow reading, the index rebuild, and
// reading every text once.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/sample_base.h"
#include "msgbase/header_file.h"
#include "msgbase/index_rebuild.h"
#include "msgbase/list_load.h"
#include "msgbase/msg_text.h"
#include "platform/headless.h"
#include "ui/screen.h"

namespace tessel {
namespace {

using bench::Base;
using bench::kMessages;
using bench::SampleBase;

// Registered twice below, once for each way of reading. Base() is called ahead of the loop, so
// generating the sample base on first use stays out of the measured time.
void BM_LoadIndex(benchmark::State& state, IndexReading reading) {
  const SampleBase& base = Base();
  for (auto _ : state) {
    // A new list for each pass, so every load starts from empty; building and freeing the list are
    // part of the time.
    MsgList list;
    if (!ReadIndexFile(RealFileSystem(), base.index_path(), kMessages, reading, list)) {
      state.SkipWithError("index not read");
      break;
    }
    // Keeps the compiler from dropping work whose result is otherwise unused.
    benchmark::DoNotOptimize(list.first());
  }
  state.SetItemsProcessed(state.iterations() * kMessages);
}
// The second argument only names the case in the report, here BM_LoadIndex/fast.
BENCHMARK_CAPTURE(BM_LoadIndex, fast, IndexReading::kFast)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadIndex, slow, IndexReading::kSlow)->Unit(benchmark::kMillisecond);

// The whole start-up load as the program runs it (32767 > 21000: slow).
void BM_LoadMsgList(benchmark::State& state) {
  const SampleBase& base = Base();
  for (auto _ : state) {
    MsgList list;
    if (!LoadMsgList(RealFileSystem(), base.dir(), false, list)) {
      state.SkipWithError("not loaded");
      break;
    }
    benchmark::DoNotOptimize(list.count());
  }
}
BENCHMARK(BM_LoadMsgList)->Unit(benchmark::kMillisecond);

// The same with the loading display drawn on a headless screen.
void BM_LoadMsgListShown(benchmark::State& state) {
  const SampleBase& base = Base();
  VirtualClock clock;
  HeadlessDisplay display;
  Screen screen(display, clock);
  for (auto _ : state) {
    MsgList list;
    // The free memory is a fixed figure, so no system query is timed. The screen is shared by all
    // passes, but the loading display is made anew for each.
    ScreenLoadDisplay shown(screen, [] { return std::uint64_t{640}; });
    if (!LoadMsgList(RealFileSystem(), base.dir(), false, list, &shown)) {
      state.SkipWithError("not loaded");
      break;
    }
    benchmark::DoNotOptimize(list.count());
  }
}
BENCHMARK(BM_LoadMsgListShown)->Unit(benchmark::kMillisecond);

// The literal walk from the first node per entry, for comparison.
void BM_SortedInsertWalk(benchmark::State& state) {
  const SampleBase& base = Base();
  MsgList loaded;
  ReadIndexFile(RealFileSystem(), base.index_path(), kMessages, IndexReading::kFast, loaded);
  for (auto _ : state) {
    MsgList list;
    for (NodeId id = loaded.first(); id != kNoNode; id = loaded.Next(id)) {
      list.SortedInsert(loaded[id]);
    }
    benchmark::DoNotOptimize(list.first());
  }
}
// Fixed at one pass, since the library would otherwise choose the number of repeats itself.
BENCHMARK(BM_SortedInsertWalk)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_RebuildIndex(benchmark::State& state) {
  const SampleBase& base = Base();
  // Opened once and reused, so opening the header file is not part of the rebuild's time.
  HeaderFile hf(RealFileSystem(), base.dir() + "/MSGHDR.BBS");
  if (!hf.Open(false)) {
    state.SkipWithError("no header file");
    return;
  }
  for (auto _ : state) {
    // Works in the shared base directory and not on a copy, so benchmarks that run later use the
    // files it leaves there.
    RebuildResult r = RebuildIndexFiles(RealFileSystem(), base.dir(), hf);
    if (!r.succeeded()) {
      // The library wants the loop left after an error is reported inside it; before the loop a
      // plain return does.
      state.SkipWithError("rebuild failed");
      break;
    }
    benchmark::DoNotOptimize(r.processed);
  }
  state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_RebuildIndex)->Unit(benchmark::kMillisecond);

void BM_ReadEveryText(benchmark::State& state) {
  const SampleBase& base = Base();
  HeaderFile hf(RealFileSystem(), base.dir() + "/MSGHDR.BBS");
  if (!hf.Open(false)) {
    state.SkipWithError("no header file");
    return;
  }
  // Read ahead of the loop, so a pass times only opening the text file once and reading the texts.
  const std::vector<MsgHdr> headers = bench::AllHeaders(hf);
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto file = TextFile::Open(RealFileSystem(), base.dir());
    if (!file) {
      state.SkipWithError("no text file");
      break;
    }
    bytes = bench::ReadEveryTextOnce(*file.value(), headers);
    benchmark::DoNotOptimize(bytes);
  }
  // Every pass reads the same texts, so the size of the last one times the number of passes is the
  // total.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_ReadEveryText)->Unit(benchmark::kMillisecond);

// Each text opened on its own, as the viewer opens MSGTXT.BBS per message.
void BM_ReadEveryTextOpeningEach(benchmark::State& state) {
  const SampleBase& base = Base();
  HeaderFile hf(RealFileSystem(), base.dir() + "/MSGHDR.BBS");
  if (!hf.Open(false)) {
    state.SkipWithError("no header file");
    return;
  }
  for (auto _ : state) {
    std::size_t bytes = 0;
    for (std::uint32_t r = 0; r < kMessages; ++r) {
      // The header is read inside the timing here, unlike in BM_ReadEveryText, so the difference
      // between the two is not the cost of the repeated opening alone.
      bytes += ReadMessageText(RealFileSystem(), base.dir(), *hf.Read(r)).text.size();
    }
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_ReadEveryTextOpeningEach)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessel

// Expands to the global main that runs the registered benchmarks, so it has to stand outside the
// namespaces.
BENCHMARK_MAIN();
