// The header screens of the real program on a generated base: Enter with
// the header view on, a subject edited and written with Alt-E, then Alt-A on
// three tagged messages; the header file changes in exactly those records.
#include <algorithm>
#include <string>
#include <vector>

#include "tests/e2e/e2e_support.h"

namespace tessel::e2e {
namespace {

class HeaderViewEndToEnd : public E2eTest {};

// The records of MSGHDR.BBS, in record order.
std::vector<std::string> Records(const std::string& bytes) {
  std::vector<std::string> records;
  for (std::size_t at = 0; at + kMsgHdrSize <= bytes.size(); at += kMsgHdrSize)
    records.push_back(bytes.substr(at, kMsgHdrSize));
  return records;
}

std::string Encoded(const MsgHdr& header) {
  const MsgHdrBytes bytes = EncodeMsgHdr(header);
  return std::string(bytes.begin(), bytes.end());
}

TEST_F(HeaderViewEndToEnd, EditedSubjectAndFlagsOfTaggedMessagesReachTheFile) {
  MakeBase();
  const std::string header_path = base_dir() + "/MSGHDR.BBS";
  const std::vector<std::string> before = Records(ReadWholeFile(header_path));
  std::vector<MsgHdr> headers = BaseHeaders();
  auto files_before = DirectorySnapshot(base_dir());

  auto shell = StartOnBase();
  // Enter shows the header screen once Ctrl-H has switched the view on.
  shell->SendKeys("C-h");
  ASSERT_TRUE(shell->WaitFor("header")) << shell->Dump();
  shell->SendKeys("Enter");
  ASSERT_TRUE(shell->WaitFor("Message #: 00001")) << shell->Dump();
  ASSERT_TRUE(shell->WaitFor("back to full screen")) << shell->Dump();

  shell->SendKeys("M-e");
  ASSERT_TRUE(shell->WaitFor("move to field")) << shell->Dump();
  shell->SendKeys("Enter");
  ASSERT_TRUE(shell->WaitFor("[shift tab] move  [enter] accept")) << shell->Dump();
  shell->SendText("Edited on the header screen");
  shell->SendKeys("Enter");
  ASSERT_TRUE(shell->WaitFor("Write changed header back to disk [Y,n]?")) << shell->Dump();
  shell->SendKeys("Enter");
  ASSERT_TRUE(shell->WaitFor("back to full screen")) << shell->Dump();
  EXPECT_TRUE(WaitForCells(*shell, 19, 5, "Edited on the header screen")) << shell->Dump();

  // Back in the list: tag the first three messages, then Alt-A sets
  // "Received" and nothing else on each of them.
  shell->SendKeys("Enter");
  ASSERT_TRUE(shell->WaitFor("F10 Menu")) << shell->Dump();
  shell->SendKeys("Space");
  shell->SendKeys("Space");
  shell->SendKeys("Space");
  ASSERT_TRUE(WaitForCells(*shell, 25, 59, "    3")) << shell->Dump();
  shell->SendKeys("M-a");
  ASSERT_TRUE(shell->WaitFor("Message flags")) << shell->Dump();
  for (int i = 0; i < 4; ++i)
    shell->SendKeys("Down");
  shell->SendKeys("Space");
  shell->SendKeys("Enter");
  ASSERT_TRUE(shell->WaitFor("Changed the message flags for 3 messages")) << shell->Dump();
  shell->SendKeys("Space");
  ASSERT_TRUE(shell->WaitGone("Changed the message flags")) << shell->Dump();

  shell->SendKeys("M-x");
  ASSERT_TRUE(shell->WaitFor("Save new settings")) << shell->Dump();
  shell->SendKeys("n");
  ExpectShellRestored(*shell);

  // Messages 1, 2 and 3 are the first three of the list.
  std::vector<std::string> expected = before;
  for (int msgnum = 1; msgnum <= 3; ++msgnum) {
    const auto it = std::find_if(headers.begin(), headers.end(),
                                 [&](const MsgHdr& h) { return h.msgnum == msgnum; });
    ASSERT_NE(it, headers.end());
    MsgHdr h = *it;
    if (msgnum == 1)
      h.subject = "Edited on the header screen";
    h.msgattr = kMsgReceived;
    h.netattr = 0;
    expected[static_cast<std::size_t>(it - headers.begin())] = Encoded(h);
  }
  EXPECT_EQ(Records(ReadWholeFile(header_path)), expected);
  // Nothing but the header file was written.
  auto files_after = DirectorySnapshot(base_dir());
  files_before.erase(header_path);
  files_after.erase(header_path);
  EXPECT_EQ(files_after, files_before);
}

}  // namespace
}  // namespace tessel::e2e
