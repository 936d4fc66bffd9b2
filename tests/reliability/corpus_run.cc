/*
 * Runs the chosen scenarios on one damaged base and gathers what happened into a report. RunAll
 * does the work and sends tagged lines through a callback; Take parses them back into a
 * BaseReport. RunCorpusBase puts RunAll in a child, so the lines sent before a crash still tell
 * which scenario was under way, while RunCorpusBaseHere collects the same text in this process.
 * The tags are the contract between the two sides, so RunAll and Take must change together.
 */
#include "tests/reliability/corpus_run.h"

#include <filesystem>
#include <sstream>

#include "tests/reliability/isolated.h"
#include "tests/reliability/scenario_run.h"

namespace tessel::reliability {
namespace {

std::vector<const Scenario*> OrAll(const std::vector<const Scenario*>& scenarios) {
  if (!scenarios.empty())
    return scenarios;
  std::vector<const Scenario*> all;
  for (const Scenario& s : Scenarios())
    all.push_back(&s);
  return all;
}

// Keeps a text within one record, since Take splits its input at newlines: "a\nb\n" becomes "a |
// b".
std::string OneLine(std::string text) {
  while (!text.empty() && text.back() == '\n')
    text.pop_back();
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at))
    text.replace(at, 1, " | ");
  return text;
}

// The child's side: one line per fact, "<tag> <text>".
void RunAll(std::uint64_t seed, const std::vector<const Scenario*>& scenarios,
            const std::function<void(const std::string&)>& send) {
  bool damage_sent = false;
  for (const Scenario* scenario : scenarios) {
    // A fresh run per scenario keeps one scenario's writes out of the next. The seed fixes the
    // damage, so the list is sent with the first run alone.
    PreparedRun run = PrepareRun(seed, true);
    // Sent before the scenario starts, so the parent knows what to delete if the child dies.
    send("T " + run.harness->dir() + "\n");
    if (!damage_sent) {
      for (const std::string& d : run.damage)
        send("D " + OneLine(d) + "\n");
      damage_sent = true;
    }
    // R goes out before the run and S or E after it; an R without either names the scenario the
    // child died in.
    send("R " + std::string(scenario->name) + "\n");
    const ScenarioOutcome outcome = RunScenario(*scenario, *run.harness);
    for (const std::string& fault : outcome.faults)
      send("F " + std::string(scenario->name) + ": " + OneLine(fault) + "\n");
    send(std::string(outcome.started ? "S " : "E ") + scenario->name + "\n");
  }
}

void Take(const std::string& output, BaseReport& report, std::vector<std::string>* dirs,
          std::string* last_scenario) {
  std::istringstream in(output);
  std::string line;
  while (std::getline(in, line)) {
    // substr(2) throws on a line shorter than two characters.
    if (line.size() < 2)
      continue;
    const std::string text = line.substr(2);
    switch (line[0]) {
      case 'T':
        dirs->push_back(text);
        break;
      case 'D':
        report.damage.push_back(text);
        break;
      case 'R':
        *last_scenario = text;
        break;
      case 'F':
        report.findings.push_back(text);
        break;
      case 'S':
        ++report.started;
        ++report.scenarios;
        // Cleared so that a death while the next run is being prepared is not blamed on this
        // scenario; it is reported under "?".
        last_scenario->clear();
        break;
      case 'E':
        ++report.scenarios;
        last_scenario->clear();
        break;
    }
  }
}

}  // namespace

BaseReport RunCorpusBase(std::uint64_t seed, const std::vector<const Scenario*>& scenarios,
                         int seconds) {
  const std::vector<const Scenario*> chosen = OrAll(scenarios);
  const IsolatedResult result = RunIsolated(
      [&](const std::function<void(const std::string&)>& send) { RunAll(seed, chosen, send); },
      seconds);
  BaseReport report;
  report.seed = seed;
  std::vector<std::string> dirs;
  std::string last_scenario;
  Take(result.output, report, &dirs, &last_scenario);
  if (!result.finished) {
    report.findings.push_back((last_scenario.empty() ? std::string("?") : last_scenario) + ": " +
                              result.problem + " | " + OneLine(result.stderr_tail));
    // The child's harness directories outlive a crash.
    for (const std::string& dir : dirs) {
      std::error_code ignored;
      std::filesystem::remove_all(dir, ignored);
    }
  }
  return report;
}

BaseReport RunCorpusBaseHere(std::uint64_t seed, const std::vector<const Scenario*>& scenarios) {
  BaseReport report;
  report.seed = seed;
  std::string output;
  RunAll(seed, OrAll(scenarios), [&](const std::string& text) { output += text; });
  std::vector<std::string> dirs;
  std::string last_scenario;
  Take(output, report, &dirs, &last_scenario);
  return report;
}

std::string ReportText(const BaseReport& report) {
  std::string text = "base " + std::to_string(report.seed) + ":";
  for (const std::string& d : report.damage)
    text += "\n  damage: " + d;
  for (const std::string& f : report.findings)
    text += "\n  " + f;
  return text + "\n";
}

}  // namespace tessel::reliability
