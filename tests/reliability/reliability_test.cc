// The share of the damaged-base corpus and of the kill runner that every
// test run makes (tessel-corpus makes the long runs), and the tools' own
// parts: the child runs, the rules on writes, the damage.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "tests/reliability/base_damage.h"
#include "tests/reliability/corpus_run.h"
#include "tests/reliability/isolated.h"
#include "tests/reliability/kill_run.h"
#include "tests/reliability/scenario_run.h"
#include "tests/reliability/scenarios.h"

namespace tessel::reliability {
namespace {

// Under the sanitizers a run takes several times as long: a smaller share.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kBasesPerShard = 8;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr int kBasesPerShard = 8;
#else
constexpr int kBasesPerShard = 30;
#endif
#else
constexpr int kBasesPerShard = 30;
#endif
// Shards times bases is the number of seeds tried: 8 * 30 = 240, or 8 * 8 = 64 under the address
// sanitizer.
constexpr int kShards = 8;
constexpr int kKillsPerScenario = 4;
// The limit covers a whole base with all its scenarios in the corpus, but a single child in the
// kill runner.
constexpr int kSecondsPerBase = 240;

TEST(IsolatedRun, TellsHowTheChildEnded) {
  struct Case {
    const char* name;
    // A plain function pointer, so the cases can use only lambdas that capture nothing.
    void (*work)();
    bool finished;
    std::string problem;
  };
  const Case cases[] = {
      {"normal end", [] {}, true, ""},
      {"killed", [] { ::raise(SIGKILL); }, false, "crashed with signal 9"},
      {"abort", [] { std::abort(); }, false, "crashed with signal 6"},
      {"exit status", [] { std::fflush(nullptr); ::_exit(3); }, false, "ended with status 3"},
      {"hang", [] { for (;;) ::pause(); }, false, "hung (no end within 1 seconds)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const IsolatedResult result = RunIsolated(
        [&](const std::function<void(const std::string&)>& send) {
          send("before\n");
          c.work();
        },
        1);
    EXPECT_EQ(result.finished, c.finished);
    EXPECT_EQ(result.problem, c.problem);
    // Whatever way the child ends, text sent before that must have reached the parent.
    EXPECT_EQ(result.output, "before\n");
  }
}

TEST(IsolatedRun, KeepsTheEndOfWhatACrashedChildWrote) {
  const IsolatedResult result = RunIsolated(
      [](const std::function<void(const std::string&)>&) {
        // Standard error is unbuffered, so the text is in the file although abort flushes nothing.
        std::fputs("first\nlast words\n", stderr);
        std::abort();
      },
      5);
  EXPECT_NE(result.stderr_tail.find("last words"), std::string::npos) << result.stderr_tail;
}

TEST(WriteRules, EachChangeAgainstTheRules) {
  // RuleBreaches takes only the rules from this scenario; it has no function to run. MSGIDX.BBS is
  // left without a rule on purpose, so that a change to it shows up as a breach.
  Scenario scenario{"test", false, nullptr,
                    {{"base/MSGHDR.BBS", kInPlace}, {"netmail/*", kCreated}, {"log", kAppended}}};
  const TreeSnapshot before = {{"base/MSGHDR.BBS", {1, 2, 3}},
                               {"base/MSGIDX.BBS", {4}},
                               {"log", {5}},
                               {"netmail/2.msg", {6}}};
  struct Case {
    const char* name;
    TreeSnapshot after;
    std::vector<std::string> breaches;
  };
  // The lists are compared whole, order included. In the last case kCreated allows new files in
  // netmail but not the loss of 2.msg, and temp/x matches no rule at all.
  const Case cases[] = {
      {"nothing changed", before, {}},
      {"headers in place", {{"base/MSGHDR.BBS", {1, 9, 3}}, {"base/MSGIDX.BBS", {4}}, {"log", {5}},
                            {"netmail/2.msg", {6}}}, {}},
      {"headers grown", {{"base/MSGHDR.BBS", {1, 2, 3, 4}}, {"base/MSGIDX.BBS", {4}}, {"log", {5}},
                         {"netmail/2.msg", {6}}}, {"base/MSGHDR.BBS appended to"}},
      {"index rewritten, log appended, netmail made",
       {{"base/MSGHDR.BBS", {1, 2, 3}}, {"base/MSGIDX.BBS", {}}, {"log", {5, 6}},
        {"netmail/2.msg", {6}}, {"netmail/3.msg", {7}}}, {"base/MSGIDX.BBS rewritten"}},
      {"old netmail removed, file outside made",
       {{"base/MSGHDR.BBS", {1, 2, 3}}, {"base/MSGIDX.BBS", {4}}, {"log", {5}}, {"temp/x", {}}},
       {"netmail/2.msg removed", "temp/x created"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RuleBreaches(scenario, before, c.after), c.breaches);
  }
}

TEST(BaseDamage, TheSameSeedDoesTheSameDamage) {
  PreparedRun a = PrepareRun(77, true);
  PreparedRun b = PrepareRun(77, true);
  // Two empty lists would be equal as well, so make sure that something was done.
  EXPECT_FALSE(a.damage.empty());
  EXPECT_EQ(a.damage, b.damage);
  // The descriptions could agree while the bytes differ, so the files are compared too.
  EXPECT_EQ(SnapshotTree(a.harness->base_dir()), SnapshotTree(b.harness->base_dir()));
}

// Each shard runs every scenario on its bases; tessel-corpus runs more.
class DamagedBaseCorpus : public ::testing::TestWithParam<int> {};

TEST_P(DamagedBaseCorpus, EveryScenarioSurvivesEveryBase) {
  // Gives the shards seeds that follow on without overlap: at 30 bases, shard 0 takes 1 to 30,
  // shard 1 takes 31 to 60 and shard 7 ends at 240.
  const int first = 1 + GetParam() * kBasesPerShard;
  for (int seed = first; seed < first + kBasesPerShard; ++seed) {
    const BaseReport report = RunCorpusBase(static_cast<std::uint64_t>(seed), {}, kSecondsPerBase);
    EXPECT_TRUE(report.findings.empty()) << ReportText(report);
    // Scenarios that ended without reaching the main loop count here too; a lower number means the
    // child stopped before it got through the list.
    EXPECT_EQ(report.scenarios, static_cast<int>(Scenarios().size())) << ReportText(report);
  }
}

// Range leaves out its end, so the parameters are 0 to 7.
INSTANTIATE_TEST_SUITE_P(Shards, DamagedBaseCorpus, ::testing::Range(0, kShards));

// A few kills per write command on one sound base.
class KillRunner : public ::testing::TestWithParam<std::string> {};

TEST_P(KillRunner, EveryKillLeavesTheBaseAsItWasOrRepairable) {
  const Scenario* scenario = FindScenario(GetParam());
  // Ends the test here, as the next line dereferences the pointer.
  ASSERT_NE(scenario, nullptr);
  const KillReport report = RunKills(*scenario, 11, kKillsPerScenario, kSecondsPerBase);
  std::string findings;
  for (const std::string& f : report.findings)
    findings += f + "\n";
  EXPECT_TRUE(report.findings.empty()) << findings;
  // With no points there would be no kills, and the comparison below would pass as 0 == 0.
  EXPECT_GT(report.points, 0) << "the command wrote nothing";
  // A command with 2 points must be killed twice, one with 100 points 4 times. A run that ends
  // before its point is not counted as a kill, so it fails here as well.
  EXPECT_EQ(report.kills, std::min(report.points, kKillsPerScenario));
}

// Called while the tests are being registered, so Scenarios() has to work before any test has run.
std::vector<std::string> KillTargets() {
  std::vector<std::string> names;
  for (const Scenario& s : Scenarios()) {
    if (s.kill_target)
      names.push_back(s.name);
  }
  return names;
}

// GoogleTest accepts only letters, digits and underscores in these names and wants them unique:
// "a-b" becomes "a_b", so two scenarios must not differ in punctuation alone.
std::string TestName(const ::testing::TestParamInfo<std::string>& info) {
  std::string name;
  // The cast matters because isalnum is undefined for negative char values.
  for (const char c : info.param)
    name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(WriteCommands, KillRunner, ::testing::ValuesIn(KillTargets()), TestName);

}  // namespace
}  // namespace tessel::reliability
