// The scans on bases of the sample-base generator find exactly the cases it
// wrote (the demo base shows them the same way).
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "browser/main_loop.h"
#include "program_harness.h"

namespace tessel::testing {
namespace {

// One row of the scan table. cases is a pointer to a member of the generator's summary, so one
// loop body can serve several scans and pick each scan's expected records with base.*c.cases.
// deleted_too tells whether a deleted message still counts as a hit.
struct ScanCase {
  const char* what;
  std::vector<KeyCode> keys;
  std::vector<std::uint32_t> mkbase::Summary::*cases;
  bool deleted_too;
};

// Gathers record numbers rather than message numbers, because the generator's case lists index the
// headers by record. A set makes the comparison independent of list order.
std::set<std::uint32_t> TaggedRecords(const MsgList& list) {
  std::set<std::uint32_t> out;
  for (NodeId n = list.first(); n != kNoNode; n = list.Next(n)) {
    if (list[n].tag)
      out.insert(list[n].recno);
  }
  return out;
}

TEST(GeneratedBaseScansTest, EachScanTagsTheCasesOfItsKind) {
  const ScanCase cases[] = {
      {"handles", {'H', 'N'}, &mkbase::Summary::handles, false},
      {"illegal headers", {'A', 'N'}, &mkbase::Summary::illegal_chars, false},
      {"undefined folders", {'U'}, &mkbase::Summary::undefined_folders, true},
      {"questionable dates", {'D', key::kEnter, 'N'}, &mkbase::Summary::questionable_dates, false},
  };
  for (const ScanCase& c : cases) {
    HarnessOptions options;
    options.base.messages = 3000;
    ProgramHarness h(options);
    const mkbase::Summary& base = h.base();
    std::set<std::uint32_t> expected;
    for (std::uint32_t record : base.*c.cases) {
      if (c.deleted_too || !IsDeleted(base.headers[record]))
        expected.insert(record);
    }
    // A scan that tags nothing would match an empty case list, so the generator must have written
    // at least one case.
    ASSERT_FALSE(expected.empty()) << c.what;
    for (KeyCode k : c.keys)
      h.input().Key(k);
    ASSERT_TRUE(h.StartUp());
    // The script holds no key that quits. Running out of keys throws ScriptExhausted, and that is
    // the expected end; the list is then examined as the scan left it.
    try {
      RunMainLoop(h.ctx());
    } catch (const ScriptExhausted&) {
    }
    EXPECT_EQ(TaggedRecords(h.ctx().list), expected) << c.what;
  }
}

}  // namespace
}  // namespace tessel::testing
