// The runs the damaged-base corpus and the kill runner make on a base: one
// per command or group of commands, each a script of keys on a started
// program, the files it may change (everything else must stay as it was)
// and what must hold of the files afterwards.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "tests/reliability/tree_snapshot.h"
#include "tools/check/base_check.h"

namespace tessel::reliability {

// Files a run may change: a path relative to the harness directory
// ("base/MSGHDR.BBS"), or a directory and "/*" for every file in it, and
// the changes allowed (Change bits).
struct WriteRule {
  const char* pattern;
  unsigned allowed;
};

// What a check after a run looks at.
struct RunFiles {
  const TreeSnapshot& before;
  const TreeSnapshot& after;
  const check::CheckReport& check_before;
  const check::CheckReport& check_after;
  bool started;  // start-up reached the main loop
  // The checker's report on copy/, where the copy into another base writes
  // (not readable when nothing was written there).
  const check::CheckReport& copy_report;
};

struct Scenario {
  const char* name;
  // Read-only runs are started with -ro: nothing of the base may change
  // whatever a damaged base makes of the keys.
  bool read_only;
  // dir: the harness directory (the scripts type paths below it).
  void (*script)(ScriptedInput& keys, const std::string& dir);
  std::vector<WriteRule> rules;
  // Further conditions on the files afterwards; the failure, or nullopt.
  std::optional<std::string> (*check)(const RunFiles& files) = nullptr;
  // A command that writes the base: the kill runner kills it mid-write.
  bool kill_target = false;
  // For the kill runner: what the sound base needs before the command has
  // something to do (a rebuild needs index files out of step).
  void (*prepare_kill)(const std::string& base_dir) = nullptr;
};

const std::vector<Scenario>& Scenarios();
const Scenario* FindScenario(const std::string& name);

// The rule breaches of one run, one line each ("base/MSGIDX.BBS rewritten").
std::vector<std::string> RuleBreaches(const Scenario& scenario, const TreeSnapshot& before,
                                      const TreeSnapshot& after);

}  // namespace tessel::reliability
