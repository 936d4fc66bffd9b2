// Speed of the duplicate check on a full-sized base of 32767 messages,
// beside its anchor in the same run: one pass that reads every message's
// text once. The check reads every header once and keeps the keys in
// memory; it may take at most 3 times the anchor (the literal method
// compares each key with all earlier ones in a file: hours on such a base).
#include <benchmark/benchmark.h>

#include "bench/sample_base.h"
#include "maint/duplicates.h"
#include "msgbase/header_reader.h"
#include "msgbase/list_load.h"

namespace tessel {
namespace {

using bench::Base;
using bench::kMessages;

void BM_ReadEveryTextAnchor(benchmark::State& state) {
  HeaderFile hf(RealFileSystem(), Base().dir() + "/MSGHDR.BBS");
  if (!hf.Open(false)) {
    state.SkipWithError("no header file");
    return;
  }
  const std::vector<MsgHdr> headers = bench::AllHeaders(hf);
  for (auto _ : state) {
    auto file = TextFile::Open(RealFileSystem(), Base().dir());
    if (!file) {
      state.SkipWithError("no text file");
      break;
    }
    benchmark::DoNotOptimize(bench::ReadEveryTextOnce(*file.value(), headers));
  }
  state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_ReadEveryTextAnchor)->Unit(benchmark::kMillisecond);

void BM_DuplicateCheck(benchmark::State& state) {
  HeaderFile hf(RealFileSystem(), Base().dir() + "/MSGHDR.BBS");
  MsgList list;
  if (!hf.Open(false) || !LoadMsgList(RealFileSystem(), Base().dir(), false, list)) {
    state.SkipWithError("no base");
    return;
  }
  long found = 0;
  for (auto _ : state) {
    list.ClearTags();
    HeaderReader reader(hf);
    found = TagDuplicates(list, reader).found;
    benchmark::DoNotOptimize(found);
  }
  state.counters["dupes"] = static_cast<double>(found);
  state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_DuplicateCheck)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessel

BENCHMARK_MAIN();
