// The maintenance commands in the real program on a generated base: the
// header records they write are the ones this test computes, byte for
// byte, and the base checker finds the base whole afterwards.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "msgbase/msg_text.h"
#include "msgbase/name_rules.h"
#include "msgbase/subject_junk.h"
#include "netmail/notice_letters.h"
#include "platform/files.h"
#include "tests/e2e/e2e_support.h"
#include "tools/check/base_check.h"
#include "ui/text.h"

namespace tessel::e2e {
namespace {

// The headers encoded back to back in vector order, which makes the result directly comparable
// with the whole of MSGHDR.BBS.
std::string Records(const std::vector<MsgHdr>& headers) {
  std::string bytes;
  for (const MsgHdr& h : headers) {
    const MsgHdrBytes raw = EncodeMsgHdr(h);
    bytes.append(raw.begin(), raw.end());
  }
  return bytes;
}

// The text of a header as its blocks in MSGTXT.BBS hold it.
std::string TextOf(const std::string& txt, const MsgHdr& h) {
  std::string text;
  for (std::size_t b = 0; b < h.numblocks; ++b) {
    // Blocks have a fixed size and start with a length byte, so the text is what follows that
    // byte, up to the length. The cast to unsigned char keeps lengths above 127 positive.
    const std::size_t at = (std::size_t{h.startblock} + b) * kMsgTxtBlockSize;
    text += txt.substr(at + 1, static_cast<unsigned char>(txt[at]));
  }
  return text;
}

// A *.MSG file as this test expects it: the 190-byte header and the text
// with its closing zero.
std::string MsgFile(const MsgHdr& h, const std::string& text) {
  // Starting from zeros matters: the bytes that no put call reaches are expected to be zero in the
  // written file, including the terminators after the strings.
  std::string b(190, '\0');
  // Replaces as many bytes as it inserts, so the later offsets do not shift. The limits used below
  // are one less than the field widths: a 40-character name is cut to 35 and byte 36 of the field
  // stays zero.
  auto put = [&](std::size_t at, std::size_t max, const std::string& s) {
    b.replace(at, std::min(s.size(), max), s.substr(0, max));
  };
  auto put16 = [&](std::size_t at, unsigned v) {
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>(v >> 8);
  };
  const std::string months = "JanFebMarAprMayJunJulAugSepOctNovDec";
  const int month = std::stoi(h.postdate.substr(0, 2));
  const int day = std::stoi(h.postdate.substr(3, 2));
  const int year = std::stoi(h.postdate.substr(6, 2));
  // The hour may be padded with a blank; stoi skips it, so " 7:05" gives 7 and 5.
  const int hour = std::stoi(h.posttime.substr(0, h.posttime.find(':')));
  const int minute = std::stoi(h.posttime.substr(h.posttime.find(':') + 1));
  char date[24];
  // The seconds are written as 00 because the header's time holds hours and minutes alone.
  // "01-05-93" and "21:07" become "05 Jan 93  21:07:00", which is 19 characters and just fits the
  // limit passed to put.
  std::snprintf(date, sizeof date, "%02d %s %02d  %02d:%02d:00", day,
                months.substr(static_cast<std::size_t>(month - 1) * 3, 3).c_str(), year, hour,
                minute);
  put(0, 35, h.whofrom);
  put(36, 35, h.whoto);
  put(72, 71, h.subject);
  put(144, 19, date);
  put16(166, h.destnode);
  put16(168, h.orignode);
  put16(172, h.orignet);
  put16(174, h.destnet);
  // Two-digit years below 80 belong to the 2000s and the others to the 1900s, so the year counted
  // from 1980 below cannot go negative.
  const int full_year = year < 80 ? 2000 + year : 1900 + year;
  // Packs the date into 16 bits: 5 January 1993 is 13 * 512 + 1 * 32 + 5 = 6693. The time is
  // packed likewise on the next line, where 21:07 gives 21 * 2048 + 7 * 32 = 43232.
  put16(176, static_cast<unsigned>((full_year - 1980) * 512 + month * 32 + day));
  put16(178, static_cast<unsigned>(hour * 2048 + minute * 32));
  // The *.MSG attribute word has its own bit order, so each flag is translated singly from the two
  // header bytes. A private local message, for instance, gets bits 0 and 8, which is 257.
  unsigned attribute = 0;
  if (HasFlag(h.msgattr, kMsgPrivate)) attribute |= 1u << 0;
  if (HasFlag(h.msgattr, kMsgReceived)) attribute |= 1u << 2;
  if (HasFlag(h.msgattr, kMsgLocal)) attribute |= 1u << 8;
  if (HasFlag(h.netattr, kNetKillSent)) attribute |= 1u << 7;
  if (HasFlag(h.netattr, kNetSent)) attribute |= 1u << 3;
  if (HasFlag(h.netattr, kNetFileAttach)) attribute |= 1u << 4;
  if (HasFlag(h.netattr, kNetCrash)) attribute |= 1u << 1;
  put16(186, attribute);
  return b + text + std::string(1, '\0');
}

// The tagged count of row 25 (columns 59-63).
int TaggedCount(const TmuxSession& shell) {
  // stoi skips the blanks in front of the number but throws when the columns hold no digits, so
  // the status line must be on screen before this is called.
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
  // Runs the checker inside the test process on the files on disk. Call it after the program has
  // ended, since index files may be rewritten during the exit.
  void ExpectBaseWhole() {
    const check::CheckReport report = check::CheckBase(RealFileSystem(), base_dir());
    EXPECT_TRUE(report.clean()) << report.Text();
  }
};

// The expected headers are changed in the same order as the keys are sent: link, move, delete. The
// order matters because the deletion unlinks neighbours through the links that the first step has
// just set.
TEST_F(MaintE2eTest, LinkMoveAndDeleteWriteTheHeadersThisTestComputes) {
  MakeBase();
  std::vector<MsgHdr> want = BaseHeaders();
  // The first message and the next two of its folder on the first page.
  ASSERT_FALSE(IsDeleted(want[0]));
  const int folder = want[0].board;
  std::vector<std::size_t> chain{0};
  // The search stops at record 22, the last one on the first page, so the messages can be tagged
  // without paging. If the folder of record 0 also holds records 4 and 9, the chain is {0, 4, 9}.
  for (std::size_t r = 1; r < 23 && chain.size() < 3; ++r) {
    if (want[r].board == folder)
      chain.push_back(r);
  }
  ASSERT_EQ(chain.size(), 3u);
  // The destination must differ from the source folder, or the move would leave nothing to see in
  // the headers.
  const int dest = folder == 5 ? 6 : 5;

  // L: the three chained in list order.
  want[chain[0]].nextreply = static_cast<std::uint16_t>(want[chain[1]].msgnum);
  // The first message's prevreply is left as the base had it, while the last one's nextreply is
  // cleared, so the chain ends there.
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
  // Finds the live message with the given number and clears the link that points back at the
  // deleted one: nextreply when it stands before, prevreply when it stands after. Number 0 means
  // no link and matches nothing.
  auto unlink = [&](std::uint16_t number, bool before) {
    for (MsgHdr& h : want) {
      if (number != 0 && h.msgnum == number && !IsDeleted(h)) {
        (before ? h.nextreply : h.prevreply) = 0;
        return;
      }
    }
  };
  unlink(first.prevreply, true);
  // After this the second message has no predecessor but still leads to the third. The deleted
  // record keeps its own link fields, because only its neighbours are changed.
  unlink(first.nextreply, false);

  auto shell = StartOnBase();
  // Record 0 is on row 2, below the heading. Space tags and moves the bar down while Down just
  // moves it, so after the key for record r the bar is awaited on row r + 3. Waiting after each
  // key keeps the keys and the screen in step.
  for (std::size_t r = 0; r <= chain.back(); ++r) {
    shell->SendKeys(std::find(chain.begin(), chain.end(), r) != chain.end() ? "Space" : "Down");
    ASSERT_TRUE(WaitForBar(*shell, static_cast<int>(r) + 3)) << shell->Dump();
  }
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
  // With the tags cleared and the bar back on row 2, the delete question that follows concerns the
  // first message alone.
  shell->SendKeys("C");
  ASSERT_TRUE(WaitForCells(*shell, 25, 59, "    0")) << shell->Dump();
  shell->SendKeys("C-Home");
  ASSERT_TRUE(WaitForBar(*shell, 2)) << shell->Dump();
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

  // This comparison covers all records, so it also catches a header changed by mistake outside the
  // chain.
  EXPECT_EQ(ReadWholeFile(base_dir() + "/MSGHDR.BBS"), Records(want));
  ExpectBaseWhole();
}

TEST_F(MaintE2eTest, NamesAndSubjectsAreCleanedWhereTheyNeedIt) {
  MakeBase();
  std::vector<MsgHdr> want = BaseHeaders();
  int names = 0, subjects = 0;
  for (MsgHdr& h : want) {
    // Both names are normalised before either is stored, so the comparison below still sees the
    // old values. A header counts once even if both names change, because the program's report
    // counts headers, not names.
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
  // At least two of each are needed for the plural wording of the reports awaited below.
  ASSERT_GT(names, 1);
  ASSERT_GT(subjects, 1);
  // Cleaning rewrites header records in place without adding or moving any, so the index must come
  // out byte for byte the same.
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
  // Two messages are duplicates when these six values agree. Case is ignored in the names and the
  // subject; the separator keeps the end of one field from running into the next.
  auto key = [](const MsgHdr& h) {
    return std::to_string(h.board) + "|" + h.posttime + "|" + h.postdate + "|" +
           UpperText(h.whoto) + "|" + UpperText(h.whofrom) + "|" + UpperText(h.subject);
  };
  std::vector<std::string> seen;
  int dupes = 0;
  for (std::size_t r = 0; r < headers.size(); ++r) {
    const std::string k = key(headers[r]);
    const bool known = std::find(seen.begin(), seen.end(), k) != seen.end();
    // Deleted records are neither counted nor remembered, except record 0, which is remembered
    // whatever its state. The first copy of a message is kept, so three equal live messages add 2
    // to the count.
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
  // A name line is indented by two blanks, while the comment lines start with a semicolon. The
  // match is four characters long, so at += 4 lands on the name. The position stays there, and the
  // next search can use the line end of this name as the start of its own match.
  for (std::size_t at = 0; (at = names_before.find("\r\n  ", at)) != std::string::npos;) {
    at += 4;
    names.push_back(names_before.substr(at, names_before.find("\r\n", at) - at));
  }
  ASSERT_EQ(names.size(), 3u);
  names.push_back("Zed Zulu");
  // The new name is put where the saved file is expected to have it: the order ignores case and
  // compares the names in their AsciiName form.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return UpperText(AsciiName(a)) < UpperText(AsciiName(b));
  });
  int by_name = 0;
  for (const MsgHdr& h : headers) {
    bool match = false;
    for (const std::string& n : names) {
      for (const std::string* field : {&h.whofrom, &h.whoto}) {
        // The header field is looked up inside the listed name, not the reverse: a field "Zulu" is
        // matched by "Zed Zulu", but a field "Zed Zulu Jr" is not. Empty fields are excluded
        // because an empty string is found in every name.
        if (!field->empty() && UpperText(n).find(UpperText(*field)) != std::string::npos)
          match = true;
      }
    }
    // A header counts once, however many names or fields match, since a message can be tagged just
    // once. Deleted headers are not left out here.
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

  // The tags of the duplicates have to go first, or the count checked after the names list would
  // include them.
  shell->SendKeys("C");
  ASSERT_TRUE(WaitForCells(*shell, 25, 59, "    0")) << shell->Dump();
  shell->SendKeys("M-k");
  ASSERT_TRUE(shell->WaitFor("[3 names total]")) << shell->Dump();
  shell->SendKeys("IC");  // Ins
  // The empty field of the new name (its fill characters) before typing:
  // the editor drops the keys typed while it takes Ins.
  std::string fill;
  // Thirty-five fill characters, the full width of the name field, so the wait cannot end on a
  // shorter shaded area.
  for (int i = 0; i < 35; ++i)
    fill += "\u2591";
  ASSERT_TRUE(shell->WaitFor(fill)) << shell->Dump();
  shell->SendText("Zed Zulu");
  shell->SendKeys("Enter");
  ASSERT_TRUE(shell->WaitFor("[4 names total]")) << shell->Dump();
  // This second Enter leaves the list, which brings up the question about saving.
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
  // The heading is compared up to "as of " and no further, because the rest of that line depends
  // on when the test runs.
  const std::string head = ";\r\n; " + names_path + " as of ";
  EXPECT_EQ(written.substr(0, head.size()), head);
  // The five characters searched for are a line holding a lone semicolon with the line ends around
  // it. The second line of the file also starts with a semicolon but goes on with a blank, so the
  // first match is the end of the heading, and the names start 5 further on.
  EXPECT_EQ(written.substr(written.find("\r\n;\r\n") + 5),
            body + ";\r\n; updated by Tessel [2.25]\r\n;\r\n");
}

TEST_F(MaintE2eTest, AltWWritesTheTaggedMessagesAsABaseAndAsMsgFiles) {
  MakeBase();
  const std::vector<MsgHdr> headers = BaseHeaders();
  const std::string txt = ReadWholeFile(base_dir() + "/MSGTXT.BBS");
  const std::string copy = dir() + "/copy";
  const std::string out = dir() + "/out";
  std::filesystem::create_directory(copy);
  std::filesystem::create_directory(out);

  // The first five records are tagged; a new base and the *.MSG files
  // leave the deleted ones out.
  BaseBytes want;
  MsgInfo info;
  std::vector<std::pair<std::string, std::string>> files;
  int written = 0;
  for (std::size_t r = 0; r < 5; ++r) {
    if (IsDeleted(headers[r]))
      continue;
    const std::string text = TextOf(txt, headers[r]);
    // File numbers start at 2, and written has not been raised yet, so the first message becomes
    // 2.msg. The file is built from the header as stored, with its subject unstripped, so this
    // must come before the changes made for the new base.
    files.emplace_back(std::to_string(2 + written) + ".msg", MsgFile(headers[r], text));
    MsgHdr h = headers[r];
    // The new base numbers its messages from 1 without gaps. The old reply links are cleared
    // because they name numbers of the source base.
    h.msgnum = static_cast<std::int16_t>(++written);
    h.prevreply = h.nextreply = 0;
    h.subject = StripSubjectJunk(h.subject);
    want.Append(h, text);
    if (info.low == 0)
      info.low = 1;
    info.high = static_cast<std::uint16_t>(written);
    ++info.total;
    info.Raise(h.board);
  }
  // Ensures that deleted records among the first five leave enough messages to show the numbering
  // and the plural reports.
  ASSERT_GE(written, 3);
  const MsgInfoBytes info_bytes = EncodeMsgInfo(info);

  auto shell = StartOnBase();
  for (int r = 0; r < 5; ++r) {
    // Deleted records are tagged too, so the status line shows 5 even when fewer messages are
    // written.
    shell->SendKeys("Space");
    ASSERT_TRUE(WaitForBar(*shell, r + 3)) << shell->Dump();
  }
  ASSERT_TRUE(WaitForCells(*shell, 25, 59, "    5")) << shell->Dump();
  shell->SendKeys("M-w");
  ASSERT_TRUE(shell->WaitFor("Write in which message format: QuickBBS or *.MSG?")) << shell->Dump();
  shell->SendKeys("q");
  ASSERT_TRUE(shell->WaitFor("To which subdirectory:")) << shell->Dump();
  shell->SendText(copy);
  shell->SendKeys("Enter");
  ASSERT_TRUE(shell->WaitFor("Wrote " + std::to_string(written) + " messages to message base in " +
                             copy))
      << shell->Dump();
  Acknowledge(*shell);
  // Nothing is tagged again here: the tags must outlast the first write, as the second report is
  // expected to give the same number.
  shell->SendKeys("M-w");
  ASSERT_TRUE(shell->WaitFor("Write in which message format:")) << shell->Dump();
  shell->SendKeys("m");
  ASSERT_TRUE(shell->WaitFor("To which subdirectory:")) << shell->Dump();
  shell->SendText(out);
  shell->SendKeys("Enter");
  ASSERT_TRUE(shell->WaitFor("Wrote " + std::to_string(written) + " messages to " + out))
      << shell->Dump();
  Acknowledge(*shell);
  shell->SendKeys("M-x");
  ExpectShellRestored(*shell);

  EXPECT_EQ(ReadWholeFile(copy + "/MSGHDR.BBS"), want.hdr);
  EXPECT_EQ(ReadWholeFile(copy + "/MSGTXT.BBS"), want.txt);
  EXPECT_EQ(ReadWholeFile(copy + "/MSGIDX.BBS"), want.idx);
  EXPECT_EQ(ReadWholeFile(copy + "/MSGTOIDX.BBS"), want.toidx);
  EXPECT_EQ(ReadWholeFile(copy + "/MSGINFO.BBS"),
            std::string(info_bytes.begin(), info_bytes.end()));
  const check::CheckReport report = check::CheckBase(RealFileSystem(), copy);
  EXPECT_TRUE(report.clean()) << report.Text();
  // The folder was created empty, so an equal count rules out additional files, and the loop below
  // then checks each expected one by name and content.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out),
                          std::filesystem::directory_iterator()),
            static_cast<long>(files.size()));
  for (const auto& [name, bytes] : files)
    EXPECT_EQ(ReadWholeFile(out + "/" + name), bytes) << name;
}

TEST_F(MaintE2eTest, AltVForwardsAMessageIntoAFolder) {
  MakeBase();
  const std::vector<MsgHdr> headers = BaseHeaders();
  ASSERT_FALSE(IsDeleted(headers[0]));
  const MsgHdr& original = headers[0];
  const std::string txt = ReadWholeFile(base_dir() + "/MSGTXT.BBS");
  // The body as forwarded: no control lines, line feeds or soft returns,
  // CR LF line ends.
  std::string body;
  const std::string text = TextOf(txt, original);
  // A control line is skipped from its 0x01 to its CR, and the loop's own step passes that CR, so
  // no line end is added. Dropping LF keeps a stored CR LF from becoming two breaks:
  // "Hi\r\n\x01PID: x\r\nYo\r" becomes "Hi\r\nYo\r\n". A control line without a CR ends the body.
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\x01') {
      i = text.find('\r', i);
      if (i == std::string::npos)
        break;
    } else if (text[i] == '\r') {
      body += "\r\n";
    } else if (text[i] != '\n' && text[i] != '\0' && text[i] != '\x8D') {
      body += text[i];
    }
  }
  const std::string heading = " * Originally by " + original.whofrom + "\r\n * Originally to " +
                              original.whoto + "\r\n * Originally dated " +
                              LongDateText(original.postdate, false) + ", " +
                              TrimChar(original.posttime, ' ') + "\r\n\r\n";

  auto shell = StartOnBase();
  shell->SendKeys("Space");
  ASSERT_TRUE(WaitForCells(*shell, 25, 59, "    1")) << shell->Dump();
  shell->SendKeys("M-v");
  ASSERT_TRUE(shell->WaitFor("Select the destination board for message forwarding"))
      << shell->Dump();
  shell->SendKeys("7");
  ASSERT_TRUE(shell->WaitFor("Enter destination board number:")) << shell->Dump();
  shell->SendKeys("Enter");
  ASSERT_TRUE(shell->WaitFor("Forward to:")) << shell->Dump();
  shell->SendText("Bob Brown");
  shell->SendKeys("Tab");
  // Just the node is typed; the checks below expect the record to have net 2490 as well as node
  // 42.
  shell->SendText("42");
  shell->SendKeys("Enter");
  ASSERT_TRUE(shell->WaitFor("Include all kludges probably required for netmail [y,N]?"))
      << shell->Dump();
  // Enter takes the default, No, so the text is expected to have nothing but MSGID and PID control
  // lines before the forwarding lines.
  shell->SendKeys("Enter");
  ASSERT_TRUE(shell->WaitFor("One message has been forwarded to Bob Brown")) << shell->Dump();
  Acknowledge(*shell);
  shell->SendKeys("M-x");
  // A forwarded message has the index files rebuilt on the way out.
  ASSERT_TRUE(shell->WaitFor(std::to_string(headers.size() + 1) +
                             " index records have been created successfully."))
      << shell->Dump();
  shell->SendKeys("Space");
  ExpectShellRestored(*shell);

  const std::vector<MsgHdr> after = BaseHeaders();
  ASSERT_EQ(after.size(), headers.size() + 1);
  // The size check above makes end() - 1 valid. All earlier headers must be unchanged, the
  // original included.
  EXPECT_EQ(std::vector<MsgHdr>(after.begin(), after.end() - 1), headers);
  MsgHdr copy = after.back();
  int highest = 0;
  // The highest number is searched for, since the last record need not hold it.
  for (const MsgHdr& h : headers)
    highest = std::max<int>(highest, h.msgnum);
  EXPECT_EQ(copy.msgnum, highest + 1);
  EXPECT_EQ(copy.board, 7);
  EXPECT_EQ(copy.whoto, "Bob Brown");
  EXPECT_EQ(copy.whofrom, "Tessel Sysop");
  EXPECT_EQ(copy.subject, StripSubjectJunk(original.subject));
  EXPECT_EQ(copy.destnet, 2490);
  EXPECT_EQ(copy.destnode, 42);
  EXPECT_EQ(copy.msgattr, kMsgLocal | kMsgEchoPendingExport);
  // The date is that of the run, so its length is checked and not its value.
  EXPECT_EQ(copy.postdate.size(), 8u);
  // MSGTXT.BBS is read again because the new text lies in blocks that the earlier copy does not
  // have.
  const std::string forwarded = TextOf(ReadWholeFile(base_dir() + "/MSGTXT.BBS"), copy);
  const std::string msgid = "\x01MSGID: 2:2490/1@fidonet ";
  // What follows the address in this line is not compared; the search for the PID line then steps
  // over it.
  EXPECT_EQ(forwarded.substr(0, msgid.size()), msgid);
  const std::string pid_line = "\x01PID: tessel [2.25]\r\n";
  const std::size_t pid = forwarded.find(pid_line);
  // Must hold before the sum below, as adding to npos would wrap round to a small, wrong position.
  ASSERT_NE(pid, std::string::npos) << forwarded;
  const std::size_t from = pid + pid_line.size();
  // The + 2 takes in the line's own CR LF, so that the remainder starts exactly at the heading. Of
  // this line just the opening 19 characters are checked, not the folder name.
  const std::string folder_line = forwarded.substr(from, forwarded.find("\r\n", from) + 2 - from);
  EXPECT_EQ(folder_line.substr(0, 19), " * Forwarded from \"");
  // The comparison runs to the end of the text, so anything added after the body would fail it.
  EXPECT_EQ(forwarded.substr(from + folder_line.size()), heading + body);
  const check::CheckReport report = check::CheckBase(RealFileSystem(), base_dir());
  EXPECT_TRUE(report.clean()) << report.Text();
}

}  // namespace
}  // namespace tessel::e2e
