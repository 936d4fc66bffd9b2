// Replacing with "S": the prompts and their suggestions, the run with and
// without confirmation, what is written (byte for byte), the counts, the log
// line, MSGTOIDX.BBS anew after a To run, and runs that end early.
#include "select/search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser_session.h"
#include "platform/files.h"
#include "select/list_scan.h"

namespace tessel::testing {
namespace {

// A failed read is recorded as a test failure and gives an empty vector, so the caller can go on
// without touching a missing value.
std::vector<std::uint8_t> FileOf(BrowserSession& s, const std::string& name) {
  Result<std::vector<std::uint8_t>> bytes = ReadWholeFile(s.fs(), s.dir() + "/" + name);
  EXPECT_TRUE(bytes.ok());
  return bytes.ok() ? *bytes : std::vector<std::uint8_t>{};
}

// The header records of MSGHDR.BBS as they are on disk.
std::vector<MsgHdr> HeadersOnDisk(BrowserSession& s) {
  const std::vector<std::uint8_t> bytes = FileOf(s, "MSGHDR.BBS");
  std::vector<MsgHdr> out;
  // The condition admits whole records only; a partial record at the end would be left out rather
  // than read past the end.
  for (std::size_t at = 0; at + kMsgHdrSize <= bytes.size(); at += kMsgHdrSize)
    out.push_back(*DecodeMsgHdr(std::span(bytes).subspan(at, kMsgHdrSize)));
  return out;
}

// The header records as the test expects them on disk.
std::vector<std::uint8_t> Encoded(const std::vector<MsgHdr>& headers) {
  std::vector<std::uint8_t> out;
  // Records are joined in order without separators, so the result can be compared directly with
  // the whole file.
  for (const MsgHdr& h : headers) {
    const MsgHdrBytes bytes = EncodeMsgHdr(h);
    out.insert(out.end(), bytes.begin(), bytes.end());
  }
  return out;
}

// The keys of a run: "S" with the field chosen, the search text typed over
// the preset one, "R", the replacement typed over its suggestion.
void ScriptRun(BrowserSession& s, SearchField field, const std::string& search,
               const std::string& replacement) {
  // The field has to be set before the keys are played, because the search starts from the one
  // held in ctx.search.
  s.ctx().search.field = field;
  s.keys().Char('S').Key(key::kCtrlY).Text(search).Key(key::kEnter).Char('R');
  // The script stops after the replacement text. The caller adds the answer to the confirmation
  // question and whatever follows it.
  s.keys().Key(key::kCtrlY).Text(replacement).Key(key::kEnter);
}

TEST(ReplaceTest, ReplacesEveryOccurrenceOnceAndWritesOnlyThoseHeaders) {
  std::vector<MsgHdr> headers = PlainHeaders(30);
  headers[2].whofrom = "Ann Ann";
  headers[6].whofrom = "Hannah ANN";
  headers[8].subject = " hello";  // its From has no "ann": left as it is
  headers[11].whofrom = "Ann";
  headers[11].subject = " hello";
  BrowserSession session(headers);
  session.EnableLog();
  // Taken from disk before the run, so that expected differs from the old file only where the test
  // changes it below.
  std::vector<MsgHdr> expected = HeadersOnDisk(session);
  ScriptRun(session, SearchField::kFrom, "ann", "Anna");
  session.keys().Key(key::kEnter);  // no confirmation
  EXPECT_FALSE(session.Run());
  expected[2].whofrom = "Anna Anna";
  // "Hannah" contains "ann": H + Anna + ah. The replacement itself contains the search text, so
  // the search has to go on behind the inserted text or it would find its own result again.
  expected[6].whofrom = "HAnnaah Anna";
  expected[11].whofrom = "Anna";
  expected[11].subject = "Hello";  // trimmed, capital first letter
  // Comparing the whole file also proves what was left alone: record 8 keeps the leading space in
  // its subject, because tidying the subject comes with the rewrite of a changed header.
  EXPECT_EQ(FileOf(session, "MSGHDR.BBS"), Encoded(expected));
  // Counts headers, not occurrences: the five places where "ann" was found lie in three messages.
  EXPECT_TRUE(session.Shown("3 messages have been changed."));
  EXPECT_TRUE(session.Logged("-", "Changed 3 \"From:\" fields from \"ann\" to \"Anna\""));
  // The list shows the new names.
  EXPECT_EQ(session.Text(7, 4, 9), "Anna Anna");
  // Back to shared reading: other programs may write again.
  EXPECT_FALSE(session.ctx().header_file->writable());
}

TEST(ReplaceTest, LongerAndShorterTextsKeepTheFieldsLength) {
  struct Case {
    std::string replacement;
    std::string expected;
  };
  // "Bob " plus the long replacement makes 40 characters and is cut to the 35 that the field
  // holds. "Bob B." has 6 and leaves the rest of the field to be cleared.
  const Case cases[] = {
      {"Brownington-Smythe-Featherstonehaugh", "Bob Brownington-Smythe-Featherstone"},
      {"B.", "Bob B."},
  };
  for (const Case& c : cases) {
    BrowserSession session(PlainHeaders(25));
    ScriptRun(session, SearchField::kTo, "brown", c.replacement);
    // Three answers: no confirmation, the count message closed, and No to the new index file that
    // is offered after a run on the To field.
    session.keys().Key(key::kEnter).Key(key::kEnter).Char('N');
    EXPECT_FALSE(session.Run());
    const std::vector<std::uint8_t> bytes = FileOf(session, "MSGHDR.BBS");
    // An assertion, because the loop below indexes the bytes for 25 records.
    ASSERT_EQ(bytes.size(), 25 * kMsgHdrSize);
    for (std::size_t i = 0; i < 25; ++i) {
      // The field is a length byte followed by its characters. With "Bob B." the length is 6, the
      // text fills bytes 1 to 6, and bytes 7 to 35 have to be zero.
      const std::size_t at = i * kMsgHdrSize + hdr::kWhoto;
      EXPECT_EQ(bytes[at], c.expected.size()) << c.replacement;
      EXPECT_EQ(std::string(bytes.begin() + at + 1, bytes.begin() + at + 1 + bytes[at]),
                c.expected);
      // Nothing of the old name stays behind the new length.
      for (std::size_t b = at + 1 + bytes[at]; b < at + 1 + hdr::kNameMax; ++b)
        EXPECT_EQ(bytes[b], 0) << c.replacement << " byte " << b - at;
    }
    EXPECT_TRUE(session.Shown("25 messages have been changed."));
  }
}

TEST(ReplaceTest, TheSameTextEscAndNothingCancelTheRun) {
  struct Case {
    const char* what;
    std::vector<KeyCode> keys;  // in the replacement prompt
    bool runs;
  };
  // Whether the run starts depends on an exact comparison of the two texts. The search ignores
  // case, but a replacement that differs from the search text just in its capitals is still a
  // change.
  const Case cases[] = {
      {"the same text", {key::kCtrlY, 'J', 'o', 'h', 'n', ' ', 'S', 'm', 'i', 't', 'h', key::kEnter},
       false},
      {"only capitals changed",
       {key::kCtrlY, 'J', 'O', 'H', 'N', ' ', 'S', 'M', 'I', 'T', 'H', key::kEnter}, true},
      {"Esc", {'X', key::kEsc}, false},
      {"nothing", {key::kCtrlY, key::kEnter}, false},
  };
  for (const Case& c : cases) {
    std::vector<MsgHdr> headers = PlainHeaders(25);
    headers[3].whofrom = "John Smith";
    BrowserSession session(headers);
    session.EnableLog();
    // Preset to something that is neither empty nor typed here, so the check at the end can see
    // that a cancelled run clears it.
    session.ctx().search.replacement = "Someone";
    session.ctx().search.field = SearchField::kFrom;
    session.keys().Char('S').Key(key::kCtrlY).Text("John Smith").Key(key::kEnter).Char('R');
    for (KeyCode k : c.keys)
      session.keys().Key(k);
    session.keys().Key(key::kEnter);  // no confirmation, if asked
    const std::vector<std::uint8_t> before = FileOf(session, "MSGHDR.BBS");
    EXPECT_FALSE(session.Run());
    // The file has to differ exactly when the run was meant to take place; the same flag decides
    // whether a log line is expected.
    EXPECT_EQ(FileOf(session, "MSGHDR.BBS") != before, c.runs) << c.what;
    EXPECT_EQ(session.Logged("-", "Changed one \"From:\" field from \"John Smith\" to \"JOHN SMITH\""),
              c.runs)
        << c.what;
    if (!c.runs) {
      EXPECT_EQ(session.ctx().search.replacement, "") << c.what;
    }
  }
}

TEST(ReplaceTest, PromptShowsTheSearchTextAndTheNamesTableSuggestion) {
  std::vector<MsgHdr> headers = PlainHeaders(25);
  headers[0].whofrom = "anna macdonald";
  BrowserSession session(headers);
  ScreenBuffer prompt;
  session.ctx().search.field = SearchField::kFrom;
  // No Ctrl-Y this time: Enter accepts the preset search text, which is the sender of the first
  // message.
  session.keys().Char('S').Key(key::kEnter).Char('R');
  // Copies the screen while the replacement prompt waits for a key; the Esc that follows takes the
  // prompt away.
  session.keys().OnWait([&] { prompt = session.Live(); });
  session.keys().Key(key::kEsc);
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(prompt.RowText(24, 4, 53), "String to search in the \"From:\" field: anna macdonald");
  EXPECT_EQ(prompt.RowText(25, 29, 28), "Replace with: Anna MacDonald");
}

TEST(ReplaceTest, SubjectSuggestions) {
  struct Case {
    std::string search, suggested;
  };
  // The first row shows several rules at once: the first letter becomes a capital, "windows"
  // becomes "OS/2", the spaces around the hyphen go, and the letter after it is capitalised.
  // Spaces around a slash go too, but the "dos" behind it stays small. An empty text gives an
  // empty suggestion.
  const Case cases[] = {
      {"re: windows 3.1 - help", "Re: OS/2 3.1-Help"},
      {"V2 UPDATE", "V.2 update"},
      {"WinDows / dos", "OS/2/dos"},
      {"new - \x84rger", "New-\x8Erger"},  // a-umlaut after "-" becomes its capital
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SuggestedSubject(c.search), c.suggested) << c.search;
}

TEST(ReplaceTest, SubjectRunWithConfirmationAndItsPreview) {
  std::vector<MsgHdr> headers = PlainHeaders(25);
  BrowserSession session(headers);
  session.EnableLog();
  ScreenBuffer preview, prompt_row;
  session.ctx().search.field = SearchField::kSubject;
  // The text is found as part of a subject, so "subject 1" matches message 1 and then 10, 11 and
  // so on. Messages 2 to 9 are passed over without a question.
  session.keys().Char('S').Key(key::kCtrlY).Text("subject 1").Key(key::kEnter).Char('R');
  session.keys().OnWait([&] { prompt_row = session.Live(); });
  session.keys().Key(key::kCtrlY).Text("Topic 1").Key(key::kEnter);
  session.keys().Char('Y');  // confirm each
  // Taken at the first question, before the Y that answers it, so the preview shows message 1 with
  // its old and new subject.
  session.keys().OnWait([&] { preview = session.Live(); });
  session.keys().Char('Y');  // 1: changed
  session.keys().Char('N');  // 10: left
  session.keys().Key(key::kEsc);  // 11: the run ends
  EXPECT_FALSE(session.Run());
  // The prompt: the search text in quotes, the suggestion in the field.
  EXPECT_EQ(prompt_row.RowText(22, 5, 19), "Search for Subject:");
  EXPECT_EQ(prompt_row.RowText(23, 5, 11), "\"subject 1\"");
  EXPECT_EQ(prompt_row.RowText(24, 5, 21), "Replace with Subject:");
  EXPECT_EQ(prompt_row.RowText(25, 5, 9), "Subject 1");
  // The preview of message 1: 28 wide (the shortest), centred.
  EXPECT_EQ(preview.RowText(16, 27, 28), "\xDA" + std::string(13, '\xC4') + "[message #1]\xC4\xBF");
  // The frame starts at column 27 and its title at column 41, so column 42 is the "m" of
  // "message": the check is on the colour of the title.
  EXPECT_EQ(preview.At(42, 16).attr, 0x34);
  EXPECT_EQ(preview.RowText(17, 29, 24), "Current message subject:");
  EXPECT_EQ(preview.RowText(18, 29, 9), "Subject 1");
  EXPECT_EQ(preview.RowText(19, 27, 28), "\xC3" + std::string(26, '\xC4') + "\xB4");
  EXPECT_EQ(preview.RowText(20, 29, 20), "New message subject:");
  EXPECT_EQ(preview.RowText(21, 29, 7), "Topic 1");
  EXPECT_NE(preview.RowText(25).find("Change it [Y,n]?"), std::string::npos);
  // The bar follows the run, so the list behind the preview highlights the message being asked
  // about.
  EXPECT_EQ(RowNumberOf(preview, BarRowOf(preview)), 1);
  // Only the first was changed; the run ended early, so no count message,
  // but what it changed is logged.
  const std::vector<MsgHdr> disk = HeadersOnDisk(session);
  // One message for each answer: 1 was accepted, 10 refused, and 11 was on screen when Esc ended
  // the run. A refusal skips one message, and Esc keeps what is already written.
  EXPECT_EQ(disk[0].subject, "Topic 1");
  EXPECT_EQ(disk[9].subject, "Subject 10");
  EXPECT_EQ(disk[10].subject, "Subject 11");
  EXPECT_FALSE(session.Shown("has been changed"));
  EXPECT_TRUE(session.Logged("-", "Changed one \"Subject:\" field from \"subject 1\" to \"Topic 1\""));
}

TEST(ReplaceTest, ToRunWritesMsgToIdxAnew) {
  std::vector<MsgHdr> headers = PlainHeaders(25);
  // Clears the attributes that the plain headers may carry, so that just the flags set below
  // decide which name goes into the index.
  for (MsgHdr& h : headers)
    h.msgattr = 0;
  headers[1].msgattr = kMsgDeleted;
  // Both flags at once, to settle which one wins: the index is expected to say "* Received *"
  // here, and "* Deleted *" for the message that has the deleted flag alone.
  headers[2].msgattr = kMsgDeleted | kMsgReceived;
  headers[3].msgattr = kMsgReceived;
  headers[4].whoto = "Carol Clark";
  BrowserSession session(headers);
  ScriptRun(session, SearchField::kTo, "bob brown", "Robert Brown");
  const std::string path = session.dir() + "/MSGTOIDX.BBS";
  session.keys().Key(key::kEnter);  // no confirmation
  session.keys().Key(key::kEnter);  // the count message
  // The offer defaults to No, so an explicit Y is needed for the file to be written.
  session.keys().Char('Y');
  EXPECT_FALSE(session.Run());
  EXPECT_TRUE(session.Shown("Create a new file " + path + " [y,N]?"));
  EXPECT_TRUE(session.Shown("Please wait while writing new file " + path));
  std::vector<std::uint8_t> expected;
  // The new index has a record for each header, not just for the changed ones: message 5 keeps
  // Carol's name. Flags take precedence over the name, whether it was replaced or not.
  for (std::size_t i = 0; i < headers.size(); ++i) {
    std::string name = "Robert Brown";
    if (i == 1)
      name = "* Deleted *";
    if (i == 2 || i == 3)
      name = "* Received *";
    if (i == 4)
      name = "Carol Clark";
    // A record is a length byte and 35 characters, filled up with zeros. "Robert Brown" gives the
    // length 12 and leaves 23 zero bytes.
    std::array<std::uint8_t, 36> record{};
    record[0] = static_cast<std::uint8_t>(name.size());
    std::copy(name.begin(), name.end(), record.begin() + 1);
    expected.insert(expected.end(), record.begin(), record.end());
  }
  EXPECT_EQ(FileOf(session, "MSGTOIDX.BBS"), expected);
}

TEST(ReplaceTest, NoToTheIndexOfferKeepsTheOldFile) {
  BrowserSession session(PlainHeaders(25));
  const std::vector<std::uint8_t> index = FileOf(session, "MSGIDX.BBS");
  const std::vector<std::uint8_t> to_index = FileOf(session, "MSGTOIDX.BBS");
  ScriptRun(session, SearchField::kTo, "bob", "Rob");
  // The third Enter takes the default of the index offer, which is No. The names in the headers
  // are changed by then, but both index files must keep their bytes.
  session.keys().Key(key::kEnter).Key(key::kEnter).Key(key::kEnter);
  EXPECT_FALSE(session.Run());
  EXPECT_TRUE(session.Shown("Create a new file"));
  EXPECT_EQ(FileOf(session, "MSGTOIDX.BBS"), to_index);
  EXPECT_EQ(FileOf(session, "MSGIDX.BBS"), index);
}

TEST(ReplaceTest, AKeyEndsTheRunAndWhatChangedIsLogged) {
  BrowserSession session(PlainHeaders(100));
  session.EnableLog();
  ScriptRun(session, SearchField::kFrom, "alice", "Alicia");
  // The key is not pending at the start but turns up during the run, which looks at the keyboard
  // once per kScanKeyInterval messages and not at each one.
  session.keys().Key(key::kEnter).TypeaheadAfterPolls('X', 1);
  EXPECT_FALSE(session.Run());
  const std::vector<MsgHdr> disk = HeadersOnDisk(session);
  // The interval is 32, so records 0 to 31 carry the new name and 32 to 99 the old one. The
  // messages written before the key are not rolled back.
  for (int i = 0; i < 100; ++i)
    EXPECT_EQ(disk[static_cast<std::size_t>(i)].whofrom,
              i < kScanKeyInterval ? "Alicia Anders" : "Alice Anders")
        << i;
  // A run that is cut short shows no count on the screen; the log line is the record of what it
  // changed.
  EXPECT_FALSE(session.Shown("messages have been changed"));
  EXPECT_TRUE(session.Logged("-", "Changed 32 \"From:\" fields from \"alice\" to \"Alicia\""));
}

TEST(ReplaceTest, AFailedWriteEndsTheRunWithItsMessage) {
  BrowserSession session(PlainHeaders(25));
  session.EnableLog();
  const std::string header_path = session.dir() + "/MSGHDR.BBS";
  ScriptRun(session, SearchField::kFrom, "alice", "Alicia");
  session.keys().Key(key::kEnter);
  // The count of 1 lets one write succeed and fails the next, so the first header is changed on
  // disk and the second is not.
  session.fs().Fail(FileOp::kWrite, header_path, 1);
  session.keys().Key(key::kDown);
  EXPECT_FALSE(session.Run());
  EXPECT_FALSE(session.ended_by_fatal());
  EXPECT_TRUE(session.Shown("Unable to write to file " + header_path));
  const std::vector<MsgHdr> disk = HeadersOnDisk(session);
  EXPECT_EQ(disk[0].whofrom, "Alicia Anders");
  EXPECT_EQ(disk[1].whofrom, "Alice Anders");
  // The log counts the headers that were written, so the change made before the failure is still
  // on record.
  EXPECT_TRUE(session.Logged("-", "Changed one \"From:\" field from \"alice\" to \"Alicia\""));
  // The header file has to return to read-only access after a failed run too, or it would stay
  // open for writing for the rest of the session.
  EXPECT_FALSE(session.ctx().header_file->writable());
}

}  // namespace
}  // namespace tessel::testing
