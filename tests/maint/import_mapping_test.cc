// What an imported *.MSG file becomes: dates, zones, flags, names, and the
// files the import leaves alone.
#include "maint/import_mapping.h"

#include <gtest/gtest.h>

#include <string>

namespace tessel {
namespace {

// The weekday may be missing and the seconds are dropped. The year is cut to its last two digits,
// so 2026 and 126 both give 26, and an hour below ten gets a blank in place of the zero. An
// unknown month becomes 00 while the rest of the date is kept; a text that is no date gives zeros
// throughout.
TEST(ImportMappingTest, DateForms) {
  struct Case {
    const char* text;
    const char* postdate;
    const char* posttime;
  } cases[] = {
      {"05 Jan 93  21:07:33", "01-05-93", "21:07"},
      {"Tue 5 Jan 93 21:07", "01-05-93", "21:07"},
      {"20 Dec 26  09:05:00", "12-20-26", " 9:05"},
      {"Sun 20 Dec 2026 10:00", "12-20-26", "10:00"},  // four-digit year
      {"20 Dec 126  10:00:00", "12-20-26", "10:00"},   // years since 1900
      {"20 Dez 26  10:00:00", "00-20-26", "10:00"},    // no month of the twelve
      {"", "00-00-00", " 0:00"},
      {"garbage", "00-00-00", " 0:00"},
  };
  for (const Case& c : cases) {
    const PostedAt at = ParseMsgDate(c.text);
    EXPECT_EQ(at.postdate, c.postdate) << c.text;
    EXPECT_EQ(at.posttime, c.posttime) << c.text;
  }
}

// The first address of the INTL line gives the destination zone, the second the origin zone. Each
// is taken by itself: a 300 does not fit a byte and leaves the destination as it was, while the 4
// after it is still used.
TEST(ImportMappingTest, IntlZones) {
  struct Case {
    const char* text;
    int dest;
    int orig;
  } cases[] = {
      {"\x01INTL 1:105/42 2:2490/1\r\x01MSGID: x\r", 1, 2},
      {"\x01MSGID: 1:1/1 1\r\n\x01INTL 3:1/2 4:5/6\r\n", 3, 4},
      {"\x01INTL 300:1/2 4:5/6\r", 9, 4},  // no zone of a byte
      {"\x01INTL 1:105/42\r", 1, 9},
      {"Hello\r", 9, 9},
      // Beyond the first 80 bytes the line is not looked for.
      {"0123456789012345678901234567890123456789012345678901234567890123456789012345678\r"
       "\x01INTL 1:1/1 1:1/1\r",
       9, 9},
  };
  for (const Case& c : cases) {
    // 9 occurs in none of the lines as a zone, so a 9 afterwards means that the value was left
    // alone.
    std::uint8_t dest = 9;
    std::uint8_t orig = 9;
    ApplyIntlZones(c.text, &dest, &orig);
    EXPECT_EQ(dest, c.dest) << c.text;
    EXPECT_EQ(orig, c.orig) << c.text;
  }
}

// Case does not matter. "Tick" counts at the start of a name, so "Ticket office" matches and "John
// Tick" does not, whereas "makenl" must be the whole name, which rules out "MakeNL2".
TEST(ImportMappingTest, MailerTraffic) {
  for (const char* name : {"ArcMail", "ARCMAIL", "makenl", "Tick processor", "Ticket office"})
    EXPECT_TRUE(IsMailerTraffic(name)) << name;
  for (const char* name : {"Arc Mail", "John Tick", "", "MakeNL2"})
    EXPECT_FALSE(IsMailerTraffic(name)) << name;
}

// The file header the tests share. Its To name has 36 characters, one more than the imported
// header keeps, and its subject carries a "Re: " to be stripped.
MsgFileHeader FileHeader(std::uint16_t attribute) {
  MsgFileHeader f;
  f.from = "John Smith";
  f.to = std::string(36, 'T');
  f.subject = "Re: Hello";
  f.date_text = "05 Jan 93  21:07:33";
  f.orig_net = 105;
  f.orig_node = 42;
  f.dest_net = 2490;
  f.dest_node = 1;
  f.attribute = attribute;
  return f;
}

TEST(ImportMappingTest, HeaderFields) {
  // The origin zone 1 of the INTL line differs from the 2 passed as the default zone, so origzone
  // shows that the line was used.
  const MsgHdr h = ImportedHeader(FileHeader(kLetterAttribute), "\x01INTL 2:2490/1 1:105/42\r", 7,
                                  2, false, ImportOptions{});
  EXPECT_EQ(h.board, 7);
  EXPECT_EQ(h.whofrom, "John Smith");
  EXPECT_EQ(h.whoto, std::string(35, 'T'));
  EXPECT_EQ(h.subject, "Hello");
  EXPECT_EQ(h.orignet, 105);
  EXPECT_EQ(h.orignode, 42);
  EXPECT_EQ(h.destnet, 2490);
  EXPECT_EQ(h.destnode, 1);
  EXPECT_EQ(h.destzone, 2);
  EXPECT_EQ(h.origzone, 1);
  EXPECT_EQ(h.postdate, "01-05-93");
  EXPECT_EQ(h.posttime, "21:07");
  EXPECT_EQ(h.msgattr, kMsgPrivate | kMsgLocal);
  EXPECT_EQ(h.netattr, kNetKillSent);
  EXPECT_EQ(h.msgnum, 0);
  EXPECT_EQ(h.timesread, 0);

  // With a file attached the subject names that file, so it must come through unchanged.
  MsgFileHeader attach = FileHeader(kMsgFileAttached);
  attach.subject = "/srv/files/Re: NODELIST.Z99";
  EXPECT_EQ(ImportedHeader(attach, "", 7, 2, false, {}).subject, "/srv/files/Re: NODELIST.Z99");
}

// The first two rows give the same file flags and differ in folder kind and echomail option, which
// is enough to change the result. In the third and fourth, the sent and the request flag leave no
// trace in either byte.
TEST(ImportMappingTest, Flags) {
  struct Case {
    std::uint16_t file;
    bool netmail_folder;
    bool echomail;
    std::uint8_t msgattr;
    std::uint8_t netattr;
  } cases[] = {
      {kMsgFileReceived | kMsgFilePrivate, false, true, 0x60, 0},
      {kMsgFileReceived | kMsgFilePrivate, true, false, kMsgReceived | kMsgPrivate | kMsgNetmail,
       0},
      {kMsgFileCrash | kMsgFileAttached | kMsgFileKillSent | kMsgFileSent, false, false, 0,
       kNetCrash | kNetFileAttach | kNetKillSent},
      {kMsgFileLocal | kMsgFileRequest, true, false, kMsgLocal | kMsgNetmail, 0},
  };
  for (const Case& c : cases) {
    ImportOptions options;
    options.mark_echomail = c.echomail;
    const MsgHdr h = ImportedHeader(FileHeader(c.file), "", 3, 2, c.netmail_folder, options);
    EXPECT_EQ(h.msgattr, c.msgattr) << c.file;
    EXPECT_EQ(h.netattr, c.netattr) << c.file;
  }
}

TEST(ImportMappingTest, TextEndsAtTheFilesZero) {
  auto file = [](const std::string& text) {
    // Fills the header with letters and no zero, so a reader that started too early would return
    // some of them. The first string is built with its length, 11, because a plain literal would
    // end at the zero inside it.
    std::vector<std::uint8_t> b(kMsgFileHeaderSize, 'h');
    b.insert(b.end(), text.begin(), text.end());
    return b;
  };
  EXPECT_EQ(MsgFileText(file(std::string("Hello\r\0junk", 11))), "Hello\r");
  EXPECT_EQ(MsgFileText(file("no zero at the end\r")), "no zero at the end\r");
  EXPECT_EQ(MsgFileText(file("")), "");
}

}  // namespace
}  // namespace tessel
