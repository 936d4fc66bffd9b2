// The kill runner: a write command on a sound base killed with SIGKILL at
// chosen points of its file operations (the process ends just before the
// chosen write, open, truncation, rename or close reaches the files), then
// the base is either as it was or passes tessel-check once tessel-check
// --repair has run.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/reliability/scenarios.h"

namespace tessel::reliability {

struct KillReport {
  std::string scenario;
  std::uint64_t seed = 0;
  int points = 0;       // file operations of the command that change files
  int kills = 0;        // runs killed at one of them
  int unchanged = 0;    // of them, bases left as they were
  int repaired = 0;     // of them, bases that pass tessel-check after --repair
  std::vector<std::string> findings;
};

// Kills the scenario on the sound base of the seed at up to max_kills of
// its points (all of them when there are no more), each run in its own
// child with a limit of `seconds`.
KillReport RunKills(const Scenario& scenario, std::uint64_t seed, int max_kills, int seconds);

// Sums of many reports, by scenario.
struct KillTotals {
  struct Sum {
    long bases = 0;
    long points = 0;
    long kills = 0;
    long unchanged = 0;
    long repaired = 0;
    long findings = 0;
  };
  std::map<std::string, Sum> by_scenario;
  long findings = 0;
  void Add(const KillReport& report);
  std::string Text() const;
};

}  // namespace tessel::reliability
