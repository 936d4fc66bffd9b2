// Alt-R, the *.MSG import, through the main loop: which files go in and in
// what order, the base afterwards record for record, and the refusals.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "browser_session.h"
#include "msgbase/base_files.h"
#include "netmail/msg_file.h"
#include "tests/support/crashmail.h"
#include "tests/support/file_contents.h"

namespace tessel::testing {
namespace {

// One *.MSG file: its header fields and text; the closing zero is added.
struct MsgFile {
  std::string name;
  std::string from = "John Smith";
  std::string to = "Tessel Sysop";
  std::string subject = "Hello";
  std::string date = "05 Jan 93  21:07:33";
  std::uint16_t attribute = kMsgFilePrivate;
  std::string text = "Hello there\r";
};

// Writes one file that the import can read back: the encoded header, then the text. The addresses
// are fixed at 105/42 to 2490/1, so a test that needs others has to build its own header. The
// destination matches the net and node the fixture sets as its own address.
void WriteMsg(const std::string& dir, const MsgFile& m) {
  MsgFileHeader h;
  h.from = m.from;
  h.to = m.to;
  h.subject = m.subject;
  h.date_text = m.date;
  h.orig_net = 105;
  h.orig_node = 42;
  h.dest_net = 2490;
  h.dest_node = 1;
  h.attribute = m.attribute;
  const MsgFileHeaderBytes b = EncodeMsgFileHeader(h);
  std::ofstream out(dir + "/" + m.name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  // Inserting the character '\0' writes one zero byte, so even an empty text leaves a terminator
  // behind the header.
  out << m.text << '\0';
}

// The base starts with five messages, numbered 1 to 5, and an empty netmail directory. In the
// tests below, index 5 of Headers() is therefore the first imported message, and the expected
// totals are 5 plus what went in.
class ImportTest : public ::testing::Test {
 protected:
  ImportTest() : session_(PlainHeaders(5)) {
    netmail_ = session_.dir() + "/netmail";
    std::filesystem::create_directory(netmail_);
    // This is the directory the Alt-R prompt offers, so a plain Enter there accepts it.
    session_.ctx().settings.netmail_dir = netmail_;
    session_.ctx().settings.address = NetAddress{2, 2490, 1, 0};
  }

  // Alt-R, the directory as offered, folder 3 typed, the options as
  // toggled (Down/Space keys), Enter.
  void Import(std::vector<KeyCode> option_keys = {}) {
    // The keys are queued first and are consumed by Run(), so option keys have to be added before
    // the closing Enter. A second call in the same test imports again into the base the first one
    // left.
    ScriptedInput& k = StartImport();
    for (KeyCode code : option_keys)
      k.Key(code);
    k.Key(key::kEnter);
    session_.Run();
  }

  // Alt-R up to the options box: the directory as offered, folder 3.
  ScriptedInput& StartImport() {
    // Nothing runs yet. The returned script lets a test add its own keys or a callback before it
    // calls Run() itself.
    return session_.keys().Key(key::kAltR).Key(key::kEnter).Char('3').Key(key::kEnter);
  }

  std::vector<MsgHdr> Headers() { return HeadersIn(session_.dir()); }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(netmail_))
      names.push_back(e.path().filename().string());
    // A directory iterator gives names in no particular order, so they are sorted before tests
    // compare them with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
  }
  // The text of a header as its blocks hold it, each block but the last
  // required to be full.
  std::string TextOf(const MsgHdr& h) {
    // Reads the text from the file on disk and not through the browser's own reader. A block is
    // one count byte followed by the text, so a full block carries 255 characters.
    const std::vector<std::uint8_t> t = FileBytes(session_.dir() + "/MSGTXT.BBS");
    std::string text;
    for (int i = 0; i < h.numblocks; ++i) {
      // Blocks are numbered from the start of the file: with startblock 4, the second block of the
      // message lies at 5 times the block size.
      const std::size_t at = (std::size_t{h.startblock} + i) * kMsgTxtBlockSize;
      // A fatal assertion would need a void function, so a bad offset is recorded as a failure and
      // the loop goes on.
      EXPECT_LE(at + kMsgTxtBlockSize, t.size());
      const int count = t[at];
      if (i + 1 < h.numblocks) {
        EXPECT_EQ(count, 255) << "block " << i << " of message " << h.msgnum;
      }
      text.append(reinterpret_cast<const char*>(&t[at + 1]), count);
    }
    return text;
  }
  // Index record n describes header n; MSGINFO counts exactly.
  void ExpectBaseInStep() {
    // Rebuilds from the headers what the two index files and MSGINFO.BBS should hold, and compares
    // that with the files. Headers are the reference here; a test still has to check the headers
    // themselves.
    const std::vector<MsgHdr> headers = Headers();
    const std::vector<std::uint8_t> idx = FileBytes(session_.dir() + "/MSGIDX.BBS");
    const std::vector<std::uint8_t> toidx = FileBytes(session_.dir() + "/MSGTOIDX.BBS");
    // Both sizes are fatal checks because the loop below cuts one record per header out of these
    // buffers. A fatal failure leaves this helper, not the calling test.
    ASSERT_EQ(idx.size(), headers.size() * kMsgIdxSize);
    ASSERT_EQ(toidx.size(), headers.size() * kMsgToIdxSize);
    MsgInfo expected;
    for (std::size_t n = 0; n < headers.size(); ++n) {
      const MsgHdr& h = headers[n];
      EXPECT_EQ(*DecodeMsgIdx(std::span(idx).subspan(n * kMsgIdxSize, kMsgIdxSize)),
                IndexEntryFor(h));
      EXPECT_EQ(DecodeMsgToIdx(std::span(toidx).subspan(n * kMsgToIdxSize, kMsgToIdxSize))->name,
                ToIdxName(h));
      // The expected counters are gathered in the same pass: the count of the header's folder, the
      // highest number seen and the total.
      expected.Raise(h.board);
      expected.high = std::max<std::uint16_t>(expected.high, h.msgnum);
      ++expected.total;
    }
    bool opened = false;
    std::optional<MsgInfo> info =
        ReadMsgInfoFile(session_.ctx().fs, session_.dir() + "/MSGINFO.BBS", &opened);
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->high, expected.high);
    EXPECT_EQ(info->total, expected.total);
    EXPECT_EQ(info->perboard, expected.perboard);
  }

  BrowserSession session_;
  std::string netmail_;
};

// The order is by numeric value: 7, 12, 42. Sorted as text the names would come out as 0042, 12,
// 7, so a plain name sort fails here.
TEST_F(ImportTest, FilesGoInByNumberAndTheBaseStaysInStep) {
  // 601 characters need three blocks: 255 + 255 + 91.
  const std::string long_text = std::string(600, 'x') + "\r";
  WriteMsg(netmail_, {.name = "12.MSG", .subject = "Twelve", .text = long_text});
  WriteMsg(netmail_, {.name = "7.MSG", .subject = "Re: Seven"});
  WriteMsg(netmail_, {.name = "0042.MSG", .subject = "Forty-two", .text = ""});
  // The extension fits but the name is no number, so this file is passed over. It still counts
  // among the four names left at the end.
  std::ofstream(netmail_ + "/README.MSG") << "Read me first.\n";
  Import();

  const std::vector<MsgHdr> h = Headers();
  ASSERT_EQ(h.size(), 8u);
  // The "Re: " prefix is dropped on the way in.
  EXPECT_EQ(h[5].subject, "Seven");
  EXPECT_EQ(h[6].subject, "Twelve");
  EXPECT_EQ(h[7].subject, "Forty-two");
  for (int i = 5; i < 8; ++i) {
    // Numbering continues after message 5, so indexes 5 to 7 carry the numbers 6 to 8, whatever
    // the file names were.
    EXPECT_EQ(h[i].msgnum, i + 1);
    EXPECT_EQ(h[i].board, 3);
    EXPECT_EQ(h[i].whofrom, "John Smith");
    // The file's "05 Jan 93  21:07:33" becomes month-day-year, and the seconds are cut from the
    // time.
    EXPECT_EQ(h[i].postdate, "01-05-93");
    EXPECT_EQ(h[i].posttime, "21:07");
    EXPECT_EQ(h[i].msgattr, kMsgPrivate | kMsgNetmail);
  }
  EXPECT_EQ(TextOf(h[5]), "Hello there\r");
  EXPECT_EQ(h[6].numblocks, 3);
  EXPECT_EQ(TextOf(h[6]), long_text);
  // An empty text takes up no block at all, not one block with a count of zero.
  EXPECT_EQ(h[7].numblocks, 0);
  ExpectBaseInStep();

  EXPECT_TRUE(session_.Shown("Imported 3 messages to \"Local chatter\""));
  EXPECT_EQ(session_.ctx().list.count(), 8);
  // After the import the bar stands on the last message that went in.
  EXPECT_EQ(session_.RowNumber(session_.BarRow()), 8);
  // Without the delete option the files stay.
  EXPECT_EQ(Names().size(), 4u);
}

// Two of the four files come from mail programs and two are equal but for the case of the subject.
// The duplicate check has to cover messages added in the same run, or 5.MSG would follow 4.MSG in.
TEST_F(ImportTest, MailerTrafficAndMessagesAlreadyInTheBaseStayOut) {
  WriteMsg(netmail_, {.name = "2.MSG", .from = "ArcMail"});
  WriteMsg(netmail_, {.name = "3.MSG", .from = "Tick processor"});
  WriteMsg(netmail_, {.name = "4.MSG", .subject = "Once"});
  WriteMsg(netmail_, {.name = "5.MSG", .subject = "ONCE"});  // the same, any case
  Import();
  ASSERT_EQ(Headers().size(), 6u);
  // A single message has its own wording, with the word "folder", unlike the plural report.
  EXPECT_TRUE(session_.Shown("Imported one message to folder \"Local chatter\""));

  Import();  // again: everything is in the base now
  EXPECT_EQ(Headers().size(), 6u);
  EXPECT_TRUE(session_.Shown("For some strange reason *no* messages were imported?!"));

  // Without "only new" the duplicates go in.
  Import({key::kSpace});
  // 6 + 2: both copies of "Once" go in, while the mailer files stay out with this option off as
  // well.
  EXPECT_EQ(Headers().size(), 8u);
  ExpectBaseInStep();
}

// The lower-case extension in 2.msg is accepted. 3.MSG is mailer traffic and 4.MSG is too short to
// be a message, so neither is imported and both must survive the deletion.
TEST_F(ImportTest, DeleteOptionRemovesExactlyTheImportedFiles) {
  WriteMsg(netmail_, {.name = "2.msg"});
  WriteMsg(netmail_, {.name = "3.MSG", .from = "MakeNL"});
  std::ofstream(netmail_ + "/4.MSG") << "short";
  std::ofstream(netmail_ + "/lastread") << "xx";
  // End jumps to the last option, the deletion, and Space switches it on. Without the End, Space
  // would toggle "only new", as in the test above.
  Import({key::kEnd, key::kSpace});
  EXPECT_EQ(Headers().size(), 6u);
  // The lastread file is gone too, although it was not imported.
  EXPECT_EQ(Names(), (std::vector<std::string>{"3.MSG", "4.MSG"}));
}

// A message touches several files, so a failure part way through must take back what was already
// written for it, while the message before it stays complete.
TEST_F(ImportTest, AFailedAppendLeavesNoPartOfTheMessage) {
  WriteMsg(netmail_, {.name = "2.MSG", .subject = "First"});
  WriteMsg(netmail_, {.name = "3.MSG", .subject = "Second"});
  const std::uint64_t text_size = FileText(session_.dir() + "/MSGTXT.BBS").size();
  // The second message's MSGTOIDX record cannot be written.
  session_.fs().Fail(FileOp::kWrite, session_.dir() + "/MSGTOIDX.BBS", 1);
  Import();
  const std::vector<MsgHdr> h = Headers();
  ASSERT_EQ(h.size(), 6u);
  EXPECT_EQ(h[5].subject, "First");
  ExpectBaseInStep();
  // The text of "First" fits one block. Growth by exactly that block shows that the failed message
  // left no text behind.
  EXPECT_EQ(FileText(session_.dir() + "/MSGTXT.BBS").size(), text_size + kMsgTxtBlockSize);
  EXPECT_TRUE(session_.Shown("Unable to write to file"));
  // The write error does not suppress the final report, which counts what went in before it.
  EXPECT_TRUE(session_.Shown("Imported one message to folder \"Local chatter\""));
  EXPECT_EQ(session_.ctx().list.count(), 6);
}

// Both refusals come before a folder is asked for, which is why neither script types one.
TEST_F(ImportTest, RefusalsBeforeAnythingIsWritten) {
  const std::string before = FileText(session_.dir() + "/MSGHDR.BBS");
  // An empty directory: the message, and the directory is asked again.
  session_.keys().Key(key::kAltR).Key(key::kEnter).Key(key::kEsc);
  // The Esc at the end of the script leaves the directory prompt that comes up again after the
  // message.
  session_.Run();
  EXPECT_TRUE(session_.Shown("There are no *.MSG files in this subdirectory."));
  EXPECT_EQ(session_.Alarms(), 1);

  // One file more than the limit. Each holds a single byte and could not be imported, so the limit
  // applies to the files listed, not to usable messages.
  for (int n = 1; n <= 501; ++n)
    std::ofstream(netmail_ + "/" + std::to_string(n) + ".MSG") << "x";
  session_.keys().Key(key::kAltR).Key(key::kEnter);
  session_.Run();
  EXPECT_TRUE(session_.Shown("Sorry, it's impossible to process more than 500 messages."));
  EXPECT_EQ(FileText(session_.dir() + "/MSGHDR.BBS"), before);
}

TEST_F(ImportTest, NewNumbersFollowTheHighestNumberOfTheBase) {
  // A counter that lags behind the headers (a peer stopped mid-write, a
  // restored copy): numbers from it would repeat messages 3 to 5.
  bool opened = false;
  MsgInfo info = *ReadMsgInfoFile(session_.ctx().fs, session_.dir() + "/MSGINFO.BBS", &opened);
  info.high = 2;
  const MsgInfoBytes lagging = EncodeMsgInfo(info);
  // The temporary stream is closed at the end of the statement, so the changed counter is on disk
  // before the import reads it.
  std::ofstream(session_.dir() + "/MSGINFO.BBS", std::ios::binary)
      .write(reinterpret_cast<const char*>(lagging.data()), lagging.size());
  WriteMsg(netmail_, {.name = "2.MSG", .subject = "First"});
  WriteMsg(netmail_, {.name = "3.MSG", .subject = "Second"});
  // The report stands over the list's last page, the new messages in it.
  long last_row = 0;
  // The callback runs while the report is still open, before the list is drawn again. Row 2 shows
  // message 1, so row 8 must show message 7.
  StartImport().Key(key::kEnter).Then([&] { last_row = RowNumberOf(session_.Live(), 8); });
  session_.Run();
  const std::vector<MsgHdr> h = Headers();
  ASSERT_EQ(h.size(), 7u);
  // Counting on from the lagging 2 would have given 3 and 4.
  EXPECT_EQ(h[5].msgnum, 6);
  EXPECT_EQ(h[6].msgnum, 7);
  EXPECT_EQ(last_row, 7);
  info = *ReadMsgInfoFile(session_.ctx().fs, session_.dir() + "/MSGINFO.BBS", &opened);
  // The import also brings the counter level with the headers again.
  EXPECT_EQ(info.high, 7);
}

// Two runs with a different file refused in each. Both must end with a message on the screen and
// in the log, with the headers and the netmail file as they were.
TEST_F(ImportTest, BaseFilesThatCannotBeOpenedStopItBeforeTheFirstMessage) {
  session_.EnableLog();
  WriteMsg(netmail_, {.name = "2.MSG"});
  const std::string before = FileText(session_.dir() + "/MSGHDR.BBS");
  const std::string text_path = session_.dir() + "/MSGTXT.BBS";
  // The fault stays in force until ClearFaults(), which has to come before the second run or that
  // run would stop at the text file again.
  session_.fs().Fail(FileOp::kOpen, text_path);
  Import();
  EXPECT_TRUE(session_.Shown("Unable to open " + text_path));
  EXPECT_TRUE(session_.Logged("!", "Unable to open " + text_path));
  // MSGINFO.BBS can be read, as the list reads it, but not written.
  session_.fs().ClearFaults();
  Fault info_write;
  info_write.path = session_.dir() + "/MSGINFO.BBS";
  info_write.mode = OpenMode::kReadWriteDenyNone;
  session_.fs().Add(info_write);
  Import();
  EXPECT_TRUE(session_.Shown("Unable to open the QuickBBS index files"));
  EXPECT_TRUE(session_.Logged("!", "Unable to open the QuickBBS index files"));
  EXPECT_EQ(FileText(session_.dir() + "/MSGHDR.BBS"), before);
  EXPECT_EQ(Names(), std::vector<std::string>{"2.MSG"});
  // One alarm for each of the two refusals.
  EXPECT_EQ(session_.Alarms(), 2);
}

TEST_F(ImportTest, IndexOutOfStepIsOfferedTheRebuildFirst) {
  WriteMsg(netmail_, {.name = "2.MSG"});
  // Two index records stand against five headers, a mismatch the import must notice before it
  // appends.
  std::filesystem::resize_file(session_.dir() + "/MSGTOIDX.BBS", 2 * kMsgToIdxSize);
  // No to the rebuild: nothing is appended.
  StartImport().Key(key::kEnter).Char('N');
  session_.Run();
  EXPECT_TRUE(session_.Shown("The index files do not match MSGHDR.BBS."));
  EXPECT_EQ(Headers().size(), 5u);
  // Yes: the index files are rebuilt, then the message goes in.
  StartImport().Key(key::kEnter).Key(key::kEnter);
  // The second Enter answers the rebuild question, for which yes is the default.
  session_.Run();
  EXPECT_EQ(Headers().size(), 6u);
  // An append without the rebuild would leave three records in MSGTOIDX.BBS against six headers,
  // and the size check would fail.
  ExpectBaseInStep();
}

// Of three files only 3.MSG can go in. It comes after the vanished 2.MSG, so a file that fails to
// open must not end the run.
TEST_F(ImportTest, DamagedAndVanishingFilesAreSkippedOrReadSafely) {
  WriteMsg(netmail_, {.name = "2.MSG", .subject = "Gone"});
  // Names and subject fill their fields without a terminating zero, and the
  // text has no closing zero.
  MsgFileHeader h;
  h.from = std::string(36, 'F');
  h.to = std::string(36, 'T');
  h.subject = std::string(72, 'S');
  h.date_text = "05 Jan 93  21:07:33";
  MsgFileHeaderBytes raw = EncodeMsgFileHeader(h);
  // The three fields are 36 + 36 + 72 = 144 bytes at the start of the header. Overwriting all of
  // them removes the terminators the encoder wrote.
  std::fill(raw.begin(), raw.begin() + 144, 'x');
  std::ofstream(netmail_ + "/3.MSG", std::ios::binary)
          .write(reinterpret_cast<const char*>(raw.data()), raw.size())
      << "Text without its zero\r";
  std::ofstream(netmail_ + "/4.MSG") << std::string(189, 'x');  // shorter than a header
  // 2.MSG is listed, then vanishes before it is opened.
  session_.fs().Fail(FileOp::kOpen, netmail_ + "/2.MSG");
  Import();
  const std::vector<MsgHdr> headers = Headers();
  ASSERT_EQ(headers.size(), 6u);
  // The 36 characters of the file are cut to 35 for the base. A reader that looked for a
  // terminator would run on into the next field.
  EXPECT_EQ(headers[5].whofrom, std::string(35, 'x'));
  EXPECT_EQ(headers[5].subject, "X" + std::string(71, 'x'));  // as the junk rule writes it
  EXPECT_EQ(TextOf(headers[5]), "Text without its zero\r");
  ExpectBaseInStep();
}

// Uses files written by another program, so the import is checked against control lines and dates
// that this project's own encoder did not produce.
TEST_F(ImportTest, MessagesTossedByCrashmailImportAsWritten) {
  if (!Crashmail::Installed())
    GTEST_SKIP() << "crashmail is not installed (scripts/install-deps.sh installs it)";
  // The tosser gets the same address as the session, so the mail counts as local to both.
  Crashmail crashmail(session_.dir() + "/crashmail", netmail_, "2:2490/1");
  ASSERT_EQ(crashmail.WriteAndToss("John Smith", "1:105/42", "Tessel Sysop", "2:2490/1",
                                   "Hello from afar", "First line\r\nSecond line\r\n"),
            0)
      << crashmail.log();
  ASSERT_EQ(crashmail.WriteAndToss("Jane Doe", "2:2490/7", "Tessel Sysop", "2:2490/1",
                                   "Re: Local news", "Just one line\r\n"),
            0);
  // crashmail dates the messages by the real clock: "20 Dec 26  13:17:09".
  const std::vector<std::string> tossed = Names();
  ASSERT_FALSE(tossed.empty()) << crashmail.log();
  // The expected date is taken from the tossed file itself, as the test cannot know it beforehand.
  auto first_file = ReadMsgHeader(session_.ctx().fs, netmail_ + "/" + tossed.front());
  ASSERT_TRUE(first_file.ok());
  const std::string date = first_file->date_text;
  // Fatal, since the slices below rely on this fixed layout and substr would throw on a much
  // shorter string.
  ASSERT_EQ(date.size(), 19u) << date;
  const std::string months = "JanFebMarAprMayJunJulAugSepOctNovDec";
  // Each name is three letters long: "Dec" is found at 33, and 33 / 3 + 1 = 12.
  const std::size_t month = months.find(date.substr(3, 3)) / 3 + 1;
  const std::string postdate = std::string(month < 10 ? "0" : "") + std::to_string(month) + "-" +
                               date.substr(0, 2) + "-" + date.substr(7, 2);
  Import();
  const std::vector<MsgHdr> h = Headers();
  ASSERT_EQ(h.size(), 7u) << crashmail.log();
  EXPECT_EQ(h[5].whofrom, "John Smith");
  EXPECT_EQ(h[5].whoto, "Tessel Sysop");
  EXPECT_EQ(h[5].subject, "Hello from afar");
  // The zones come out different for the two messages: 1 for this sender, 2 for the one below.
  EXPECT_EQ(h[5].origzone, 1);
  EXPECT_EQ(h[5].orignet, 105);
  EXPECT_EQ(h[5].orignode, 42);
  EXPECT_EQ(h[5].destzone, 2);
  EXPECT_EQ(h[5].destnet, 2490);
  EXPECT_EQ(h[5].destnode, 1);
  EXPECT_EQ(h[5].postdate, postdate);
  // Hours below 10 with a blank in place of the zero: " 9:05".
  EXPECT_EQ(h[5].posttime, (date[11] == '0' ? " " : date.substr(11, 1)) + date.substr(12, 4));
  const std::string first = TextOf(h[5]);
  // The search starts at 1 to skip the control character that opens the text, and so finds the
  // start of the second control line.
  EXPECT_EQ(first.substr(0, first.find('\x01', 1)), "\x01INTL 2:2490/1 1:105/42\r");
  EXPECT_NE(first.find("\x01MSGID: 1:105/42"), std::string::npos);
  // 11 + 12 characters. The line feeds written above are gone and each line ends in a bare
  // carriage return.
  EXPECT_EQ(first.substr(first.size() - 23), "First line\rSecond line\r");
  EXPECT_EQ(h[6].whofrom, "Jane Doe");
  EXPECT_EQ(h[6].subject, "Local news");
  EXPECT_EQ(h[6].origzone, 2);
  EXPECT_EQ(h[6].orignode, 7);
  const std::string second = TextOf(h[6]);
  EXPECT_EQ(second.substr(second.size() - 14), "Just one line\r");
  // The zero that ends the text in a file must not be carried into the base.
  EXPECT_EQ(second.find('\0'), std::string::npos);
  ExpectBaseInStep();
}

}  // namespace
}  // namespace tessel::testing
