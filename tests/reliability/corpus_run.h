// The damaged-base corpus: for a seed, a generated base damaged by that
// seed, every scenario run on its own copy of it in a child process. A
// crash, a sanitizer's report, a hang, a run-time failure, a write outside
// a scenario's rules or a broken condition afterwards is a finding.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/reliability/scenarios.h"

namespace tessel::reliability {

struct BaseReport {
  std::uint64_t seed = 0;
  std::vector<std::string> damage;    // what was done to the base
  int scenarios = 0;                  // scenarios run to their end
  int started = 0;                    // of them, runs that reached the main loop
  std::vector<std::string> findings;  // "<scenario>: <what>", one each
};

// scenarios empty: every scenario. seconds: the limit for the whole base.
BaseReport RunCorpusBase(std::uint64_t seed, const std::vector<const Scenario*>& scenarios,
                         int seconds);

// The same in this process, without the child (to replay a finding under
// a debugger); a crash ends the process.
BaseReport RunCorpusBaseHere(std::uint64_t seed, const std::vector<const Scenario*>& scenarios);

std::string ReportText(const BaseReport& report);

}  // namespace tessel::reliability
