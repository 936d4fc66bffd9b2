// The maintenance commands in the real program on a generated base: the
// header records they write are the ones this test computes, byte for
// byte, and the base checker finds the base whole afterwards.
#include <algorithm>
#include <string>
#include <vector>

#include "msgbase/name_rules.h"
#include "msgbase/subject_junk.h"
#include "platform/files.h"
#include "tests/e2e/e2e_support.h"
#include "tools/check/base_check.h"
#include "ui/text.h"

namespace tessel::e2e {
namespace {

std::string Records(const std::vector<MsgHdr>& headers) {
  std::string bytes;
  for (const MsgHdr& h : headers) {
    const MsgHdrBytes raw = EncodeMsgHdr(h);
    bytes.append(raw.begin(), raw.end());
  }
  return bytes;
}

// The tagged count of row 25 (columns 59-63).
int TaggedCount(const TmuxSession& shell) {
  return std::stoi(Columns(shell.Capture()[24], 59, 5));
}

class MaintE2eTest : public E2eTest {
 protected:
  // Ends a report's wait and waits for the main screen, so the next key
  // is not flushed away with the wait's own flush.
  void Acknowledge(TmuxSession& shell) {
    shell.SendKeys("Space");
    ASSERT_TRUE(WaitForCells(shell, 25, 72, "F10 Menu")) << shell.Dump();
  }
  void ExpectBaseWhole() {
    const check::CheckReport report = check::CheckBase(RealFileSystem(), base_dir());
    EXPECT_TRUE(report.clean()) << report.Text();
  }
};

TEST_F(MaintE2eTest, LinkMoveAndDeleteWriteTheHeadersThisTestComputes) {
  MakeBase();
  std::vector<MsgHdr> want = BaseHeaders();
  // The first message and the next two of its folder on the first page.
  ASSERT_FALSE(IsDeleted(want[0]));
  const int folder = want[0].board;
  std::vector<std::size_t> chain{0};
  for (std::size_t r = 1; r < 23 && chain.size() < 3; ++r) {
    if (want[r].board == folder)
      chain.push_back(r);
  }
  ASSERT_EQ(chain.size(), 3u);
  const int dest = folder == 5 ? 6 : 5;

  // L: the three chained in list order.
  want[chain[0]].nextreply = static_cast<std::uint16_t>(want[chain[1]].msgnum);
  want[chain[1]].prevreply = static_cast<std::uint16_t>(want[chain[0]].msgnum);
  want[chain[1]].nextreply = static_cast<std::uint16_t>(want[chain[2]].msgnum);
  want[chain[2]].prevreply = static_cast<std::uint16_t>(want[chain[1]].msgnum);
  want[chain[2]].nextreply = 0;
  // M: into folder dest.
  for (std::size_t r : chain)
    want[r].board = static_cast<std::uint8_t>(dest);
  // Del on the first message: deleted, its neighbours unlinked.
  MsgHdr& first = want[0];
  first.msgattr |= kMsgDeleted;
  auto unlink = [&](std::uint16_t number, bool before) {
    for (MsgHdr& h : want) {
      if (number != 0 && h.msgnum == number && !IsDeleted(h)) {
        (before ? h.nextreply : h.prevreply) = 0;
        return;
      }
    }
  };
  unlink(first.prevreply, true);
  unlink(first.nextreply, false);

  auto shell = StartOnBase();
  for (std::size_t r = 0; r <= chain.back(); ++r)
    shell->SendKeys(std::find(chain.begin(), chain.end(), r) != chain.end() ? "Space" : "Down");
  ASSERT_TRUE(WaitForCells(*shell, 25, 59, "    3")) << shell->Dump();
  shell->SendKeys("L");
  ASSERT_TRUE(shell->WaitFor("3 messages have been reply-linked.")) << shell->Dump();
  Acknowledge(*shell);
  shell->SendKeys("M");
  ASSERT_TRUE(shell->WaitFor("Select the destination board for the tagged messages"))
      << shell->Dump();
  shell->SendKeys(std::to_string(dest));
  ASSERT_TRUE(shell->WaitFor("Enter destination board number:")) << shell->Dump();
  shell->SendKeys("Enter");
  ASSERT_TRUE(shell->WaitFor("3 messages have been moved to board #" + std::to_string(dest)))
      << shell->Dump();
  Acknowledge(*shell);
  shell->SendKeys("C");
  shell->SendKeys("C-Home");
  shell->SendKeys("DC");  // Del
  ASSERT_TRUE(shell->WaitFor("Delete this message, are you sure [Y,n]?")) << shell->Dump();
  shell->SendKeys("Enter");
  ASSERT_TRUE(WaitForCells(*shell, 25, 72, "F10 Menu")) << shell->Dump();
  shell->SendKeys("M-x");
  // Messages were moved: the index files are rebuilt on the way out.
  ASSERT_TRUE(shell->WaitFor("300 index records have been created successfully."))
      << shell->Dump();
  shell->SendKeys("Space");
  ExpectShellRestored(*shell);

  EXPECT_EQ(ReadWholeFile(base_dir() + "/MSGHDR.BBS"), Records(want));
  ExpectBaseWhole();
}

TEST_F(MaintE2eTest, NamesAndSubjectsAreCleanedWhereTheyNeedIt) {
  MakeBase();
  std::vector<MsgHdr> want = BaseHeaders();
  int names = 0, subjects = 0;
  for (MsgHdr& h : want) {
    const std::string from = NormalisedName(h.whofrom), to = NormalisedName(h.whoto);
    if (from != h.whofrom || to != h.whoto)
      ++names;
    h.whofrom = from;
    h.whoto = to;
    if (HasJunkPrefix(h.subject)) {
      h.subject = StripSubjectJunk(h.subject);
      ++subjects;
    }
  }
  ASSERT_GT(names, 1);
  ASSERT_GT(subjects, 1);
  const std::string untouched = ReadWholeFile(base_dir() + "/MSGIDX.BBS");

  auto shell = StartOnBase();
  shell->SendKeys("M-n");
  ASSERT_TRUE(shell->WaitFor(std::to_string(names) + " message headers have been changed."))
      << shell->Dump();
  Acknowledge(*shell);
  shell->SendKeys("M-j");
  ASSERT_TRUE(shell->WaitFor(std::to_string(subjects) + " message headers have been cleaned."))
      << shell->Dump();
  Acknowledge(*shell);
  shell->SendKeys("M-x");
  ExpectShellRestored(*shell);

  EXPECT_EQ(ReadWholeFile(base_dir() + "/MSGHDR.BBS"), Records(want));
  EXPECT_EQ(ReadWholeFile(base_dir() + "/MSGIDX.BBS"), untouched);
}

TEST_F(MaintE2eTest, DuplicatesAreTaggedAndTheNamesListIsSavedAndTags) {
  MakeBase(1000);  // enough copies to be reported
  const std::vector<MsgHdr> headers = BaseHeaders();
  auto key = [](const MsgHdr& h) {
    return std::to_string(h.board) + "|" + h.posttime + "|" + h.postdate + "|" +
           UpperText(h.whoto) + "|" + UpperText(h.whofrom) + "|" + UpperText(h.subject);
  };
  std::vector<std::string> seen;
  int dupes = 0;
  for (std::size_t r = 0; r < headers.size(); ++r) {
    const std::string k = key(headers[r]);
    const bool known = std::find(seen.begin(), seen.end(), k) != seen.end();
    if (r > 0 && IsDeleted(headers[r]))
      continue;
    if (r > 0 && known)
      ++dupes;
    else
      seen.push_back(k);
  }
  ASSERT_GE(dupes, 2);

  const std::string names_path = base_dir() + "/TAGNAMES.TXT";
  const std::string names_before = ReadWholeFile(names_path);
  std::vector<std::string> names;
  for (std::size_t at = 0; (at = names_before.find("\r\n  ", at)) != std::string::npos;) {
    at += 4;
    names.push_back(names_before.substr(at, names_before.find("\r\n", at) - at));
  }
  ASSERT_EQ(names.size(), 3u);
  names.push_back("Zed Zulu");
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return UpperText(AsciiName(a)) < UpperText(AsciiName(b));
  });
  int by_name = 0;
  for (const MsgHdr& h : headers) {
    bool match = false;
    for (const std::string& n : names) {
      for (const std::string* field : {&h.whofrom, &h.whoto}) {
        if (!field->empty() && UpperText(n).find(UpperText(*field)) != std::string::npos)
          match = true;
      }
    }
    by_name += match ? 1 : 0;
  }
  ASSERT_GT(by_name, 0);

  auto shell = StartOnBase();
  shell->SendKeys("M-u");
  ASSERT_TRUE(shell->WaitFor("Continue anyway [Y,n]?")) << shell->Dump();
  shell->SendKeys("Enter");
  ASSERT_TRUE(shell->WaitFor("Found " + std::to_string(dupes) + " duplicate messages"))
      << shell->Dump();
  Acknowledge(*shell);
  EXPECT_EQ(TaggedCount(*shell), dupes) << shell->Dump();

  shell->SendKeys("C");
  shell->SendKeys("M-k");
  ASSERT_TRUE(shell->WaitFor("[3 names total]")) << shell->Dump();
  shell->SendKeys("IC");  // Ins
  shell->SendText("Zed Zulu");
  shell->SendKeys("Enter");
  ASSERT_TRUE(shell->WaitFor("[4 names total]")) << shell->Dump();
  shell->SendKeys("Enter");
  ASSERT_TRUE(shell->WaitFor("Save names to file " + names_path + " [Y,n]?")) << shell->Dump();
  shell->SendKeys("Enter");
  ASSERT_TRUE(WaitForCells(*shell, 25, 72, "F10 Menu")) << shell->Dump();
  EXPECT_EQ(TaggedCount(*shell), by_name) << shell->Dump();
  shell->SendKeys("M-x");
  ExpectShellRestored(*shell);

  const std::string written = ReadWholeFile(names_path);
  std::string body;
  for (const std::string& n : names)
    body += "  " + n + "\r\n";
  const std::string head = ";\r\n; " + names_path + " as of ";
  EXPECT_EQ(written.substr(0, head.size()), head);
  EXPECT_EQ(written.substr(written.find("\r\n;\r\n") + 5),
            body + ";\r\n; updated by Tessel [2.25]\r\n;\r\n");
}

}  // namespace
}  // namespace tessel::e2e
