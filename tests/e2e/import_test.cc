// Alt-R in the real program on a generated base: the *.MSG files that
// tessel-mkbase leaves in the netmail folder go into folder 1, and the base
// files grow by exactly the records this test computes from those files.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/e2e_support.h"
#include "ui/text.h"

namespace tessel::e2e {
namespace {

namespace fs = std::filesystem;

// The low byte comes first: bytes 0xBA 0x09 give 0x09BA, which is 2490. The casts to uint8_t keep
// a char above 0x7F from being sign-extended and spilling ones into the high half.
std::uint16_t Le16(const std::string& b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(b[at]) |
                                    (static_cast<std::uint8_t>(b[at + 1]) << 8));
}

// Cuts a fixed-width field at its first zero byte. A field filled to the end has no zero, find
// returns npos, and the whole width is taken.
std::string Field(const std::string& b, std::size_t at, std::size_t size) {
  const std::string f = b.substr(at, size);
  return f.substr(0, f.find('\0'));
}

// "05 Jan 93  21:07:33" -> "01-05-93", "21:07" (the generator's dates are
// all of this form, and its hours two-digit).
std::pair<std::string, std::string> StoredDate(const std::string& text) {
  const std::string months = "JanFebMarAprMayJunJulAugSepOctNovDec";
  // Each month name starts at a multiple of three in the table, so "Jan" at 0 gives 1 and "Dec" at
  // 33 gives 12.
  const int month = static_cast<int>(months.find(text.substr(3, 3)) / 3 + 1);
  char date[9];
  std::snprintf(date, sizeof date, "%02d-%s-%s", month, text.substr(0, 2).c_str(),
                text.substr(7, 2).c_str());
  const int hour = std::stoi(text.substr(11, 2));
  char time[6];
  // The hour is padded with a blank, not a zero, as the stored time is compared and encoded as
  // text.
  std::snprintf(time, sizeof time, "%2d:%s", hour, text.substr(14, 2).c_str());
  return {date, time};
}

bool SameNoCase(const std::string& a, const std::string& b) {
  return UpperText(a) == UpperText(b);
}

class ImportE2eTest : public E2eTest {};

// Everything expected is computed before the program starts, because the import changes the very
// files the computation reads.
TEST_F(ImportE2eTest, AltRImportsTheWaitingNetmailIntoFolderOne) {
  MakeBase();
  const std::string netmail = base_dir() + "/netmail";
  const std::vector<MsgHdr> before = BaseHeaders();
  const std::string hdr_before = ReadWholeFile(base_dir() + "/MSGHDR.BBS");
  const std::string idx_before = ReadWholeFile(base_dir() + "/MSGIDX.BBS");
  const std::string toidx_before = ReadWholeFile(base_dir() + "/MSGTOIDX.BBS");
  const std::string txt_before = ReadWholeFile(base_dir() + "/MSGTXT.BBS");
  const std::string info_before = ReadWholeFile(base_dir() + "/MSGINFO.BBS");
  MsgInfo info = *DecodeMsgInfo(std::vector<std::uint8_t>(info_before.begin(), info_before.end()));

  // What the import must append, computed from the files as they lie.
  std::vector<std::pair<std::uint32_t, std::string>> files;
  for (const auto& e : fs::directory_iterator(netmail))
    files.emplace_back(std::stoul(e.path().stem().string()), e.path().string());
  // Directory order is unspecified, and the order of import decides message numbers and record
  // positions. Sorting the pairs compares the numbers first, so 10 comes after 9, which sorting by
  // name would reverse.
  std::sort(files.begin(), files.end());
  ASSERT_EQ(files.size(), 4u);
  // Starts from the bytes already in the base, so the comparisons at the end also prove that the
  // old records were left alone.
  BaseBytes base{hdr_before, idx_before, toidx_before, txt_before};
  int imported = 0;
  for (const auto& [number, path] : files) {
    const std::string b = ReadWholeFile(path);
    MsgHdr h;
    h.whofrom = Field(b, 0, 36);
    h.whoto = Field(b, 36, 36);
    h.subject = Field(b, 72, 72);
    std::tie(h.postdate, h.posttime) = StoredDate(Field(b, 144, 20));
    h.board = 1;
    if (h.whofrom == "ArcMail")
      continue;
    // A message that folder 1 already holds is expected to be skipped. The comparison is against
    // the headers from before the import, with case ignored in names and subject but date and time
    // matched exactly.
    const bool held = std::any_of(before.begin(), before.end(), [&](const MsgHdr& o) {
      return o.board == 1 && SameNoCase(o.whoto, h.whoto) && SameNoCase(o.whofrom, h.whofrom) &&
             SameNoCase(o.subject, h.subject) && o.postdate == h.postdate &&
             o.posttime == h.posttime;
    });
    if (held)
      continue;
    h.orignode = Le16(b, 168);
    h.orignet = Le16(b, 172);
    h.destnode = Le16(b, 166);
    h.destnet = Le16(b, 174);
    h.origzone = h.destzone = 2;
    const std::size_t intl = b.find("\x01INTL ");
    // INTL names the destination first and the origin second. The search from intl + 6 starts
    // inside the destination, so the next blank precedes the origin: "INTL 2:2490/1 1:105/42"
    // gives zone 1. The line counts only if it starts within the first 80 bytes of the text, which
    // begins at 190; otherwise zone 2 stays.
    if (intl != std::string::npos && intl < 190 + 80)
      h.origzone = static_cast<std::uint8_t>(b[b.find(' ', intl + 6) + 1] - '0');
    h.msgattr = kMsgPrivate | kMsgNetmail;
    // The number is taken after both skips, so a skipped file leaves no gap in the numbering.
    h.msgnum = static_cast<std::int16_t>(++info.high);
    ++info.total;
    info.Raise(1);
    base.Append(h, b.substr(190, b.find('\0', 190) - 190));
    ++imported;
  }
  // Guards the test data: with fewer than two imports the plural report awaited below and the
  // consecutive numbering would not be exercised.
  ASSERT_GE(imported, 2);
  const MsgInfoBytes info_after = EncodeMsgInfo(info);

  auto shell = StartOnBase();
  shell->SendKeys("M-r");
  ASSERT_TRUE(shell->WaitFor("From which subdirectory:")) << shell->Dump();
  shell->SendKeys("Enter");
  ASSERT_TRUE(shell->WaitFor("Select the destination folder for *.MSG import")) << shell->Dump();
  shell->SendKeys("1");
  ASSERT_TRUE(shell->WaitFor("Destination folder for *.MSG import")) << shell->Dump();
  shell->SendKeys("Enter");
  ASSERT_TRUE(shell->WaitFor("[*.MSG import options]")) << shell->Dump();
  shell->SendKeys("Enter");
  ASSERT_TRUE(shell->WaitFor("Imported " + std::to_string(imported) + " messages to \"Netmail\""))
      << shell->Dump();
  shell->SendKeys("Space");  // ends the report's wait
  ASSERT_TRUE(WaitForCells(*shell, 25, 72, "F10 Menu")) << shell->Dump();
  shell->SendKeys("M-x");
  ExpectShellRestored(*shell);

  EXPECT_EQ(ReadWholeFile(base_dir() + "/MSGHDR.BBS"), base.hdr);
  EXPECT_EQ(ReadWholeFile(base_dir() + "/MSGIDX.BBS"), base.idx);
  EXPECT_EQ(ReadWholeFile(base_dir() + "/MSGTOIDX.BBS"), base.toidx);
  EXPECT_EQ(ReadWholeFile(base_dir() + "/MSGTXT.BBS"), base.txt);
  EXPECT_EQ(ReadWholeFile(base_dir() + "/MSGINFO.BBS"),
            std::string(info_after.begin(), info_after.end()));
  // Without the delete option the files stay where they were.
  EXPECT_EQ(std::distance(fs::directory_iterator(netmail), fs::directory_iterator()), 4);
}

}  // namespace
}  // namespace tessel::e2e
