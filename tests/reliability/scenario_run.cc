/*
 * Plays one key script against the headless program and gathers whatever went wrong into a list of
 * faults. PrepareRun builds the harness and may damage its base; RunScenario snapshots the
 * directory, queues the keys, runs the program and snapshots the directory again. The two
 * snapshots are held against the scenario's write rules and then its own check, if it has one.
 * Whatever is set up in the harness directory must be there before RunScenario, or it counts as
 * the run's own write.
 */
#include "tests/reliability/scenario_run.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>

#include "browser/main_loop.h"
#include "core/log.h"
#include "platform/files.h"
#include "tests/reliability/base_damage.h"
#include "tools/check/base_check.h"

namespace tessel::reliability {

testing::HarnessOptions BaseOptions(std::uint64_t seed) {
  testing::HarnessOptions options;
  options.base.seed = static_cast<std::uint32_t>(seed);
  // The remainders bound the sizes: 30 to 200 messages and 3 to 31 folders. Seed 200 gives 30 + 29
  // = 59 messages and 3 + 26 = 29 folders.
  options.base.messages = 30 + static_cast<int>(seed % 171);
  options.base.folders = 3 + static_cast<int>(seed % 29);
  options.base.inbound_netmail = 4;
  options.base.log_name = "tessel.log";
  return options;
}

PreparedRun PrepareRun(std::uint64_t seed, bool damage) {
  PreparedRun run;
  run.harness = std::make_unique<testing::ProgramHarness>(BaseOptions(seed));
  testing::ProgramHarness& h = *run.harness;
  std::filesystem::create_directories(h.dir() + "/temp");
  std::filesystem::create_directories(h.dir() + "/out");
  std::filesystem::create_directories(h.dir() + "/copy");
  h.system().env.emplace_back("TEMP", h.dir() + "/temp");
  if (damage)
    run.damage = DamageBase(h.base_dir(), seed);
  return run;
}

ScenarioOutcome RunScenario(const Scenario& scenario, testing::ProgramHarness& h,
                            const std::function<void()>& before_script) {
  ScenarioOutcome outcome;
  outcome.scenario = scenario.name;
  FileSystem& fs = RealFileSystem();
  const TreeSnapshot before = SnapshotTree(h.dir());
  const check::CheckReport check_before = check::CheckBase(fs, h.base_dir());
  if (before_script)
    h.input().Then(before_script);
  scenario.script(h.input(), h.dir());
  std::vector<std::string> argv = {"-log"};
  if (scenario.read_only)
    argv.push_back("-ro");
  try {
    try {
      outcome.started = h.StartUp(argv);
      if (outcome.started) {
        // Keys that run out in the main loop still lead to Finish. Running out in StartUp or
        // Finish, or a RunEnded from anywhere, skips what is left; started keeps its value, so a
        // fatal end in the loop leaves it true.
        try {
          RunMainLoop(h.ctx());
        } catch (const ScriptExhausted&) {
        }
        h.Finish();
      }
    } catch (const RunEnded& end) {
      outcome.fatal = end.fatal_text;
    } catch (const ScriptExhausted&) {
    }
  } catch (const std::exception& e) {
    // What the program's failure handler would show as a fatal error: a
    // fault of the code, never of the base.
    outcome.faults.push_back(std::string("run-time failure: ") + e.what());
  }
  if (std::getenv("TESSEL_CORPUS_SHOW") != nullptr) {
    // A replay shows where the run went: its log and its last screen.
    std::fprintf(stderr, "--- %s: log\n%s--- last screen\n", scenario.name,
                 h.ReadText("tessel.log").c_str());
    for (int row = 1; row <= 25; ++row)
      std::fprintf(stderr, "%s\n", h.Row(row).c_str());
  }
  const TreeSnapshot after = SnapshotTree(h.dir());
  for (std::string& breach : RuleBreaches(scenario, before, after))
    outcome.faults.push_back("write outside the rules: " + breach);
  // Reached after a fatal end or a failed start too, which is why started is passed on to the
  // check.
  if (scenario.check) {
    const check::CheckReport check_after = check::CheckBase(fs, h.base_dir());
    const check::CheckReport copy_report = check::CheckBase(fs, h.dir() + "/copy");
    const RunFiles files{before, after, check_before, check_after, outcome.started, copy_report};
    if (auto failure = scenario.check(files))
      outcome.faults.push_back(*failure);
  }
  return outcome;
}

}  // namespace tessel::reliability
