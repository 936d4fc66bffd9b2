// Speed of the import's duplicate test on a full-sized base of 32767
// messages, beside its anchor in the same run: one read of every header.
// The test builds its keys from every header and MSGTOIDX record once and
// looks each of the (at most 500) files up in memory; it may take at most
// 10 times the anchor (the literal method reads the base from its first
// record for every file: 500 passes over the headers).
#include <benchmark/benchmark.h>

#include "bench/sample_base.h"
#include "maint/import_mapping.h"
#include "msgbase/header_reader.h"

namespace tessel {
namespace {

using bench::Base;
using bench::kMessages;

constexpr int kFiles = 500;

void BM_ReadEveryHeaderAnchor(benchmark::State& state) {
  HeaderFile hf(RealFileSystem(), Base().dir() + "/MSGHDR.BBS");
  if (!hf.Open(false)) {
    state.SkipWithError("no header file");
    return;
  }
  for (auto _ : state) {
    HeaderReader reader(hf);
    long read = 0;
    for (std::uint32_t r = 0; r < kMessages; ++r)
      read += reader.Read(r).ok() ? 1 : 0;
    benchmark::DoNotOptimize(read);
  }
  state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_ReadEveryHeaderAnchor)->Unit(benchmark::kMillisecond);

void BM_ImportDuplicateTest(benchmark::State& state) {
  HeaderFile hf(RealFileSystem(), Base().dir() + "/MSGHDR.BBS");
  if (!hf.Open(false)) {
    state.SkipWithError("no header file");
    return;
  }
  // Half of the files are copies of messages of the base, half are new.
  std::vector<MsgHdr> files;
  const std::vector<MsgHdr> headers = bench::AllHeaders(hf);
  for (int i = 0; i < kFiles; ++i) {
    MsgHdr h = headers[static_cast<std::size_t>(i) * 61 % kMessages];
    if (i % 2 != 0)
      h.subject += " (new)";
    files.push_back(h);
  }
  long held = 0;
  for (auto _ : state) {
    auto keys = ImportedKeys::FromBase(RealFileSystem(), Base().dir(), hf);
    if (!keys) {
      state.SkipWithError("no keys");
      break;
    }
    held = 0;
    for (const MsgHdr& h : files)
      held += keys->Find(h).has_value() ? 1 : 0;
    benchmark::DoNotOptimize(held);
  }
  state.counters["held"] = static_cast<double>(held);
  state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_ImportDuplicateTest)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessel

BENCHMARK_MAIN();
