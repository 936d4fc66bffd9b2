// One scenario on one base through the headless program: the harness made,
// the base damaged (or left sound), the script run from start-up to the
// exit summary, the files compared with the scenario's rules.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/reliability/scenarios.h"
#include "tests/support/program_harness.h"

namespace tessel::reliability {

// The generated base a seed stands for: its size and folders vary with
// the seed; netmail waits for the import; -log has a log file.
testing::HarnessOptions BaseOptions(std::uint64_t seed);

struct ScenarioOutcome {
  std::string scenario;
  bool started = false;  // start-up reached the main loop
  std::string fatal;     // the fatal text when the run ended through one
  std::vector<std::string> faults;
};

// A harness on the base of a seed, with a temporary directory and an
// output directory of its own; damaged by the seed when damage is set.
struct PreparedRun {
  std::unique_ptr<testing::ProgramHarness> harness;
  std::vector<std::string> damage;
};
PreparedRun PrepareRun(std::uint64_t seed, bool damage);

// Runs the scenario on a prepared harness. before_script runs once
// start-up is done, as the script's first key is read (the kill runner
// arms its kill there).
ScenarioOutcome RunScenario(const Scenario& scenario, testing::ProgramHarness& harness,
                            const std::function<void()>& before_script = {});

}  // namespace tessel::reliability
