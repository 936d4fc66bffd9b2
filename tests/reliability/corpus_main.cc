// tessel-corpus: the damaged-base corpus and the kill runner at length,
// for figures beyond the share CI runs.
//
//   tessel-corpus bases [--from S] [--count N] [--scenario NAME] [--here]
//   tessel-corpus kills [--from S] [--count N] [--scenario NAME] [--points P]
//
// bases: N damaged bases from seed S, every scenario (or one) on each.
// kills: N sound bases from seed S, each write scenario (or one) killed at
// up to P points of its file operations. --here runs in this process (to
// replay one seed under a debugger). Prints each finding and the totals;
// exit status 1 when there were findings.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "tests/reliability/corpus_run.h"
#include "tests/reliability/kill_run.h"

namespace {

using tessel::reliability::Scenario;

int Usage() {
  std::fputs(
      "usage: tessel-corpus bases|kills [--from S] [--count N] [--scenario NAME] [--here]\n"
      "                     [--points P] [--seconds T]\n",
      stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2)
    return Usage();
  const std::string_view mode = argv[1];
  std::uint64_t from = 1;
  int count = 10;
  int points = 40;
  int seconds = 120;
  bool here = false;
  std::vector<const Scenario*> scenarios;
  for (int i = 2; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool has_value = i + 1 < argc;
    if (arg == "--from" && has_value) {
      from = std::strtoull(argv[++i], nullptr, 10);
    } else if (arg == "--count" && has_value) {
      count = std::atoi(argv[++i]);
    } else if (arg == "--points" && has_value) {
      points = std::atoi(argv[++i]);
    } else if (arg == "--seconds" && has_value) {
      seconds = std::atoi(argv[++i]);
    } else if (arg == "--scenario" && has_value) {
      const Scenario* s = tessel::reliability::FindScenario(argv[++i]);
      if (s == nullptr) {
        std::fprintf(stderr, "tessel-corpus: no scenario %s\n", argv[i]);
        return 2;
      }
      scenarios.push_back(s);
    } else if (arg == "--here") {
      here = true;
    } else {
      return Usage();
    }
  }
  long findings = 0;
  if (mode == "bases") {
    long runs = 0;
    long started = 0;
    for (int n = 0; n < count; ++n) {
      const std::uint64_t seed = from + static_cast<std::uint64_t>(n);
      const auto report = here ? tessel::reliability::RunCorpusBaseHere(seed, scenarios)
                               : tessel::reliability::RunCorpusBase(seed, scenarios, seconds);
      runs += report.scenarios;
      started += report.started;
      findings += static_cast<long>(report.findings.size());
      if (!report.findings.empty())
        std::fputs(tessel::reliability::ReportText(report).c_str(), stdout);
      std::fflush(stdout);
    }
    std::printf("bases %d (seeds %llu..%llu), scenario runs %ld (%ld reached the main loop), "
                "findings %ld\n",
                count, static_cast<unsigned long long>(from),
                static_cast<unsigned long long>(from + count - 1), runs, started, findings);
  } else if (mode == "kills") {
    tessel::reliability::KillTotals totals;
    for (int n = 0; n < count; ++n) {
      const std::uint64_t seed = from + static_cast<std::uint64_t>(n);
      for (const Scenario& s : tessel::reliability::Scenarios()) {
        if (!s.kill_target)
          continue;
        if (!scenarios.empty() && std::find(scenarios.begin(), scenarios.end(), &s) == scenarios.end())
          continue;
        const auto report = tessel::reliability::RunKills(s, seed, points, seconds);
        totals.Add(report);
        for (const std::string& f : report.findings)
          std::printf("%s, base %llu: %s\n", s.name, static_cast<unsigned long long>(seed),
                      f.c_str());
        std::fflush(stdout);
      }
    }
    findings = static_cast<long>(totals.findings);
    std::fputs(totals.Text().c_str(), stdout);
  } else {
    return Usage();
  }
  return findings == 0 ? 0 : 1;
}
