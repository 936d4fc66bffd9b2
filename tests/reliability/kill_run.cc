/*
 * Finds out what a write command leaves behind when it is killed part of the way through. RunKills
 * first makes a run without a kill to count the operations that change files, then takes snapshots
 * of a freshly prepared tree, then repeats the run in a new child for each chosen point.
 * KillSwitch raises the signal inside the child; the parent compares the directories left behind
 * with the snapshots, runs tessel-check on those that differ and looks for half-written netmail.
 * All these runs must prepare the same files from the seed, or the point numbers and the
 * comparisons mean nothing.
 */
#include "tests/reliability/kill_run.h"

#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>

#include "netmail/msg_file.h"
#include "platform/fake_files.h"
#include "ui/text.h"
#include "tests/reliability/isolated.h"
#include "tests/reliability/scenario_run.h"
#include "tools/mkbase/rng.h"

namespace tessel::reliability {
namespace {

// The operations after which the files may differ: a kill between two
// reads leaves them as a kill before the first would.
bool ChangesFiles(FileOp op) {
  // The reading operations are listed by name, so an operation added to FileOp counts as a change
  // until it is put here.
  switch (op) {
    case FileOp::kRead:
    case FileOp::kSize:
    case FileOp::kFileSize:
    case FileOp::kList:
    case FileOp::kFreeSpace:
      return false;
    default:
      return true;
  }
}

// Counts the command's operations that change files once armed, and ends
// the process with SIGKILL just before the kill_at-th of them (0: never).
class KillSwitch {
 public:
  KillSwitch(FaultyFileSystem& files, int kill_at) : kill_at_(kill_at) {
    // The hook holds this, so the switch must stay at its address while the file system can still
    // call it.
    files.SetCallHook([this](FileOp op, const std::string&) {
      if (!armed_ || !ChangesFiles(op))
        return;
      // The count goes up before the comparison, so kill_at 1 dies at the first change and 0 never
      // matches.
      if (++count_ == kill_at_)
        ::raise(SIGKILL);
    });
  }
  // Handed to RunScenario as a callback, which keeps file operations made before that call out of
  // the count.
  void Arm() { armed_ = true; }
  int count() const { return count_; }

 private:
  int kill_at_;
  bool armed_ = false;
  int count_ = 0;
};

std::string Tool() {
  return std::string(TESSEL_BINARY_DIR) + "/tools/check/tessel-check";
}

// Runs tessel-check on dir; its exit status and output.
int Check(const std::string& dir, bool repair, std::string* output) {
  // The quotes keep a path with spaces in one piece; 2>&1 lets a finding quote the tool's error
  // messages too.
  const std::string command =
      "'" + Tool() + "' '" + dir + "'" + (repair ? " --repair" : "") + " 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr)
    return -1;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
    *output += buffer;
  const int status = ::pclose(pipe);
  // A tool ended by a signal gives -1, which the caller treats like a failing exit status.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// With 3 points and a limit of 4 this gives 1, 2, 3; with 100 points it gives 1, 100 and two drawn
// between them. No points gives an empty list, so no kills.
std::vector<int> ChoosePoints(int points, int max_kills, std::uint64_t seed) {
  std::vector<int> chosen;
  if (points <= max_kills) {
    for (int p = 1; p <= points; ++p)
      chosen.push_back(p);
    return chosen;
  }
  std::set<int> set = {1, points};
  mkbase::Rng rng(seed ^ 0x4B1775ull);
  // The set drops repeats, so drawing goes on until enough different points are in it. The seed
  // feeds the generator, so the same seed picks the same points again.
  while (static_cast<int>(set.size()) < max_kills)
    set.insert(1 + rng.Below(points));
  return {set.begin(), set.end()};
}

// A netmail the kill left half written: the mailer would send what it
// finds (a header without its text, or a text without its end).
std::optional<std::string> PartialNetmail(const std::string& dir, const std::string& shown,
                                          const TreeSnapshot& before) {
  for (const auto& [name, bytes] : SnapshotTree(dir)) {
    // Only *.MSG files are ever picked up.
    if (before.contains(name) || MsgFileNumber(name) == 0 ||
        UpperText(name.substr(name.rfind('.') + 1)) != "MSG")
      continue;
    // The shortest whole message is a header and its closing zero byte. The size test comes first,
    // so back() is not called on an empty file.
    if (bytes.size() < kMsgFileHeaderSize + 1 || bytes.back() != 0)
      return shown + "/" + name + " left half written (" + std::to_string(bytes.size()) +
             " bytes)";
  }
  return std::nullopt;
}

std::string FirstLine(const std::string& text) {
  return text.substr(0, text.find('\n'));
}

}  // namespace

KillReport RunKills(const Scenario& scenario, std::uint64_t seed, int max_kills, int seconds) {
  KillReport report;
  report.scenario = scenario.name;
  report.seed = seed;

  // The run to its end, counting the points; its own findings count too.
  const IsolatedResult dry = RunIsolated(
      [&](const std::function<void(const std::string&)>& send) {
        PreparedRun run = PrepareRun(seed, false);
        if (scenario.prepare_kill)
          scenario.prepare_kill(run.harness->base_dir());
        // Point 0 makes the switch a plain counter for this run.
        KillSwitch kill(run.harness->files(), 0);
        const ScenarioOutcome outcome =
            RunScenario(scenario, *run.harness, [&] { kill.Arm(); });
        for (const std::string& fault : outcome.faults)
          send("F " + FirstLine(fault) + "\n");
        // Sent last, so a run that dies earlier leaves points at 0.
        send("N " + std::to_string(kill.count()) + "\n");
      },
      seconds);
  std::istringstream lines(dry.output);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("N "))
      report.points = std::stoi(line.substr(2));
    if (line.starts_with("F "))
      report.findings.push_back("on a sound base: " + line.substr(2));
  }
  // Without a finished run the number of points is unknown, so there is nothing to choose from.
  if (!dry.finished) {
    report.findings.push_back("the run without a kill " + dry.problem);
    return report;
  }

  // The state a kill is measured against: taken after prepare_kill and before the command, as in
  // the killed runs below.
  TreeSnapshot pristine;
  TreeSnapshot pristine_netmail;
  TreeSnapshot pristine_copy;
  TreeSnapshot pristine_out;
  {
    PreparedRun run = PrepareRun(seed, false);
    if (scenario.prepare_kill)
      scenario.prepare_kill(run.harness->base_dir());
    pristine = SnapshotTree(run.harness->base_dir());
    pristine_netmail = SnapshotTree(run.harness->dir() + "/netmail");
    pristine_copy = SnapshotTree(run.harness->dir() + "/copy");
    pristine_out = SnapshotTree(run.harness->dir() + "/out");
  }
  for (const int point : ChoosePoints(report.points, max_kills, seed)) {
    const IsolatedResult killed = RunIsolated(
        [&](const std::function<void(const std::string&)>& send) {
          PreparedRun run = PrepareRun(seed, false);
          if (scenario.prepare_kill)
            scenario.prepare_kill(run.harness->base_dir());
          // Must go out before the scenario starts; after SIGKILL the child can no longer say
          // where its files are.
          send(run.harness->dir() + "\n");
          KillSwitch kill(run.harness->files(), point);
          RunScenario(scenario, *run.harness, [&] { kill.Arm(); });
        },
        seconds);
    const std::string dir = FirstLine(killed.output);
    if (dir.empty())
      continue;
    const std::string base = dir + "/base";
    const std::string where = "killed before write " + std::to_string(point) + " of " +
                              std::to_string(report.points);
    // Compares with the wording RunIsolated uses for SIGKILL, so the two must stay in step. A
    // finished run means the chosen point was not reached.
    if (killed.finished || killed.problem != "crashed with signal 9") {
      report.findings.push_back(where + ": the run " +
                                (killed.finished ? std::string("was not killed") : killed.problem));
    } else {
      ++report.kills;
      // The run's base, and the base the copy writes into.
      bool changed = false;
      // Shared by both trees: one that cannot be mended keeps the whole kill out of the repaired
      // count.
      bool mended = true;
      for (const auto& [name, before] :
           {std::pair{"base", &pristine}, std::pair{"copy", &pristine_copy}}) {
        const std::string path = dir + "/" + name;
        if (SnapshotTree(path) == *before)
          continue;
        changed = true;
        std::string repair_output;
        std::string check_output;
        const int repaired = Check(path, true, &repair_output);
        // The second call, without --repair, judges what the repair left; both must end with
        // status 0.
        const int checked = Check(path, false, &check_output);
        if (repaired != 0 || checked != 0) {
          mended = false;
          report.findings.push_back(where + ": tessel-check " + name + " after --repair: " +
                                    FirstLine(repair_output + check_output));
        }
      }
      // A kill counts as unchanged or repaired, or as neither when a check failed, so the two can
      // add up to less than kills.
      if (!changed) {
        ++report.unchanged;
      } else if (mended) {
        ++report.repaired;
      }
    }
    // Where the mailer looks, and where Alt-W writes *.MSG files.
    for (const auto& [folder, before] :
         {std::pair{"netmail", &pristine_netmail}, std::pair{"out", &pristine_out}}) {
      // tessel-check is run on base and copy alone, so these two folders are examined here,
      // whatever the verdict on the bases.
      if (auto partial = PartialNetmail(dir + "/" + folder, folder, *before))
        report.findings.push_back(where + ": " + *partial);
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
  return report;
}

void KillTotals::Add(const KillReport& report) {
  // The first report of a scenario creates its sums, all zero.
  Sum& sum = by_scenario[report.scenario];
  ++sum.bases;
  sum.points += report.points;
  sum.kills += report.kills;
  sum.unchanged += report.unchanged;
  sum.repaired += report.repaired;
  sum.findings += static_cast<long>(report.findings.size());
  findings += static_cast<long>(report.findings.size());
}

std::string KillTotals::Text() const {
  std::string text;
  // The map is ordered by name, so the lines come out in the same order whatever order the reports
  // were added in.
  for (const auto& [name, sum] : by_scenario) {
    text += name + ": bases " + std::to_string(sum.bases) + ", write points " +
            std::to_string(sum.points) + ", kills " + std::to_string(sum.kills) +
            " (unchanged " + std::to_string(sum.unchanged) + ", repaired " +
            std::to_string(sum.repaired) + "), findings " + std::to_string(sum.findings) + "\n";
  }
  return text;
}

}  // namespace tessel::reliability
