// Alt-N and Alt-J over the whole base: the fields they rewrite, the
// headers they leave alone, the counts, the log lines and the stop at a key.
#include <gtest/gtest.h>

#include "browser/main_loop.h"
#include "maint_fixture.h"
#include "select/list_scan.h"
#include "tests/support/program_harness.h"
#include "tools/check/base_check.h"

namespace tessel::testing {
namespace {

std::string HdrPath(BrowserSession& s) { return s.dir() + "/MSGHDR.BBS"; }

// One header's two names as stored and as Alt-N should leave them.
struct NameCase {
  std::string from, to;
  std::string want_from, want_to;
};

// The cases go into records 3, 5, 7, 9, 11 and 13, with regular headers between them that must
// stay as they are. The count is one of headers, not of names: the first case changes both its
// names and still adds one to the 6.
TEST(HeaderCleanupTest, NamesBecomeRegularAndOnlyChangedHeadersAreWritten) {
  // The rows pin down the rules by example: outer blanks and trailing marks go, "dr." and "von"
  // are dropped while "van" stays, a capital follows a hyphen, an apostrophe and "Mc", and a name
  // of digits is left alone.
  const NameCase cases[] = {
      {"JOHN SMITH", "john smith", "John Smith", "John Smith"},
      {"  john smith!!", "All", "John Smith", "All"},
      {"mary-ann o'neil", "john's rfd", "Mary-Ann O'Neil", "John's Rfd"},
      {"angus mcleod", "dr. john smith", "Angus McLeod", "John Smith"},
      {"karl von berg", "piet van dam", "Karl Berg", "Piet Van Dam"},
      {"a.b.c. miller", "12345", "A b C. Miller", "12345"},
  };
  std::vector<MsgHdr> headers = PlainHeaders(30);
  headers[3].msgattr |= kMsgDeleted;  // deleted ones are treated like the others
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    headers[3 + 2 * i].whofrom = cases[i].from;
    headers[3 + 2 * i].whoto = cases[i].to;
  }
  headers[20].whofrom = "Bob Brown";  // regular already: not written
  BrowserSession session(headers);
  session.EnableLog();
  const auto before = FileBytes(HdrPath(session));
  std::vector<MsgHdr> expected = HeadersIn(session.dir());
  std::vector<std::pair<std::uint32_t, MsgHdr>> changed;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    MsgHdr& h = expected[3 + 2 * i];
    h.whofrom = cases[i].want_from;
    h.whoto = cases[i].want_to;
    changed.emplace_back(3 + 2 * i, h);
  }
  session.keys().Key(key::kAltN).Key(key::kEnter);
  session.Run();
  // Compares the whole file byte for byte, so a change to a record outside the list would show
  // too.
  EXPECT_EQ(FileBytes(HdrPath(session)), WithRecords(before, changed));
  EXPECT_TRUE(session.Shown("6 message headers have been changed."));
  EXPECT_EQ(LogTexts(session), std::vector<std::string>{"- Changed 6 lowercase names"});
}

// Prefixes are removed repeatedly and the first letter left is made a capital: "(R): WE: s: news"
// loses three and becomes "News". A subject that is nothing but junk ends up empty.
TEST(HeaderCleanupTest, JunkIsStrippedFromSubjectsThatStartWithIt) {
  const std::pair<std::string, std::string> cases[] = {
      {"Re: Re: hello", "Hello"},
      {"RE^2: (R) test", "Test"},
      {"Re:", ""},
      {"(R): WE: s: news", "News"},
      {" Re: x", " Re: x"},       // a leading blank: not junk as stored
      {"Regards", "Regards"},
  };
  std::vector<MsgHdr> headers = PlainHeaders(30);
  for (std::size_t i = 0; i < std::size(cases); ++i)
    headers[2 + i].subject = cases[i].first;
  BrowserSession session(headers);
  session.EnableLog();
  const auto before = FileBytes(HdrPath(session));
  std::vector<MsgHdr> expected = HeadersIn(session.dir());
  std::vector<std::pair<std::uint32_t, MsgHdr>> changed;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // A subject expected to stay as it is belongs to no rewritten record. Two of the six cases are
    // of this kind, hence the 4 in the message and in the log.
    if (cases[i].first == cases[i].second)
      continue;
    expected[2 + i].subject = cases[i].second;
    changed.emplace_back(2 + i, expected[2 + i]);
  }
  session.keys().Key(key::kAltJ).Key(key::kEnter);
  session.Run();
  EXPECT_EQ(FileBytes(HdrPath(session)), WithRecords(before, changed));
  EXPECT_TRUE(session.Shown("4 message headers have been cleaned."));
  EXPECT_EQ(LogTexts(session),
            (std::vector<std::string>{"- Message subject cleanup scan started",
                                      "- Removed braindead junk from 4 message headers"}));
}

// Alt-N finds the one irregular name and uses the singular wording. Alt-J then finds no junk: it
// logs that it started, but neither a result line nor a message follows.
TEST(HeaderCleanupTest, OneChangeAndNone) {
  std::vector<MsgHdr> headers = PlainHeaders(30);
  headers[5].whoto = "bob brown";
  BrowserSession one(headers);
  one.EnableLog();
  one.keys().Key(key::kAltN).Key(key::kEnter).Key(key::kAltJ).Key(key::kEnter);
  one.Run();
  EXPECT_TRUE(one.Shown("One message header has been changed."));
  EXPECT_EQ(LogTexts(one), (std::vector<std::string>{"- Changed one lowercase name",
                                                     "- Message subject cleanup scan started"}));
  EXPECT_FALSE(one.Shown("cleaned"));
}

// Every subject needs cleaning, so the number of headers cleaned tells how far the walk came. The
// first poll finds no key, the next one finds X after 32 headers: records 0 to 31 are cleaned, 32
// to 79 keep their "Re: ".
TEST(HeaderCleanupTest, AKeyStopsTheWalkAndWhatWasWrittenStays) {
  std::vector<MsgHdr> headers = PlainHeaders(80);
  for (MsgHdr& h : headers)
    h.subject = "Re: " + h.subject;
  BrowserSession session(headers);
  session.EnableLog();
  // The second look for a key comes after the first kScanKeyInterval headers.
  session.keys().Key(key::kAltJ).TypeaheadAfterPolls('X', 1).Key(key::kEnter);
  session.Run();
  const std::vector<MsgHdr> after = HeadersIn(session.dir());
  // Searching backwards from position 0 can match only at the very start, so this is a test for
  // the prefix.
  for (int r = 0; r < 80; ++r)
    EXPECT_EQ(after[r].subject.rfind("Re: ", 0) == 0, r >= kScanKeyInterval) << r;
  EXPECT_EQ(LogTexts(session).back(), "- Removed braindead junk from 32 message headers");
}

// Two writes succeed and the third fails. Records 0 and 1 keep their corrected names, record 2 and
// those after it are not written, and the log gives the failure first and then the 2 that were
// done.
TEST(HeaderCleanupTest, AFailedWriteEndsTheWalkWithItsMessage) {
  std::vector<MsgHdr> headers = PlainHeaders(30);
  for (MsgHdr& h : headers)
    h.whofrom = "alice anders";
  BrowserSession session(headers);
  session.EnableLog();
  session.fs().Fail(FileOp::kWrite, HdrPath(session), 2);
  session.keys().Key(key::kAltN).Key(key::kEnter).Key(key::kEnter);
  session.Run();
  const std::vector<MsgHdr> after = HeadersIn(session.dir());
  EXPECT_EQ(after[1].whofrom, "Alice Anders");
  EXPECT_EQ(after[2].whofrom, "alice anders");
  const std::string failure = "Unable to write to file " + HdrPath(session);
  EXPECT_EQ(LogTexts(session),
            (std::vector<std::string>{"! " + failure, "- Changed 2 lowercase names"}));
}

// MSGTOIDX.BBS names every message by its To name: once the names are
// corrected it names them as they were, until the index files are rebuilt,
// which the end of the run does.
TEST(HeaderCleanupTest, CorrectedToNamesReachTheIndexAtTheEndOfTheRun) {
  // Uses the whole program instead of a browser session, because the rebuild of the index belongs
  // to the end of the program's run.
  ProgramHarness h;
  ASSERT_TRUE(h.StartUp());
  const std::vector<MsgHdr> before = HeadersIn(h.base_dir());
  h.input().Key(key::kAltN).Key(key::kEnter).Key(key::kAltX);
  RunMainLoop(h.ctx());
  // Has to come before the base is read and checked, as the index still holds the old names until
  // then.
  h.Finish();
  const std::vector<MsgHdr> after = HeadersIn(h.base_dir());
  ASSERT_EQ(after.size(), before.size());
  long renamed = 0;
  for (std::size_t i = 0; i < after.size(); ++i)
    renamed += after[i].whoto != before[i].whoto ? 1 : 0;
  // Without a changed To name the old index would still fit, and the check below would prove
  // nothing about the rebuild.
  ASSERT_GT(renamed, 0);  // the sample base holds names to correct
  const check::CheckReport report = check::CheckBase(RealFileSystem(), h.base_dir());
  EXPECT_TRUE(report.clean()) << report.Text();
}

}  // namespace
}  // namespace tessel::testing
