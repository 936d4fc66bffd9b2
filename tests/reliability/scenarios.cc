#include "tests/reliability/scenarios.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <string_view>
#include <utility>

#include "msgbase/index_rebuild.h"
#include "msgbase/records.h"
#include "platform/keys.h"

namespace tessel::reliability {
namespace {

using K = ScriptedInput;
namespace k = key;

// Long enough for every message that stands five seconds or until a key:
// the next key comes after it, so the script stays in step with the
// program even where a damaged base makes it stop to say something.
constexpr int kSettle = 6000;

K& Settle(K& keys) {
  return keys.DelayMs(kSettle);
}

// Leaves whatever dialog a script may have ended in, then the program.
void Leave(K& keys) {
  Settle(keys).Key(k::kAltX);
  Settle(keys).Char('n');  // not saving changed settings
}

// The read-only runs come in small pieces, each started on its own: a key
// that a damaged base turns to something else (a refusal that waits for a
// key, Esc opening the menu) then costs the rest of one piece only.

// The warning of a read-only start stands ninety seconds or until a key;
// then Alt keys are made shortcuts (the sample INI has them open the
// menus).
K& Shortcuts(K& keys) {
  return keys.DelayMs(91000).Key(k::kCtrlS);
}

void Paging(K& keys, const std::string& /*dir*/) {
  Shortcuts(keys);
  for (int i = 0; i < 12; ++i)
    keys.Key(k::kPgDn);
  for (const KeyCode key : {k::kCtrlEnd, k::kPgUp, k::kUp, k::kCtrlHome, k::kEnd, k::kHome,
                            k::kDown, k::kDown, k::kTab, k::kShiftTab})
    keys.Key(key);
  Settle(keys).Char('1').Char('2').Key(k::kEnter);
  Settle(keys).Char('9').Char('9').Char('9').Char('9').Key(k::kEnter);
  Settle(keys).Char('+').Char('-').Char('+');
  Settle(keys).Key(k::kCtrlPgDn);
  Settle(keys).Key(k::kSpace);
  Settle(keys).Key(k::kCtrlPgUp);
  Settle(keys).Key(k::kSpace);
  Settle(keys).Key(k::kAltI);
  Settle(keys).Key(k::kEsc);
  Leave(keys);
}

// Every message in the viewer: its text, a page on, its reply chain both
// ways, now and then its hex dump, then the next message of the list.
void Viewer(K& keys, const std::string& /*dir*/) {
  Shortcuts(keys).Key(k::kEnter);
  for (int n = 0; n < 220; ++n) {
    Settle(keys).Key(k::kPgDn).Char('+').Char('-');
    if (n % 9 == 0)
      Settle(keys).Key(k::kAltH).Key(k::kPgDn).Key(k::kEsc);
    Settle(keys).Key(k::kRight);
  }
  Settle(keys).Key(k::kEsc);
  Settle(keys).Key(k::kAltH).Key(k::kEsc);
  Leave(keys);
}

// The header view on Enter, its list of nine lines, the links and dumps.
void HeaderView(K& keys, const std::string& /*dir*/) {
  Shortcuts(keys).Key(k::kCtrlH).Key(k::kEnter);
  for (int n = 0; n < 60; ++n) {
    Settle(keys).Key(n % 3 == 0 ? k::kRight : k::kDown).Char('+');
    Settle(keys).Char('-');
    if (n % 7 == 0)
      Settle(keys).Key(k::kAltH).Key(k::kEsc);
  }
  Settle(keys).Key(k::kCtrlEnd).Key(k::kCtrlHome).Key(k::kEnter);
  Leave(keys);
}

// The scans, answering no to the notices; the tags they leave.
void Scans(K& keys, const std::string& /*dir*/) {
  Shortcuts(keys).Char('D').Key(k::kEnter);
  Settle(keys).Char('n');
  Settle(keys).Char('H');
  Settle(keys).Char('n');
  Settle(keys).Char('A');
  Settle(keys).Char('n');
  Settle(keys).Char('U');
  Settle(keys).Char('N').Char('N').Char('P').Key(k::kCtrlRight).Key(k::kCtrlLeft);
  Settle(keys).Char('I').Char('C').Key(k::kSpace).Key(k::kSpace);
  Settle(keys).Char('T').Key(k::kEnter);
  Settle(keys).Key(k::kAltU).Key(k::kEnter);
  Settle(keys).Key(k::kAltK);
  Leave(keys);
}

// The filter on the tagged messages, paging and viewing in it, and back.
void Filter(K& keys, const std::string& /*dir*/) {
  Shortcuts(keys).Char('U');
  Settle(keys).Char('I');
  Settle(keys).Key(k::kAltF).Key(k::kEnter);
  Settle(keys).Key(k::kPgDn).Key(k::kCtrlEnd).Key(k::kEnter);
  Settle(keys).Key(k::kRight).Key(k::kEsc);
  Settle(keys).Key(k::kAltF);
  Settle(keys).Char('y');
  Settle(keys).Key(k::kPgDn).Key(k::kCtrlHome);
  Leave(keys);
}

// A search in the subject, then one in each field through the menu.
void Search(K& keys, const std::string& /*dir*/) {
  Shortcuts(keys).Char('S').Key(k::kCtrlY).Text("an").Key(k::kEnter);
  Settle(keys).Char('S');
  Settle(keys).Key(k::kEsc);
  Settle(keys).Char('S').Key(k::kCtrlY).Text("e").Key(k::kEnter);
  Settle(keys).Char('S');
  Settle(keys).Key(k::kEsc);
  Leave(keys);
}

void Rebuild(K& keys, const std::string& /*dir*/) {
  keys.Key(k::kAltG);
  Leave(keys);
}

void Delete(K& keys, const std::string& /*dir*/) {
  keys.Key(k::kDown).Key(k::kDel).Key(k::kEnter);
  Settle(keys).Key(k::kSpace).Key(k::kDown).Key(k::kSpace).Key(k::kDown).Key(k::kSpace);
  Settle(keys).Key(k::kDel).Key(k::kEnter);
  Leave(keys);
}

void Move(K& keys, const std::string& /*dir*/) {
  keys.Key(k::kSpace).Key(k::kSpace).Key(k::kDown).Key(k::kSpace);
  Settle(keys).Char('M').Char('5').Key(k::kEnter).Key(k::kEnter);
  Settle(keys).Char('C').Char('U');
  Settle(keys).Char('M').Char('3').Key(k::kEnter).Key(k::kEnter);
  Leave(keys);
}

void Link(K& keys, const std::string& /*dir*/) {
  keys.Key(k::kSpace).Key(k::kSpace).Key(k::kSpace).Key(k::kDown).Key(k::kSpace);
  Settle(keys).Char('L');
  Leave(keys);
}

void EditHeader(K& keys, const std::string& /*dir*/) {
  // Alt-E opens the Edit menu on its item (shortcuts are off in the
  // sample INI); Enter on the subject edits it, the first letter typed
  // replacing it.
  keys.Key(k::kDown).Key(k::kAltE).Key(k::kEnter).Key(k::kEnter).Text("Edited subject");
  keys.Key(k::kEnter).Key(k::kEnter);
  Settle(keys).Char('y');
  Leave(keys);
}

void Cleanups(K& keys, const std::string& /*dir*/) {
  keys.Key(k::kAltN).Key(k::kEnter);
  Settle(keys).Key(k::kAltJ).Key(k::kEnter);
  Leave(keys);
}

void Flags(K& keys, const std::string& /*dir*/) {
  keys.Key(k::kSpace).Key(k::kSpace).Key(k::kSpace);
  Settle(keys).Key(k::kAltA).Key(k::kDown).Key(k::kSpace).Key(k::kEnter);
  Leave(keys);
}

void Import(K& keys, const std::string& /*dir*/) {
  keys.Key(k::kAltR).Key(k::kEnter).Char('3').Key(k::kEnter).Key(k::kEnter);
  Leave(keys);
}

void Replace(K& keys, const std::string& /*dir*/) {
  keys.Char('S').Key(k::kCtrlY).Text("e").Key(k::kEnter);
  Settle(keys).Char('R').Key(k::kCtrlY).Text("E").Key(k::kEnter);
  Settle(keys).Key(k::kEnter);
  Settle(keys).Key(k::kEnter);
  Settle(keys).Char('y');
  Leave(keys);
}

void Notices(K& keys, const std::string& /*dir*/) {
  keys.Char('H');
  Settle(keys).Char('y');
  Settle(keys).Key(k::kEnter);
  Settle(keys).Key(k::kSpace);
  Leave(keys);
}

void Requests(K& keys, const std::string& /*dir*/) {
  keys.Key(k::kAltC).Key(k::kDown).Key(k::kEnter);
  Settle(keys).Key(k::kSpace);
  Settle(keys).Key(k::kF1).Key(k::kEnter);
  Settle(keys).Key(k::kSpace);
  Leave(keys);
}

void Print(K& keys, const std::string& dir) {
  keys.Key(k::kSpace).Key(k::kSpace);
  Settle(keys).Key(k::kAltP).Key(k::kCtrlY).Text(dir + "/out/export.txt").Key(k::kEnter);
  Settle(keys).Key(k::kEnter);
  Settle(keys).Key(k::kEnter);
  Leave(keys);
}

void ExternalPrograms(K& keys, const std::string& /*dir*/) {
  keys.Key(k::kAltZ);
  Settle(keys).Key(k::kAltD).Text("true").Key(k::kEnter);
  Settle(keys).Key(k::kSpace);
  Settle(keys).Key(k::kAltB);
  Settle(keys).Key(k::kSpace);
  Leave(keys);
}

// The tagged messages into a new base in copy/, then once more appended
// with the duplicate test (which copies nothing).
void CopyToBase(K& keys, const std::string& dir) {
  keys.Key(k::kSpace).Key(k::kSpace).Key(k::kDown).Key(k::kSpace);
  // The report of a copy stands on row 25 without waiting: a key after it
  // would open the viewer, and the rest of the script (the temporary
  // directory's random name among it) would page through messages.
  Settle(keys).Key(k::kAltW).Char('Q').Key(k::kCtrlY).Text(dir + "/copy").Key(k::kEnter);
  Settle(keys).Key(k::kAltW).Char('Q').Key(k::kCtrlY).Text(dir + "/copy").Key(k::kEnter);
  Settle(keys).Char('Y');        // append
  Settle(keys).Key(k::kEnter);  // only new messages
  Leave(keys);
}

void CopyToMsgFiles(K& keys, const std::string& dir) {
  keys.Key(k::kSpace).Key(k::kSpace).Key(k::kSpace);
  Settle(keys).Key(k::kAltW).Char('M').Key(k::kCtrlY).Text(dir + "/out").Key(k::kEnter);
  Settle(keys).Key(k::kEnter);
  Settle(keys).Key(k::kEnter);
  Leave(keys);
}

// Two messages forwarded to folder 7 for the operator, not as netmail.
void Forward(K& keys, const std::string& /*dir*/) {
  keys.Key(k::kSpace).Key(k::kDown).Key(k::kSpace);
  Settle(keys).Key(k::kAltV).Char('7').Key(k::kEnter);
  Settle(keys).Text("Tessel Sysop").Key(k::kTab).Text("2:2490/1").Key(k::kEnter).Char('N');
  Settle(keys).Key(k::kEnter);
  Leave(keys);
}

// The chart in numbers and percentages, the verbose report of folder 2.
void Statistics(K& keys, const std::string& /*dir*/) {
  Shortcuts(keys).Key(k::kAltS);
  Settle(keys).Char('p');
  Settle(keys).Char('n');
  Settle(keys).Char('x');
  Settle(keys).Char('T').Key(k::kEsc);
  Settle(keys).Key(k::kAltS).Key(k::kEnter);
  Settle(keys).Key(k::kEsc);
  Leave(keys);
}

std::optional<std::string> Failure(const std::string& text) {
  return text;
}

// Whether the run's log tells of a rebuild that went through.
bool RebuildSucceeded(const RunFiles& f) {
  const auto log = f.after.find("tessel.log");
  if (log == f.after.end())
    return false;
  const std::string_view text(reinterpret_cast<const char*>(log->second.data()),
                              log->second.size());
  return text.find(kRebuildDoneSuffix) != std::string_view::npos;
}

// The index files describe the headers once a rebuild went through (a
// damaged base may stop the run before it: a missing MSGINFO.BBS ends it,
// headers that cannot be read are never moved).
std::optional<std::string> IndexMended(const RunFiles& f) {
  if (!RebuildSucceeded(f))
    return std::nullopt;
  if (f.check_after.NeedsRebuild())
    return Failure("the rebuild left:\n" + f.check_after.Text());
  return std::nullopt;
}

// A base that was sound stays sound.
std::optional<std::string> StaysSound(const RunFiles& f) {
  if (!f.started || !f.check_before.clean() || f.check_after.clean())
    return std::nullopt;
  return Failure("a sound base was left with:\n" + f.check_after.Text());
}

// The import and forwarding append: every whole record a file held is
// still there (a short tail behind them is no record, and the program
// writes over it).
std::optional<std::string> KeptWholeRecords(const RunFiles& f) {
  constexpr std::pair<std::string_view, std::size_t> kFiles[] = {
      {kMsgHdrName, kMsgHdrSize}, {kMsgTxtName, kMsgTxtBlockSize}};
  for (const auto& [name, size] : kFiles) {
    const std::string path = "base/" + std::string(name);
    const auto before = f.before.find(path);
    const auto after = f.after.find(path);
    if (before == f.before.end() || after == f.after.end())
      continue;
    const std::size_t whole = before->second.size() / size * size;
    if (after->second.size() < whole ||
        !std::equal(before->second.begin(), before->second.begin() + whole, after->second.begin()))
      return Failure(path + ": records it held were changed");
  }
  return std::nullopt;
}

// The import keeps what the base held, and a sound base stays sound.
std::optional<std::string> Appended(const RunFiles& f) {
  if (auto failure = KeptWholeRecords(f))
    return failure;
  return StaysSound(f);
}

// The base written in copy/ passes the checker when the messages copied
// came from a sound base (a copy keeps a damaged field as it found it).
std::optional<std::string> CopySound(const RunFiles& f) {
  if (!f.check_before.clean() || !f.copy_report.readable || f.copy_report.clean())
    return std::nullopt;
  return Failure("the copy in copy/ has:\n" + f.copy_report.Text());
}

std::optional<std::string> MovedAndRebuilt(const RunFiles& f) {
  if (auto failure = StaysSound(f))
    return failure;
  return IndexMended(f);
}

// Forwarding appends new messages; the index follows at exit.
std::optional<std::string> Forwarded(const RunFiles& f) {
  if (auto failure = KeptWholeRecords(f))
    return failure;
  return MovedAndRebuilt(f);
}

// The header editor writes the one header it edited.
std::optional<std::string> OneRecord(const RunFiles& f) {
  const std::string path = "base/" + std::string(kMsgHdrName);
  const auto before = f.before.find(path);
  const auto after = f.after.find(path);
  if (before == f.before.end() || after == f.after.end())
    return std::nullopt;
  const auto records = ChangedRecords(before->second, after->second, kMsgHdrSize);
  if (records.size() > 1)
    return Failure("the header editor changed " + std::to_string(records.size()) + " records");
  return std::nullopt;
}

// Index files out of step with the headers, as a run that deleted and
// moved messages leaves them: every fifth entry says deleted, MSGTOIDX.BBS
// lacks its last records, the counters are cleared.
void StaleIndex(const std::string& base_dir) {
  const auto edit = [&](std::string_view name, const std::function<void(std::vector<std::uint8_t>&)>& f) {
    const std::string path = base_dir + "/" + std::string(name);
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    f(bytes);
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  };
  edit(kMsgIdxName, [](std::vector<std::uint8_t>& b) {
    for (std::size_t at = 0; at + kMsgIdxSize <= b.size(); at += 5 * kMsgIdxSize) {
      b[at] = 0xFF;
      b[at + 1] = 0xFF;
    }
  });
  edit(kMsgToIdxName, [](std::vector<std::uint8_t>& b) {
    b.resize(b.size() > 3 * kMsgToIdxSize ? b.size() - 3 * kMsgToIdxSize : 0);
  });
  edit(kMsgInfoName, [](std::vector<std::uint8_t>& b) { std::fill(b.begin(), b.end(), 0); });
}

constexpr unsigned kLog = kCreated | kAppended;

const WriteRule kLogRule{"tessel.log", kLog};
const WriteRule kHeadersInPlace{"base/MSGHDR.BBS", kInPlace};
const WriteRule kIndexAny[] = {{"base/MSGIDX.BBS", kChanged | kCreated},
                               {"base/MSGTOIDX.BBS", kChanged | kCreated},
                               {"base/MSGINFO.BBS", kChanged | kCreated}};

std::vector<WriteRule> Rules(std::initializer_list<WriteRule> rules) {
  std::vector<WriteRule> all = {kLogRule};
  all.insert(all.end(), rules.begin(), rules.end());
  return all;
}

std::vector<WriteRule> WithIndex(std::initializer_list<WriteRule> rules) {
  std::vector<WriteRule> all = Rules(rules);
  all.insert(all.end(), std::begin(kIndexAny), std::end(kIndexAny));
  return all;
}

bool Matches(std::string_view pattern, std::string_view path) {
  if (pattern.ends_with("/*"))
    return path.starts_with(pattern.substr(0, pattern.size() - 1));
  return pattern == path;
}

}  // namespace

const std::vector<Scenario>& Scenarios() {
  static const std::vector<Scenario> scenarios = {
      // A damaged base can put a script out of step (a refusal eats a key),
      // so a stray "y" may send a notice: netmail, never the base.
      {"paging", true, Paging, Rules({{"netmail/*", kCreated}})},
      {"viewer", true, Viewer, Rules({{"netmail/*", kCreated}})},
      {"header view", true, HeaderView, Rules({{"netmail/*", kCreated}})},
      {"scans", true, Scans, Rules({{"netmail/*", kCreated}})},
      {"filter", true, Filter, Rules({{"netmail/*", kCreated}})},
      {"search", true, Search, Rules({{"netmail/*", kCreated}})},
      {"rebuild", false, Rebuild, WithIndex({}), IndexMended, true, StaleIndex},
      {"delete", false, Delete, Rules({kHeadersInPlace}), nullptr, true},
      {"move", false, Move, WithIndex({kHeadersInPlace}), MovedAndRebuilt, true},
      {"link", false, Link, Rules({kHeadersInPlace}), nullptr, true},
      {"edit header", false, EditHeader, Rules({kHeadersInPlace}), OneRecord, true},
      // Corrected To names have the index files rebuilt at exit, as a move.
      {"cleanups", false, Cleanups, WithIndex({kHeadersInPlace}), MovedAndRebuilt, true},
      {"flags", false, Flags, Rules({kHeadersInPlace}), nullptr, true},
      {"import", false, Import,
       Rules({{"base/MSGHDR.BBS", kAppended | kRewritten},
              {"base/MSGTXT.BBS", kAppended | kRewritten | kCreated},
              {"base/MSGIDX.BBS", kAppended},
              {"base/MSGTOIDX.BBS", kAppended},
              {"base/MSGINFO.BBS", kChanged | kCreated}}),
       Appended, true},
      {"replace", false, Replace,
       Rules({kHeadersInPlace, {"base/MSGTOIDX.BBS", kChanged}}), nullptr, true},
      {"notices", false, Notices, Rules({kHeadersInPlace, {"netmail/*", kCreated}}), nullptr,
       true},
      {"requests", false, Requests, Rules({{"netmail/*", kCreated}}), nullptr, true},
      {"copy to a base", false, CopyToBase, Rules({{"copy/*", kCreated | kChanged}}), CopySound,
       true},
      {"copy to *.MSG", false, CopyToMsgFiles, Rules({{"out/*", kCreated}}), nullptr, true},
      {"forward", false, Forward,
       WithIndex({{"base/MSGHDR.BBS", kAppended | kRewritten},
                  {"base/MSGTXT.BBS", kAppended | kRewritten | kCreated}}),
       Forwarded, true},
      {"statistics", true, Statistics, Rules({{"netmail/*", kCreated}})},
      {"print", false, Print, Rules({{"out/*", kCreated}})},
      {"external programs", false, ExternalPrograms,
       Rules({{"base/LASTREAD.BBS", kInPlace}})},
  };
  return scenarios;
}

const Scenario* FindScenario(const std::string& name) {
  for (const Scenario& s : Scenarios()) {
    if (name == s.name)
      return &s;
  }
  return nullptr;
}

std::vector<std::string> RuleBreaches(const Scenario& scenario, const TreeSnapshot& before,
                                      const TreeSnapshot& after) {
  std::vector<std::string> breaches;
  for (const FileChange& change : CompareTrees(before, after)) {
    unsigned allowed = 0;
    for (const WriteRule& rule : scenario.rules) {
      if (Matches(rule.pattern, change.path))
        allowed |= rule.allowed;
    }
    if ((allowed & change.change) == 0)
      breaches.push_back(change.path + " " + ChangeName(change.change));
  }
  return breaches;
}

}  // namespace tessel::reliability
