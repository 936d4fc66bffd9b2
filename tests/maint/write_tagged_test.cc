// Alt-W: the tagged messages written into another Hudson base (new, or
// appended with or without the duplicate test) or as *.MSG files; every
// base written is checked by tessel-check and read back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "maint/write_tagged.h"
#include "maint_fixture.h"
#include "msgbase/list_load.h"
#include "msgbase/msg_text.h"
#include "msgbase/subject_junk.h"
#include "netmail/msg_file.h"
#include "tests/support/crashmail.h"
#include "tools/check/base_check.h"
#include "tools/mkbase/generator.h"

namespace tessel::testing {
namespace {

namespace stdfs = std::filesystem;

// Runs the base checker over the directory and, on a failure, prints its report, which says more
// than the bare result.
void ExpectWhole(const std::string& dir) {
  const check::CheckReport report = check::CheckBase(RealFileSystem(), dir);
  EXPECT_TRUE(report.clean()) << report.Text();
}

// Each text is found through the block fields of its header, so the headers must come from the
// base in dir. The texts keep the order of the headers.
std::vector<std::string> TextsIn(const std::string& dir, const std::vector<MsgHdr>& headers) {
  std::vector<std::string> texts;
  for (const MsgHdr& h : headers)
    texts.push_back(ReadMessageText(RealFileSystem(), dir, h).text);
  return texts;
}

class WriteTaggedTest : public ::testing::Test {
 protected:
  explicit WriteTaggedTest(std::vector<MsgHdr> headers = PlainHeaders(40))
      : session_(std::move(headers)) {
    // The target has to be there before the keys are handled: a directory that doesn't exist is
    // refused.
    target_ = session_.dir() + "/copy";
    stdfs::create_directory(target_);
    session_.EnableLog();
  }
  // Alt-W, the format key, the directory typed and Enter.
  void Start(KeyCode format, const std::string& dir) {
    // This only queues the keys; nothing is written until Run(). Keys for later questions are
    // added behind these, so a test can queue several passes for one run.
    session_.keys().Key(key::kAltW).Key(format).Text(dir).Key(key::kEnter);
  }
  std::string Base() { return session_.dir(); }

  BrowserSession session_;
  std::string target_;
};

TEST_F(WriteTaggedTest, ANewBaseNumbersTheCopiesFromOneWithoutLinks) {
  // Message 10 has junk in its subject and reply links; message 20 is
  // deleted and stays out of a new base.
  std::vector<MsgHdr> source = HeadersIn(Base());
  // The changes go into the header file before the run, and source then serves as the model the
  // copies are compared with.
  source[9].subject = "Re: Re: hello";
  source[9].prevreply = 3;
  source[9].nextreply = 11;
  source[19].msgattr |= kMsgDeleted;
  WriteHeaders(Base(), source);
  session_.Tag({10, 11, 20, 40});
  Start('Q', target_);
  session_.Run();

  const std::vector<MsgHdr> copied = HeadersIn(target_);
  ASSERT_EQ(copied.size(), 3u);
  const std::vector<std::string> source_texts = TextsIn(Base(), source);
  const std::vector<std::string> texts = TextsIn(target_, copied);
  // The record indexes of messages 10, 11 and 40; the deleted message 20 has no place here, so the
  // third copy comes from record 39.
  const std::size_t from[] = {9, 10, 39};
  for (std::size_t i = 0; i < copied.size(); ++i) {
    // The expected copy starts as the source header, and just the fields that may differ are
    // replaced: a number counted from 1, no links, and the block position, which is taken from the
    // copy itself. The text comparison below then shows that this position is right.
    MsgHdr want = source[from[i]];
    want.msgnum = static_cast<std::int16_t>(i + 1);
    want.prevreply = want.nextreply = 0;
    want.startblock = copied[i].startblock;
    want.numblocks = copied[i].numblocks;
    if (i == 0)
      want.subject = "Hello";
    EXPECT_EQ(copied[i], want) << i;
    EXPECT_EQ(texts[i], source_texts[from[i]]) << i;
  }
  const auto info = DecodeMsgInfo(FileBytes(target_ + "/MSGINFO.BBS"));
  // The counters must describe the copies, not the source: numbers 1 to 3, three messages in all,
  // and the same three in folder 2.
  EXPECT_EQ(info->low, 1);
  EXPECT_EQ(info->high, 3);
  EXPECT_EQ(info->total, 3);
  EXPECT_EQ(info->Count(2), 3);
  ExpectWhole(target_);
  EXPECT_TRUE(session_.Shown("Wrote 3 messages to message base in " + target_));
  EXPECT_EQ(LogTexts(session_), std::vector<std::string>{"* Wrote 3 messages to message base in " +
                                                         target_});
  EXPECT_EQ(session_.Tagged(), (std::vector<int>{10, 11, 20, 40}));  // tags stay
}

TEST_F(WriteTaggedTest, TextsAreWrittenInFullBlocksWithoutZeroBytes) {
  // Message 1's text in a short block, a zero byte and a second block.
  std::vector<MsgHdr> source = HeadersIn(Base());
  std::vector<std::uint8_t> txt = FileBytes(Base() + "/MSGTXT.BBS");
  // The new blocks go behind the existing ones, so the start is the number of blocks before
  // anything is appended.
  source[0].startblock = static_cast<std::uint16_t>(txt.size() / kMsgTxtBlockSize);
  source[0].numblocks = 2;
  // The zero is added as a character of its own, because inside a literal it would end the string
  // there.
  const std::string first = std::string("Hello") + '\0' + "there\r";
  const std::string second(200, 'x');
  for (const std::string& piece : {first, second}) {
    const MsgTxtBlockBytes block = EncodeMsgTxtBlock(MakeTextBlock(piece));
    txt.insert(txt.end(), block.begin(), block.end());
  }
  WriteBytes(Base() + "/MSGTXT.BBS", txt);
  WriteHeaders(Base(), source);
  session_.Tag({1});
  // Enter at the format question chooses a message base, as Q does in the other tests.
  Start(key::kEnter, target_);
  session_.Run();

  const std::vector<MsgHdr> copied = HeadersIn(target_);
  ASSERT_EQ(copied.size(), 1u);
  // The zero byte is dropped, which leaves 11 + 200 = 211 characters. They fit into one block, so
  // the two partly filled blocks of the source become a single one.
  EXPECT_EQ(copied[0].numblocks, 1);
  EXPECT_EQ(ReadMessageText(RealFileSystem(), target_, copied[0]).text,
            "Hellothere\r" + second);
  ExpectWhole(target_);
}

TEST_F(WriteTaggedTest, AppendingNumbersOnAndTheDuplicateTestCopiesEachMessageOnce) {
  mkbase::Options o;
  o.messages = 57;
  o.seed = 3;
  o.scan_cases = false;
  auto made = mkbase::WriteSampleBase(RealFileSystem(), target_, o);
  ASSERT_TRUE(made.ok());
  const auto info_before = DecodeMsgInfo(FileBytes(target_ + "/MSGINFO.BBS"));
  // The checks on the numbers below count on from 57, so a sample base with another highest number
  // would make them meaningless.
  ASSERT_EQ(info_before->high, 57);
  std::vector<MsgHdr> source = HeadersIn(Base());
  // A reply's copy loses its "Re:": the duplicate test must know it all the
  // same.
  source[5].subject = "Re: " + source[5].subject;
  WriteHeaders(Base(), source);
  session_.Tag({5, 6, 7});
  // Append, with the duplicate test; then the same again, which copies
  // nothing; then without the test, which copies all three again.
  for (int run = 0; run < 3; ++run) {
    Start('Q', target_);
    // The first Enter accepts appending. The second key answers the duplicate question: yes in
    // runs 0 and 1, no in run 2.
    session_.keys().Key(key::kEnter).Key(run < 2 ? KeyCode{key::kEnter} : KeyCode{'N'});
    session_.keys().Key(key::kEnter);  // ends the report's wait
  }
  session_.Run();
  EXPECT_TRUE(session_.Shown("Append to the existing QuickBBS message base files [Y,n]?"));
  EXPECT_TRUE(session_.Shown("Append only new messages (check for dupes) [Y,n]?"));
  EXPECT_TRUE(session_.Shown("No messages have been written to message base in " + target_));
  const std::vector<MsgHdr> after = HeadersIn(target_);
  // After the 57 old messages come records 4, 5 and 6 of the source, twice over, which is what i %
  // 3 walks through. Numbering goes on without a gap, from 58 to 63, although the second run wrote
  // nothing.
  ASSERT_EQ(after.size(), 57u + 6u);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(after[57 + i].msgnum, 58 + i);
    EXPECT_EQ(after[57 + i].whofrom, source[4 + i % 3].whofrom);
    EXPECT_EQ(after[57 + i].subject, StripSubjectJunk(source[4 + i % 3].subject));
  }
  ExpectWhole(target_);
  // The run that found only duplicates is reported on the screen but leaves no line in the log.
  EXPECT_EQ(LogTexts(session_),
            (std::vector<std::string>{"* Wrote 3 messages to message base in " + target_,
                                      "* Wrote 3 messages to message base in " + target_}));
}

TEST_F(WriteTaggedTest, ADeletedMessageIsCopiedWhenAppending) {
  std::vector<MsgHdr> source = HeadersIn(Base());
  source[2].msgattr |= kMsgDeleted;
  WriteHeaders(Base(), source);
  // Nodes count from 0, so node 2 is message 3, between the two tagged by number. The first pass
  // skips it and the second copies it, giving 2 + 3 = 5 headers.
  session_.Tag({2, 4});
  session_.ctx().list.SetTag(2, true);  // the deleted one, by node
  Start('Q', target_);  // a new base: two copies
  session_.keys().Key(key::kEnter);
  Start('Q', target_);
  session_.keys().Key('Y').Key('N');  // append, no duplicate test: three
  session_.Run();
  const std::vector<MsgHdr> after = HeadersIn(target_);
  ASSERT_EQ(after.size(), 5u);
  // The appended copies are at 2, 3 and 4 in list order, so the deleted one is the middle of them,
  // and it keeps its deleted flag.
  EXPECT_TRUE(IsDeleted(after[3]));
  ExpectWhole(target_);
}

TEST_F(WriteTaggedTest, TheBaseItselfUnderAnotherPathIsAskedForAgain) {
  const std::string link = session_.dir() + "/same";
  // The link has a different path but leads to the same files, so comparing the path texts would
  // not be enough to notice that source and target are one base.
  stdfs::create_directory_symlink(session_.dir(), link);
  const auto before = FileBytes(Base() + "/MSGHDR.BBS");
  session_.Tag({1, 2});
  int prompts = 0;
  Start('Q', link);
  // The callback runs once the keys before it have been handled and looks for the directory
  // question on the bottom line. Seeing it there means that the link was turned down and the
  // program is waiting for another directory.
  session_.keys().Then([&] {
    prompts += session_.Live().RowText(25).find("To which subdirectory:") != std::string::npos;
  });
  session_.keys().Text(target_ + "/missing").Key(key::kEnter).Key(key::kEnter).Key(key::kEsc);
  session_.Run();
  EXPECT_EQ(prompts, 1);
  EXPECT_TRUE(session_.Shown("The subdirectory \"" + target_ + "/missing\" doesn't exist."));
  // One alarm in all, although two directories were turned down.
  EXPECT_EQ(session_.Alarms(), 1);
  EXPECT_EQ(FileBytes(Base() + "/MSGHDR.BBS"), before);
  EXPECT_FALSE(stdfs::exists(target_ + "/MSGHDR.BBS"));
  // As *.MSG files the base directory is a directory like any other.
}

TEST_F(WriteTaggedTest, IndexFilesOutOfStepAreRebuiltFirst) {
  mkbase::Options o;
  o.messages = 30;
  ASSERT_TRUE(mkbase::WriteSampleBase(RealFileSystem(), target_, o).ok());
  // The index keeps 27 entries for 30 headers, which is the mismatch that brings up the question
  // about rebuilding.
  stdfs::resize_file(target_ + "/MSGIDX.BBS", 27 * kMsgIdxSize);
  session_.Tag({8});
  Start('Q', target_);
  session_.keys().Key(key::kEnter).Key('N').Key(key::kEnter);
  session_.Run();
  EXPECT_TRUE(session_.Shown("The index files do not match MSGHDR.BBS.  Rebuild them first [Y,n]?"));
  // All 30 old messages are still there with the new one behind them; the rebuild works from the
  // headers, not from the shortened index.
  EXPECT_EQ(HeadersIn(target_).size(), 31u);
  ExpectWhole(target_);
}

TEST_F(WriteTaggedTest, AFailedTextWriteLeavesNothingOfThatMessage) {
  session_.Tag({1, 2, 3});
  // The second text append of the new base fails.
  session_.fs().Fail(FileOp::kWrite, target_ + "/MSGTXT.BBS", 1);
  Start('Q', target_);
  session_.keys().Key(key::kEnter);
  session_.Run();
  EXPECT_EQ(HeadersIn(target_).size(), 1u);
  ExpectWhole(target_);
  const std::string failure = "Unable to write to file " + target_ + "/MSGTXT.BBS";
  // The failure is logged first and the count after it. The count covers what was really written,
  // and the program carries on afterwards.
  EXPECT_EQ(LogTexts(session_),
            (std::vector<std::string>{"! " + failure,
                                      "* Wrote one message to message base in " + target_}));
  EXPECT_FALSE(session_.ended_by_fatal());
}

TEST_F(WriteTaggedTest, MsgFilesNumberOnFromTheNextFreeOne) {
  // A header of 190 bytes and the zero that ends an empty text: enough to occupy number 7, so that
  // the copies become 8 and 9.
  std::ofstream(target_ + "/7.MSG") << std::string(190, '\0') << '\0';
  std::vector<MsgHdr> source = HeadersIn(Base());
  source[4].msgattr |= kMsgDeleted;
  WriteHeaders(Base(), source);
  session_.Tag({3, 6});
  session_.ctx().list.SetTag(4, true);  // deleted: no file
  Start('M', target_);
  session_.Run();
  EXPECT_TRUE(session_.Shown("Wrote 2 messages to " + target_));
  // Each file is paired with the record it came from: messages 3 and 6. Message 5 was tagged too
  // but is deleted, so it uses up no number.
  for (auto [file, record] : {std::pair{"8.MSG", 2}, std::pair{"9.MSG", 5}}) {
    const std::string path = target_ + "/" + file;
    auto read = ReadMsgHeader(RealFileSystem(), path);
    ASSERT_TRUE(read.ok()) << file;
    EXPECT_EQ(*read, MsgFileHeaderOf(source[record])) << file;
    const auto bytes = FileBytes(path);
    // The text starts right behind the 190 bytes of the header and ends with one zero byte.
    const std::string body(bytes.begin() + 190, bytes.end());
    EXPECT_EQ(body, "Text of message " + std::to_string(record + 1) + "\r" + std::string(1, '\0'));
  }
  EXPECT_FALSE(stdfs::exists(target_ + "/10.MSG"));
}

TEST_F(WriteTaggedTest, AMsgFileWalkEndedByAFailureLogsWhatItWrote) {
  std::vector<MsgHdr> source = HeadersIn(Base());
  source[1].startblock = 60000;  // past the end of MSGTXT.BBS
  WriteHeaders(Base(), source);
  session_.Tag({1, 2, 3});
  Start('M', target_);
  session_.Run();
  // In an empty directory the numbers start at 2, with the extension in small letters; next to
  // 7.MSG in the test above it was in capitals. Message 3 is sound, but the walk has already ended
  // at message 2, so there is no 3.msg.
  EXPECT_TRUE(stdfs::exists(target_ + "/2.msg"));
  EXPECT_FALSE(stdfs::exists(target_ + "/3.msg"));
  EXPECT_TRUE(session_.Shown("Unable to locate text record #60000"));
  // Here the count comes before the failure, the reverse of the order for a message base.
  EXPECT_EQ(LogTexts(session_),
            (std::vector<std::string>{"* Wrote one message to " + target_,
                                      "! Unable to locate text record #60000"}));
}

TEST(MsgFileHeaderOfTest, DatesNamesAndFlags) {
  MsgHdr h;
  h.postdate = "01-05-93";
  // The hour is padded with a blank, which has to become a zero in the date text. The field has no
  // seconds, so they come out as 00.
  h.posttime = " 9:07";
  h.whofrom = std::string(35, 'f');
  h.whoto = "Bob";
  h.subject = std::string(72, 's');
  h.destnet = 105;
  h.destnode = 42;
  h.orignet = 2490;
  h.orignode = 1;
  MsgFileHeader f = MsgFileHeaderOf(h);
  EXPECT_EQ(f.date_text, "05 Jan 93  09:07:00");
  // The DOS packing: years since 1980 times 512, month times 32, plus the day, here 6656 + 32 + 5
  // = 6693. The time is hours times 2048 plus minutes times 32, 18432 + 224 = 18656.
  EXPECT_EQ(f.date_written, (93 - 80) * 512 + 1 * 32 + 5);
  EXPECT_EQ(f.time_written, 9 * 2048 + 7 * 32);
  EXPECT_EQ(f.from, std::string(35, 'f'));
  // A name of 35 characters fits whole, but a subject of 72 loses its last one.
  EXPECT_EQ(f.subject, std::string(71, 's'));
  EXPECT_EQ(f.dest_net, 105);
  EXPECT_EQ(f.dest_node, 42);
  EXPECT_EQ(f.orig_net, 2490);
  EXPECT_EQ(f.orig_node, 1);
  h.postdate = "12-31-05";  // a year of this century
  h.posttime = "23:59";
  f = MsgFileHeaderOf(h);
  EXPECT_EQ(f.date_text, "31 Dec 05  23:59:00");
  // The year 05 counts as 2005, giving 25 * 512 + 384 + 31 = 13215; taken as 1905 it would lie
  // before 1980, where the packing starts.
  EXPECT_EQ(f.date_written, (2005 - 1980) * 512 + 12 * 32 + 31);

  struct Flag {
    std::uint8_t msgattr, netattr;
    std::uint16_t attribute;
  };
  // One source bit per row, so that a flag mapped to the wrong place shows up by itself. The last
  // row holds bits that have no counterpart in the file and must add nothing.
  const Flag flags[] = {
      {kMsgPrivate, 0, kMsgFilePrivate},     {kMsgReceived, 0, kMsgFileReceived},
      {kMsgLocal, 0, kMsgFileLocal},         {0, kNetKillSent, kMsgFileKillSent},
      {0, kNetSent, kMsgFileSent},           {0, kNetFileAttach, kMsgFileAttached},
      {0, kNetCrash, kMsgFileCrash},         {kMsgNetmail | kMsgDeleted, kNetAuditRequest, 0},
  };
  for (const Flag& flag : flags) {
    h.msgattr = flag.msgattr;
    h.netattr = flag.netattr;
    EXPECT_EQ(MsgFileHeaderOf(h).attribute, flag.attribute)
        << int(flag.msgattr) << "/" << int(flag.netattr);
  }
}

TEST_F(WriteTaggedTest, CrashmailSendsTheMsgFilesOn) {
  if (!Crashmail::Installed())
    GTEST_SKIP() << "crashmail is not installed (scripts/install-deps.sh installs it)";
  std::vector<MsgHdr> source = HeadersIn(Base());
  // Each message becomes local netmail from 2490/1, the node that Crashmail is set up as below, to
  // 105/42, so that a scan has something to send out.
  for (MsgHdr& h : source) {
    h.msgattr = kMsgLocal | kMsgNetmail;
    h.orignet = 2490;
    h.orignode = 1;
    h.destnet = 105;
    h.destnode = 42;
  }
  WriteHeaders(Base(), source);
  const std::string work = session_.dir() + "/crash";
  stdfs::create_directory(work);
  Crashmail crashmail(work, target_, "2:2490/1");
  session_.Tag({1, 2});
  Start('M', target_);
  session_.Run();
  ASSERT_EQ(crashmail.Scan(), 0) << crashmail.log();
  const std::vector<PacketMessage> out = crashmail.Outbound();
  ASSERT_EQ(out.size(), 2u) << crashmail.log();
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(out[i].from, source[i].whofrom);
    EXPECT_EQ(out[i].to, source[i].whoto);
    EXPECT_EQ(out[i].subject, source[i].subject);
    EXPECT_EQ(out[i].date_time, "15 Jun 26  12:00:00");
    EXPECT_EQ(out[i].dest_node, 42);
    const std::string text = "Text of message " + std::to_string(i + 1) + "\r";
    // Only the beginning is compared, so lines added behind the message's own text on the way into
    // the packet do no harm.
    EXPECT_EQ(out[i].text.substr(0, text.size()), text);
  }
}

}  // namespace
}  // namespace tessel::testing
