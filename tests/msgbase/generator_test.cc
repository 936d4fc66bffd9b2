/*
 * Writes sample message bases into temporary directories and checks the files against each other,
 * against the readers and against the summary that the generator returns. ReadHeaders decodes the
 * header file, and ExpectConsistent builds on it to cross-check text runs, indexes, counters and
 * reply links. Small supplies the options, with a fixed seed so that a run can be repeated. The
 * summary's case lists hold record numbers, which index its headers, texts and msgids alike. The
 * result of WriteSampleBase may be dereferenced once ok() has been asserted, so that check comes
 * first.
 */
#include "tools/mkbase/generator.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "msgbase/index_rebuild.h"
#include "msgbase/list_load.h"
#include "msgbase/msg_text.h"
#include "tests/msgbase/test_base.h"

namespace tessel {
namespace {

using testing::FileBytes;
using testing::TempDir;

// Steps through the file one whole record at a time; a shorter rest at the end is left out.
// ExpectConsistent therefore checks the file size for such a rest itself.
std::vector<MsgHdr> ReadHeaders(const std::string& dir) {
  const auto bytes = FileBytes(dir + "/MSGHDR.BBS");
  std::vector<MsgHdr> out;
  for (std::size_t at = 0; at + kMsgHdrSize <= bytes.size(); at += kMsgHdrSize) {
    out.push_back(*DecodeMsgHdr(std::span(bytes).subspan(at, kMsgHdrSize)));
  }
  return out;
}

// The consistency every Hudson reader relies on.
void ExpectConsistent(const std::string& dir) {
  const auto hdr_bytes = FileBytes(dir + "/MSGHDR.BBS");
  // A failed ASSERT returns from this function and not from the calling test, which then goes on.
  // The size checks come first because the record loop below slices the index files without range
  // checks of its own.
  ASSERT_EQ(hdr_bytes.size() % kMsgHdrSize, 0u);
  const std::vector<MsgHdr> headers = ReadHeaders(dir);
  const auto idx = FileBytes(dir + "/MSGIDX.BBS");
  const auto toidx = FileBytes(dir + "/MSGTOIDX.BBS");
  const auto txt = FileBytes(dir + "/MSGTXT.BBS");
  ASSERT_EQ(idx.size(), headers.size() * kMsgIdxSize);
  ASSERT_EQ(toidx.size(), headers.size() * kMsgToIdxSize);
  ASSERT_EQ(txt.size() % kMsgTxtBlockSize, 0u);
  const std::size_t blocks = txt.size() / kMsgTxtBlockSize;
  // startblock has 16 bits, so blocks 0 to 65535 are all that a header can point at.
  ASSERT_LE(blocks, 65536u);

  // The pointers go into headers, which must not grow or be moved while the map is in use.
  std::map<int, const MsgHdr*> by_number;
  // Counted afresh from the headers and compared with MSGINFO.BBS at the end.
  MsgInfo info;
  int high = 0;
  std::vector<bool> used(blocks, false);
  for (std::size_t n = 0; n < headers.size(); ++n) {
    const MsgHdr& h = headers[n];
    EXPECT_TRUE(by_number.emplace(h.msgnum, &h).second) << "number " << h.msgnum << " twice";
    // Index record n describes header record n.
    const MsgIdx e = *DecodeMsgIdx(std::span(idx).subspan(n * 3, 3));
    // A deleted message has -1 in place of its number in the index but keeps its folder.
    EXPECT_EQ(e.msgnum, IsDeleted(h) ? -1 : h.msgnum) << n;
    EXPECT_EQ(e.board, h.board) << n;
    EXPECT_EQ(DecodeMsgToIdx(std::span(toidx).subspan(n * 36, 36))->name, ToIdxName(h)) << n;
    // Every text run lies inside MSGTXT.BBS, runs never overlap, and every
    // block but a text's last is full.
    ASSERT_LE(std::size_t{h.startblock} + h.numblocks, blocks) << n;
    // The run was checked against the end of the file just above, because used[b] and txt[b * 256]
    // are indexed here unchecked.
    for (std::size_t b = h.startblock; b < std::size_t{h.startblock} + h.numblocks; ++b) {
      EXPECT_FALSE(used[b]) << "block " << b << " shared";
      used[b] = true;
      // The first byte of a block counts the text bytes that follow it, at most 255 in a block of
      // 256.
      const std::uint8_t count = txt[b * 256];
      // A text of 600 characters, for example, takes three blocks with the counts 255, 255 and 90.
      if (b + 1 < std::size_t{h.startblock} + h.numblocks) {
        EXPECT_EQ(count, 255) << n;
      }
      for (std::size_t i = 1; i <= count; ++i) {
        ASSERT_NE(txt[b * 256 + i], 0) << n;
      }
    }
    // low is the number of the first header in file order, not the smallest one, while high is the
    // largest. Deleted messages count for both, but not for total or the folder counters.
    if (info.low == 0) {
      info.low = static_cast<std::uint16_t>(h.msgnum);
    }
    high = std::max<int>(high, h.msgnum);
    if (!IsDeleted(h)) {
      ++info.total;
      info.Raise(h.board);
    }
  }
  info.high = static_cast<std::uint16_t>(high);
  EXPECT_EQ(*DecodeMsgInfo(FileBytes(dir + "/MSGINFO.BBS")), info);
  // Reply links point at existing numbers and agree in both directions.
  for (const MsgHdr& h : headers) {
    // Links hold message numbers, and 0 means no link. The number must be known to exist before
    // by_number[] is used: for a missing key that operator would insert a null pointer, which is
    // then dereferenced.
    if (h.nextreply != 0) {
      ASSERT_TRUE(by_number.count(h.nextreply)) << h.msgnum;
      EXPECT_EQ(by_number[h.nextreply]->prevreply, h.msgnum);
    }
    if (h.prevreply != 0) {
      ASSERT_TRUE(by_number.count(h.prevreply)) << h.msgnum;
      EXPECT_EQ(by_number[h.prevreply]->nextreply, h.msgnum);
    }
  }
  // Five users of the board, each with their own pointers.
  const std::vector<std::uint8_t> lastread = FileBytes(dir + "/LASTREAD.BBS");
  ASSERT_EQ(lastread.size(), 5 * kLastReadSize);
  EXPECT_NE(std::vector<std::uint8_t>(lastread.begin(), lastread.begin() + kLastReadSize),
            std::vector<std::uint8_t>(lastread.begin() + kLastReadSize,
                                      lastread.begin() + 2 * kLastReadSize));
}

// Everything but seed and size keeps its default. Tests below rely on those defaults, such as
// twelve folders, the user "Tessel Sysop" and the domain "fidonet".
mkbase::Options Small(std::uint32_t seed, int messages = 1500) {
  mkbase::Options o;
  o.seed = seed;
  o.messages = messages;
  return o;
}

TEST(GeneratorTest, SameSeedSameBytesOtherSeedOtherBytes) {
  TempDir a, b, c;
  ASSERT_TRUE(mkbase::WriteSampleBase(RealFileSystem(), a.path(), Small(3, 300)).ok());
  ASSERT_TRUE(mkbase::WriteSampleBase(RealFileSystem(), b.path(), Small(3, 300)).ok());
  ASSERT_TRUE(mkbase::WriteSampleBase(RealFileSystem(), c.path(), Small(4, 300)).ok());
  for (const char* name :
       {"MSGHDR.BBS", "MSGTXT.BBS", "MSGIDX.BBS", "MSGTOIDX.BBS", "MSGINFO.BBS", "LASTREAD.BBS"}) {
    EXPECT_EQ(FileBytes(a.File(name)), FileBytes(b.File(name))) << name;
  }
  // One differing file is enough to show that the seed has an effect; equality above is asked of
  // each file.
  EXPECT_NE(FileBytes(a.File("MSGHDR.BBS")), FileBytes(c.File("MSGHDR.BBS")));
}

TEST(GeneratorTest, GeneratedBaseIsConsistentLoadsAndRebuildsByteForByte) {
  TempDir dir;
  auto s = mkbase::WriteSampleBase(RealFileSystem(), dir.path(), Small(11));
  ASSERT_TRUE(s.ok()) << s.message();
  ExpectConsistent(dir.path());

  MsgList list;
  ASSERT_TRUE(LoadMsgList(RealFileSystem(), dir.path(), false, list).ok());
  EXPECT_EQ(list.count(), 1500);
  EXPECT_TRUE(list.deleted_entries());

  // Read before the rebuild, which writes these three files anew.
  const auto idx = FileBytes(dir.File("MSGIDX.BBS"));
  const auto toidx = FileBytes(dir.File("MSGTOIDX.BBS"));
  const auto info = FileBytes(dir.File("MSGINFO.BBS"));
  HeaderFile hf(RealFileSystem(), dir.File("MSGHDR.BBS"));
  ASSERT_TRUE(hf.Open(false).ok());
  // The rebuild starts from the headers, so equal bytes afterwards show that the generator and the
  // rebuild follow the same rules for deleted messages, names and counters.
  ASSERT_TRUE(RebuildIndexFiles(RealFileSystem(), dir.path(), hf).succeeded());
  EXPECT_EQ(FileBytes(dir.File("MSGIDX.BBS")), idx);
  EXPECT_EQ(FileBytes(dir.File("MSGTOIDX.BBS")), toidx);
  EXPECT_EQ(FileBytes(dir.File("MSGINFO.BBS")), info);
}

TEST(GeneratorTest, TextsAndKludgesReadBackAsWritten) {
  TempDir dir;
  auto s = mkbase::WriteSampleBase(RealFileSystem(), dir.path(), Small(12));
  ASSERT_TRUE(s.ok());
  const std::vector<MsgHdr> headers = ReadHeaders(dir.path());
  // With the headers equal in content and order, record n on disk matches texts[n] and msgids[n]
  // of the summary.
  ASSERT_EQ(headers, s->headers);
  HeaderFile hf(RealFileSystem(), dir.File("MSGHDR.BBS"));
  ASSERT_TRUE(hf.Open(false).ok());
  // prevreply holds a message number, while the summary is indexed by record, so parents are
  // looked up through this map.
  std::map<int, std::uint32_t> record_of;
  for (std::uint32_t n = 0; n < headers.size(); ++n) {
    record_of[headers[n].msgnum] = n;
  }
  int multi_block = 0, soft = 0, origins = 0;
  for (std::uint32_t n = 0; n < headers.size(); ++n) {
    const MessageText t = ReadMessageText(RealFileSystem(), dir.path(), headers[n]);
    ASSERT_EQ(t.fault, TextFault::kNone);
    ASSERT_EQ(t.text, s->texts[n]) << n;
    multi_block += headers[n].numblocks > 1;
    soft += t.text.find(kSoftReturn) != std::string::npos;
    // A soft return is never shown, so the blank between the words it
    // wraps stands in front of it.
    for (std::size_t at = t.text.find(kSoftReturn); at != std::string::npos;
         at = t.text.find(kSoftReturn, at + 1)) {
      // Has to stop the test at position 0, since at - 1 would wrap around there.
      ASSERT_GT(at, 0u) << n;
      EXPECT_EQ(t.text[at - 1], ' ') << n;
    }
    origins += t.text.find(kOriginPrefix) != std::string::npos;
    // This is the kludge that an answer to record n would carry, so it names the record's own
    // MSGID. The kludge of its parent is looked for in the text below.
    EXPECT_EQ(ReplyKludgeFor(RealFileSystem(), dir.path(), hf, n),
              std::string(kReplyKludge) + s->msgids[n]);
    if (headers[n].prevreply != 0) {
      // A reply carries its parent's MSGID as REPLY kludge.
      const std::uint32_t parent = record_of[headers[n].prevreply];
      // The carriage return closes the match, so a parent "1:2/7 1" is not found in a longer
      // "1:2/7 12".
      EXPECT_NE(t.text.find(std::string(kReplyKludge) + s->msgids[parent] + "\r"),
                std::string::npos)
          << n;
    }
    const AuthorInfo a = AuthorAddress(RealFileSystem(), dir.path(), hf, n, nullptr);
    // Cuts the MSGID at the first blank or @: "2:2490/1.3@fidonet 12ab" gives "2:2490/1.3". That
    // also works for an MSGID without a domain.
    const std::string address = s->msgids[n].substr(0, s->msgids[n].find_first_of(" @"));
    std::string got =
        std::to_string(a.zone) + ":" + std::to_string(a.net) + "/" + std::to_string(a.node);
    // Point 0 is not written in an address, so it is left out of the text compared.
    if (a.point != 0) {
      got += "." + std::to_string(a.point);
    }
    EXPECT_EQ(got, address) << n;
  }
  // The lower bounds keep the loop from passing on a base that hardly contains the cases it looks
  // at.
  EXPECT_GT(multi_block, 1000);
  EXPECT_GT(soft, 100);
  EXPECT_GT(origins, 1000);
}

TEST(GeneratorTest, WithoutADomainNoMsgIdCarriesOne) {
  TempDir with, without;
  mkbase::Options o = Small(4, 300);
  auto a = mkbase::WriteSampleBase(RealFileSystem(), with.path(), o);
  // Seed and size stay the same, so the domain is the one option that differs between the two
  // bases.
  o.domain.clear();
  auto b = mkbase::WriteSampleBase(RealFileSystem(), without.path(), o);
  ASSERT_TRUE(a.ok() && b.ok());
  int domains = 0;
  for (std::size_t n = 0; n < a->msgids.size(); ++n) {
    domains += a->msgids[n].find("@fidonet ") != std::string::npos;
  }
  for (const std::string& id : b->msgids) {
    EXPECT_EQ(id.find('@'), std::string::npos) << id;
    EXPECT_NE(id.find(' '), std::string::npos) << id;  // address, blank, serial
  }
  // Shows that the first base does carry domains, without which the absence in the second would
  // prove nothing.
  EXPECT_GT(domains, 30);
}

// True for a name without a blank, or with a single character after its first blank, with or
// without a period. "Tom K" has the blank at 3 and size 5, "Tom K." has size 6; "Tom Kay" with
// size 7 is refused.
bool FromHandle(const std::string& name) {
  const auto p = name.find(' ');
  return p == std::string::npos || name.size() == p + 2 ||
         (name.size() == p + 3 && name.back() == '.');
}

TEST(GeneratorTest, ScanCasesComeInTheirShares) {
  TempDir dir;
  auto made = mkbase::WriteSampleBase(RealFileSystem(), dir.path(), Small(13, 4000));
  ASSERT_TRUE(made.ok());
  const mkbase::Summary& s = *made;
  // For 3 percent of 4000 messages 120 are expected, so 61 to 239 pass. The limits themselves are
  // excluded.
  const auto share = [](const std::vector<std::uint32_t>& v, double percent) {
    // Within a factor of two of the documented share.
    const double expected = 4000 * percent / 100;
    return v.size() > expected / 2 && v.size() < expected * 2;
  };
  EXPECT_TRUE(share(s.deleted, 3));
  EXPECT_TRUE(share(s.netmail, 5));
  EXPECT_TRUE(share(s.unread_to_sysop, 4));
  EXPECT_TRUE(share(s.replies, 30));
  EXPECT_TRUE(share(s.lower_case_names, 2));
  EXPECT_TRUE(share(s.handles, 2));
  EXPECT_TRUE(share(s.subject_junk, 3));
  EXPECT_TRUE(share(s.illegal_chars, 1));
  EXPECT_TRUE(share(s.questionable_dates, 1));
  EXPECT_TRUE(share(s.undefined_folders, 1));
  EXPECT_TRUE(share(s.duplicates, 1));

  for (std::uint32_t n : s.deleted) {
    EXPECT_TRUE(IsDeleted(s.headers[n]));
  }
  for (std::uint32_t n : s.netmail) {
    EXPECT_TRUE(HasFlag(s.headers[n].msgattr, kMsgNetmail));
    EXPECT_EQ(s.headers[n].board, 1);
    // rfind with position 0 can match at the very start and nowhere else, so the kludge must open
    // the text.
    EXPECT_EQ(s.texts[n].rfind(kIntlKludge, 0), 0u) << n;
  }
  for (std::uint32_t n : s.unread_to_sysop) {
    EXPECT_EQ(s.headers[n].whoto, "Tessel Sysop");
    EXPECT_FALSE(HasFlag(s.headers[n].msgattr, kMsgReceived));
    EXPECT_FALSE(IsDeleted(s.headers[n]));
  }
  for (std::uint32_t n : s.lower_case_names) {
    const std::string& name = s.headers[n].whofrom;
    EXPECT_FALSE(std::any_of(name.begin(), name.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
        << name;
  }
  for (std::uint32_t n : s.handles) {
    EXPECT_TRUE(FromHandle(s.headers[n].whofrom)) << n;
  }
  for (std::uint32_t n : s.subject_junk) {
    const std::string& subject = s.headers[n].subject;
    EXPECT_TRUE(subject.rfind("Re", 0) == 0 || subject.rfind("RE", 0) == 0 ||
                subject.rfind("(R)", 0) == 0)
        << subject;
  }
  for (std::uint32_t n : s.undefined_folders) {
    // The base has the default twelve folders, so any higher number has no folder defined for it.
    EXPECT_GT(s.headers[n].board, 12);
  }
  for (std::uint32_t n : s.duplicates) {
    const MsgHdr& d = s.headers[n];
    // Searches just the records before n, so the original must come first. Number and text are not
    // compared; folder, date, time, names and subject decide.
    const bool found = std::any_of(s.headers.begin(), s.headers.begin() + n, [&d](const MsgHdr& e) {
      return e.board == d.board && e.posttime == d.posttime && e.postdate == d.postdate &&
             e.whoto == d.whoto && e.whofrom == d.whofrom && e.subject == d.subject;
    });
    EXPECT_TRUE(found) << n;
  }
  // Outside the scan cases, headers hold only printable characters.
  std::set<std::uint32_t> illegal(s.illegal_chars.begin(), s.illegal_chars.end());
  for (std::uint32_t n = 0; n < s.headers.size(); ++n) {
    const MsgHdr& h = s.headers[n];
    const std::string fields = h.whofrom + h.whoto + h.subject;
    const bool bad = std::any_of(fields.begin(), fields.end(), [](char c) {
      return static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126;
    });
    // Works in both directions: a listed record must hold such a character, and an unlisted one
    // must not.
    EXPECT_EQ(bad, illegal.count(n) == 1) << n;
  }
  // Some netmail carries points.
  int fmpt = 0, topt = 0;
  for (std::uint32_t n : s.netmail) {
    // The literal is split because F is a hex digit and would be taken into the \x01 escape. The T
    // of TOPT is none, so that one can stay whole.
    fmpt += s.texts[n].find(
                "\x01"
                "FMPT ") != std::string::npos;
    topt += s.texts[n].find("\x01TOPT ") != std::string::npos;
  }
  EXPECT_GT(fmpt, 0);
  EXPECT_GT(topt, 0);
}

TEST(GeneratorTest, WithoutScanCasesNoneAreMade) {
  TempDir dir;
  mkbase::Options o = Small(14, 2000);
  o.scan_cases = false;
  auto s = mkbase::WriteSampleBase(RealFileSystem(), dir.path(), o);
  ASSERT_TRUE(s.ok());
  EXPECT_TRUE(s->lower_case_names.empty());
  EXPECT_TRUE(s->handles.empty());
  EXPECT_TRUE(s->subject_junk.empty());
  EXPECT_TRUE(s->illegal_chars.empty());
  EXPECT_TRUE(s->questionable_dates.empty());
  EXPECT_TRUE(s->undefined_folders.empty());
  EXPECT_TRUE(s->duplicates.empty());
  // Deleted messages belong to the ordinary base and stay when the scan cases are switched off.
  EXPECT_FALSE(s->deleted.empty());
}

TEST(GeneratorTest, IniFileAndNetmailDirectory) {
  TempDir dir;
  mkbase::Options o = Small(15, 100);
  o.point = 3;
  o.base_subdir = "base";
  auto s = mkbase::WriteSampleBase(RealFileSystem(), dir.path(), o);
  ASSERT_TRUE(s.ok());
  EXPECT_EQ(s->base_dir, dir.File("base"));
  EXPECT_TRUE(std::filesystem::exists(dir.File("base/MSGHDR.BBS")));
  EXPECT_TRUE(std::filesystem::is_directory(dir.File("netmail")));
  EXPECT_TRUE(std::filesystem::is_empty(dir.File("netmail")));
  const auto bytes = FileBytes(dir.File("tessel.ini"));
  const std::string ini(bytes.begin(), bytes.end());
  // The literals are wrapped in std::string because a braced list in a range-for needs elements of
  // one type, and the two lines with paths are built as strings. Spacing and line ends are part of
  // the comparison.
  for (const std::string& line :
       {std::string("zone   =   2\r\n"), std::string("net    =2490\r\n"),
        std::string("node   =   1\r\n"), std::string("point  =   3"),
        std::string("user   = Tessel Sysop\r\n"), std::string("domain = fidonet\r\n"),
        "netmail  = " + dir.File("netmail") + "\r\n", "QuickBBS = " + dir.File("base") + "\r\n",
        std::string("  1 = Netmail\r\n"), std::string(" 12 = Ham Radio\r\n"),
        std::string("accessmode   = R/W")}) {
    EXPECT_NE(ini.find(line), std::string::npos) << line;
  }
  EXPECT_EQ(ini.find(" 13 = "), std::string::npos);
}

TEST(GeneratorTest, AFullSizedBaseFitsTheTextFile) {
  TempDir dir;
  // 32767 is the highest number a signed 16-bit message number can hold. With at most 65536 text
  // blocks, that leaves about two blocks per message on average.
  auto s = mkbase::WriteSampleBase(RealFileSystem(), dir.path(), Small(16, 32767));
  ASSERT_TRUE(s.ok());
  ExpectConsistent(dir.path());
  // No text had to be cut to fit: every one ends with its last line end.
  for (std::size_t n = 0; n < s->texts.size(); ++n) {
    ASSERT_TRUE(s->texts[n].ends_with('\r') || s->texts[n].ends_with('\n')) << n;
  }
  MsgList list;
  ASSERT_TRUE(LoadMsgList(RealFileSystem(), dir.path(), false, list).ok());
  EXPECT_EQ(list.count(), 32767);
}

TEST(GeneratorTest, OptionsAreChecked) {
  // The first two rows are the limits themselves, 1 and 32767 messages with 1 and 200 folders. The
  // others go one step outside a single limit each, or give an empty or a 36-character user.
  const struct {
    int messages, folders;
    std::string user;
    bool ok;
  } kCases[] = {{1, 1, "A", true},   {32767, 200, "A", true},
                {0, 12, "A", false}, {32768, 12, "A", false},
                {10, 0, "A", false}, {10, 201, "A", false},
                {10, 12, "", false}, {10, 12, std::string(36, 'x'), false}};
  for (const auto& c : kCases) {
    mkbase::Options o;
    o.messages = c.messages;
    o.folders = c.folders;
    o.user = c.user;
    EXPECT_EQ(mkbase::ValidateOptions(o).ok(), c.ok) << c.messages << " " << c.folders;
  }
  EXPECT_NE(mkbase::HelpText().find("--messages"), std::string::npos);
}

TEST(GeneratorTest, InboundNetmailWaitsInTheNetmailDirectory) {
  TempDir with, without;
  mkbase::Options o = Small(7, 600);
  auto plain = mkbase::WriteSampleBase(RealFileSystem(), without.path(), o);
  // Set after the first base is written, so the two runs differ in this option alone.
  o.inbound_netmail = 4;
  auto s = mkbase::WriteSampleBase(RealFileSystem(), with.path(), o);
  ASSERT_TRUE(s.ok() && plain.ok());
  // The base is drawn the same either way.
  EXPECT_EQ(FileBytes(with.File("MSGHDR.BBS")), FileBytes(without.File("MSGHDR.BBS")));
  EXPECT_EQ(s->inbound_files, (std::vector<std::string>{"2.msg", "3.msg", "4.msg", "5.msg"}));
  EXPECT_EQ(s->inbound_new, 2);  // a copy of a base netmail and an ArcMail go with them
  for (const std::string& name : s->inbound_files) {
    const auto bytes = FileBytes(with.File("netmail/" + name));
    // A .msg file starts with a header of 190 bytes, and a zero byte ends the text behind it.
    ASSERT_GT(bytes.size(), 190u) << name;
    EXPECT_EQ(bytes.back(), 0) << name;
    // The addressee follows the sender's 36-byte field. As many bytes as the user name has are
    // compared, not the padding.
    EXPECT_EQ(std::string(bytes.begin() + 36, bytes.begin() + 36 + o.user.size()), o.user);
  }
}

TEST(GeneratorTest, NamesListHoldsFromNamesOfTheBase) {
  TempDir dir;
  mkbase::Options o = Small(7, 300);
  o.tag_names = 3;
  auto s = mkbase::WriteSampleBase(RealFileSystem(), dir.path(), o);
  ASSERT_TRUE(s.ok());
  ASSERT_EQ(s->tag_names.size(), 3u);
  const auto bytes = FileBytes(dir.File("TAGNAMES.TXT"));
  const std::string text(bytes.begin(), bytes.end());
  for (const std::string& name : s->tag_names) {
    // The line ends on both sides make the name fill its line, so part of a longer name does not
    // count.
    EXPECT_NE(text.find("\r\n  " + name + "\r\n"), std::string::npos) << name;
    // A listed name must be the sender of at least one message that is not deleted.
    const bool sent = std::any_of(s->headers.begin(), s->headers.end(), [&](const MsgHdr& h) {
      return h.whofrom == name && !IsDeleted(h);
    });
    EXPECT_TRUE(sent) << name;
  }
  TempDir none;
  o.tag_names = 0;
  ASSERT_TRUE(mkbase::WriteSampleBase(RealFileSystem(), none.path(), o).ok());
  EXPECT_FALSE(RealFileSystem().Exists(none.File("TAGNAMES.TXT")));
}

}  // namespace
}  // namespace tessel
