// Netmail from the real program on a generated base: Alt-C's file request
// and its information netmail checked byte for byte, and the handle
// notices after "H" and "Y", which crashmail must pick up as written.
#include <algorithm>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "msgbase/header_tests.h"
#include "msgbase/name_rules.h"
#include "tests/e2e/e2e_support.h"
#include "tests/support/crashmail.h"

namespace tessel::e2e {
namespace {

namespace fs = std::filesystem;

// Low byte first, whatever the byte order of the machine; bits above 16 are dropped. 2490 is
// 0x09BA and becomes BA 09. The brace list gives two characters even when one of them is zero.
std::string Le16(unsigned v) {
  return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}

// A text of at most size - 1 characters, padded with zero bytes, so the last byte is zero even
// when the text was cut. "Tessel Sysop" in 36 bytes is 12 characters and 24 zeros. size must be at
// least 1, or size - 1 wraps.
std::string Field(const std::string& text, std::size_t size) {
  std::string f = text.substr(0, size - 1);
  f.resize(size, '\0');
  return f;
}

// The header this program writes for a netmail dated by the date text
// found in the file: "20 Dec 26  10:00:00".
std::string ExpectedHeader(const std::string& to, const std::string& subject,
                           const std::string& date, unsigned dest_net, unsigned dest_node,
                           unsigned attribute) {
  const std::string months = "JanFebMarAprMayJunJulAugSepOctNovDec";
  // Fixed columns: day at 0, month at 3, year at 7, then two spaces, hour at 11, minute at 14,
  // second at 17. std::stoi throws on a field that does not begin with a number, which fails the
  // test.
  const int day = std::stoi(date.substr(0, 2));
  // "Dec" is found at 33, and 33 / 3 + 1 is 12.
  const int month = static_cast<int>(months.find(date.substr(3, 3)) / 3 + 1);
  const int year = 2000 + std::stoi(date.substr(7, 2));
  const int hour = std::stoi(date.substr(11, 2));
  const int minute = std::stoi(date.substr(14, 2));
  const int second = std::stoi(date.substr(17, 2));
  // The four text fields take 164 bytes and the numbers after them 26, so the message text begins
  // at byte 190. Date and time are packed into 16 bits each: 20 Dec 2026 is 46 * 512 + 12 * 32 +
  // 20 = 23956, and 10:00:00 is 20480. Seconds are halved, so an odd second is rounded down.
  return Field("Tessel Sysop", 36) + Field(to, 36) + Field(subject, 72) + Field(date, 20) +
         Le16(0) + Le16(dest_node) + Le16(1) + Le16(0) + Le16(2490) + Le16(dest_net) +
         Le16((year - 1980) * 512 + month * 32 + day) +
         Le16(hour * 2048 + minute * 32 + second / 2) + std::string(4, '\0') + Le16(0) +
         Le16(attribute) + Le16(0);
}

// The MSGID serial of a date text: seconds since 1970 plus 3600.
unsigned Serial(const std::string& date) {
  std::tm tm{};
  const std::string months = "JanFebMarAprMayJunJulAugSepOctNovDec";
  tm.tm_mday = std::stoi(date.substr(0, 2));
  // tm_mon counts from 0, so there is no + 1 here as there is in ExpectedHeader; tm_year counts
  // from 1900, hence the 100 below.
  tm.tm_mon = static_cast<int>(months.find(date.substr(3, 3)) / 3);
  tm.tm_year = 100 + std::stoi(date.substr(7, 2));
  tm.tm_hour = std::stoi(date.substr(11, 2));
  tm.tm_min = std::stoi(date.substr(14, 2));
  tm.tm_sec = std::stoi(date.substr(17, 2));
  // timegm reads the fields as UTC, so the result does not depend on the time zone of the machine
  // running the test.
  return static_cast<unsigned>(timegm(&tm)) + 3600;
}

// The serial is padded to eight lower-case hex digits, which with the closing zero fill the nine
// bytes of the buffer.
std::string Kludges(unsigned serial) {
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08x", serial);
  return "\x01MSGID: 2:2490/1@fidonet " + std::string(hex) + "\r\n\x01PID: tessel [2.25]\r\n";
}

// Sorted by number, because directory order is unspecified and text order would put "10.msg"
// before "2.msg". A file name that does not begin with a number makes std::stoul throw.
std::vector<std::string> MsgFiles(const std::string& dir) {
  std::vector<std::pair<unsigned long, std::string>> numbered;
  for (const auto& e : fs::directory_iterator(dir))
    numbered.emplace_back(std::stoul(e.path().stem().string()), e.path().string());
  std::sort(numbered.begin(), numbered.end());
  std::vector<std::string> paths;
  for (auto& [n, path] : numbered)
    paths.push_back(path);
  return paths;
}

class NetmailE2eTest : public E2eTest {};

TEST_F(NetmailE2eTest, AltCWritesTheFileRequestAndTellsTheProgrammer) {
  MakeBase();
  const std::string netmail = base_dir() + "/netmail";
  // With the directory emptied, the files found at the end are exactly those the program wrote.
  for (const auto& e : fs::directory_iterator(netmail))
    fs::remove(e.path());  // the inbound netmail of the sample base
  auto shell = StartOnBase();
  shell->SendKeys("M-c");
  ASSERT_TRUE(shell->WaitFor("File request TESSEL226.* from:")) << shell->Dump();
  shell->SendKeys("Down");
  shell->SendKeys("Enter");
  ASSERT_TRUE(shell->WaitFor("TESSEL226.* has been file requested from Tessel North, 2:200/1"))
      << shell->Dump();
  shell->SendKeys("Space");
  // Alt-X waits until the main screen's bottom line is back, so that it is not typed into the
  // notice.
  ASSERT_TRUE(WaitForCells(*shell, 25, 72, "F10 Menu")) << shell->Dump();
  shell->SendKeys("M-x");
  ExpectShellRestored(*shell);

  const std::vector<std::string> files = MsgFiles(netmail);
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(fs::path(files[0]).filename(), "2.msg");
  const std::string request = ReadWholeFile(files[0]);
  const std::string info = ReadWholeFile(files[1]);
  // The date field follows 36 + 36 + 72 = 144 bytes. It is taken from the file because the test
  // cannot know the second in which the program wrote it; everything derived from it is then
  // checked.
  const std::string request_date = request.substr(144, 19);
  const std::string info_date = info.substr(144, 19);
  const unsigned serial = Serial(request_date);
  // Two netmails written in the same second must not share a serial: the second one then gets
  // serial + 1. Written three seconds later, it has its own, serial + 3.
  const unsigned info_serial = std::max(serial + 1, Serial(info_date));
  EXPECT_EQ(request, ExpectedHeader("Tessel North", "TESSEL226.*", request_date, 200, 1, 2433) +
                         Kludges(serial) + std::string(1, '\0'));
  // The body's lines end in a bare CR while the kludge lines end in CR LF, and one zero byte
  // closes the text; the comparison covers all of it.
  EXPECT_EQ(info, ExpectedHeader("Tessel", "File request information", info_date, 2, 0, 385) +
                      Kludges(info_serial) +
                      "       Hello, Tessel.\r\r"
                      "       FYI: TESSEL226.* just has been file requested using your program's "
                      "built-in request facility from Tessel North, 2:200/1.\r\r"
                      "       Greetings,\r\r"
                      "       Tessel.\r" +
                      std::string(1, '\0'));
}

TEST_F(NetmailE2eTest, HandleNoticesGoToTheSendersAndCrashmailExportsThem) {
  if (!testing::Crashmail::Installed())
    GTEST_SKIP() << "crashmail is not installed (scripts/install-deps.sh installs it)";
  MakeBase();
  const std::string netmail = base_dir() + "/netmail";
  for (const auto& e : fs::directory_iterator(netmail))
    fs::remove(e.path());
  // Read before the program starts, since the run itself marks messages as deleted.
  const std::vector<MsgHdr> headers = BaseHeaders();
  const std::string txt = ReadWholeFile(base_dir() + "/MSGTXT.BBS");
  // Who must get a notice: the handle users' messages that are not
  // deleted, in list order, a sender not twice in a row.
  std::vector<std::string> expected;
  std::vector<std::size_t> answered;
  for (std::size_t i = 0; i < headers.size(); ++i) {
    const MsgHdr& h = headers[i];
    if (IsDeleted(h) || !IsFromHandle(h.whofrom))
      continue;
    // A copy, because NormaliseName works in place and the header is needed unchanged for the
    // comparison at the end.
    std::string name = h.whofrom;
    NormaliseName(name);
    // Blocks are 256 bytes and the first is a length byte, which is skipped: startblock 3 gives
    // offset 769.
    const std::string first_block = txt.substr(std::size_t{h.startblock} * 256 + 1, 255);
    // Without a MSGID in its first block a message gets no notice and must stay undeleted.
    if (first_block.find("\x01MSGID: ") == std::string::npos)
      continue;
    // Only the last name is compared: senders A, A, B, A give notices to A, B, A. The skipped
    // repeat is not in answered, so it must not be deleted either.
    if (!expected.empty() && expected.back() == name)
      continue;
    expected.push_back(name);
    answered.push_back(i);
  }
  // With no one to notify, the loops below would pass without checking anything.
  ASSERT_FALSE(expected.empty());

  auto shell = StartOnBase();
  shell->SendKeys("H");
  ASSERT_TRUE(shell->WaitFor("Send netmail [Y,n]?")) << shell->Dump();
  shell->SendKeys("y");
  ASSERT_TRUE(shell->WaitFor("[flame options]")) << shell->Dump();
  shell->SendKeys("Enter");
  const std::string done = expected.size() == 1
                               ? std::string("One message has been written.")
                               : std::to_string(expected.size()) + " messages have been written.";
  ASSERT_TRUE(shell->WaitFor(done, std::chrono::seconds(60))) << shell->Dump();
  shell->SendKeys("Space");
  ASSERT_TRUE(WaitForCells(*shell, 25, 72, "F10 Menu")) << shell->Dump();
  shell->SendKeys("M-x");
  ExpectShellRestored(*shell);

  const std::vector<std::string> files = MsgFiles(netmail);
  ASSERT_EQ(files.size(), expected.size());
  // Every answered message is deleted now, and only those.
  const std::vector<MsgHdr> after = BaseHeaders();
  for (std::size_t i = 0; i < after.size(); ++i) {
    const bool was_answered = std::find(answered.begin(), answered.end(), i) != answered.end();
    // Records keep their places, so index i is the same message before and after the run.
    EXPECT_EQ(IsDeleted(after[i]), IsDeleted(headers[i]) || was_answered) << "record " << i;
  }
  testing::Crashmail crashmail(dir() + "/crashmail", netmail, "2:2490/1");
  ASSERT_EQ(crashmail.Scan(), 0);
  const std::vector<testing::PacketMessage> out = crashmail.Outbound();
  ASSERT_EQ(out.size(), expected.size()) << crashmail.log();
  // Packet order is expected to follow file number order, which in turn follows list order; one
  // index therefore serves out, expected and files.
  for (std::size_t i = 0; i < out.size(); ++i) {
    EXPECT_EQ(out[i].to, expected[i]);
    EXPECT_EQ(out[i].from, "Tessel Sysop");
    EXPECT_EQ(out[i].subject, "No handles, please!");
    // Skips the 190-byte header. The file is read after the scan, so the scan has to leave it in
    // place.
    const std::string written = ReadWholeFile(files[i]).substr(190);
    // Leaves out the closing zero byte and compares only that length, so the exported text may
    // have more after it.
    EXPECT_EQ(out[i].text.substr(0, written.size() - 1), written.substr(0, written.size() - 1));
    EXPECT_NE(written.find("       Dear \"" + expected[i] + "\",\r\r"), std::string::npos);
  }
}

}  // namespace
}  // namespace tessel::e2e
