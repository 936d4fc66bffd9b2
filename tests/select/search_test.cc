// Searching with "S": the dialog, the walk, the question at each find, the
// wrap to the top, text blocks, case rules and a key pressed mid-search.
#include "select/search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser_session.h"
#include "platform/files.h"
#include "select/list_scan.h"
#include "select/text_match.h"

namespace tessel::testing {
namespace {

constexpr std::string_view kFindPrompt =
    "Press Y or \x11\xC4\xD9 to continue, [space] to tag and continue, N or [esc] to stop.";

long Highlighted(const ScreenBuffer& image) {
  const int bar = BarRowOf(image);
  return bar == 0 ? 0 : RowNumberOf(image, bar);
}

// Forty plain messages with a few names and subjects to find.
std::vector<MsgHdr> SearchHeaders() {
  std::vector<MsgHdr> headers = PlainHeaders(40);
  headers[4].whofrom = "John SMITH";
  headers[9].whoto = "Smithers";
  headers[14].subject = "Modem troubles";
  headers[19].whofrom = "Smithers";
  headers[24].whofrom = "J\x9ARGEN Kraus";  // capital U with diaeresis
  return headers;
}

// Opens the dialog with the From, To, Subject or Text field chosen by the
// menu's way (the preset of the pull-down items).
void PresetField(BrowserSession& s, SearchField field) {
  s.ctx().search.field = field;
}

TEST(SearchDialogTest, DrawnWithTheHighlightedHeaderAndTheCurrentFieldOnly) {
  BrowserSession session(SearchHeaders());
  ScreenBuffer dialog;
  // Message 5 (John SMITH) highlighted; Subject is the field at start.
  session.keys().Key(key::kDown).Key(key::kDown).Key(key::kDown).Key(key::kDown).Char('S');
  session.keys().Then([&] { dialog = session.Live(); });
  session.keys().Key(key::kEsc);
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(dialog.RowText(14, 3, 76), "\xDA" + std::string(74, '\xC4') + "\xBF");
  EXPECT_EQ(dialog.RowText(15, 5, 24), "Enter item to search for");
  EXPECT_EQ(dialog.RowText(15, 38, 39), "[only one search item may be specified]");
  EXPECT_EQ(dialog.RowText(16, 5, 72), std::string(72, '\xC4'));
  EXPECT_EQ(dialog.RowText(17, 5, 11), "Alt-F: From");
  EXPECT_EQ(dialog.RowText(17, 42, 9), "Alt-O: To");
  EXPECT_EQ(dialog.RowText(19, 5, 14), "Alt-S: Subject");
  EXPECT_EQ(dialog.RowText(21, 5, 19), "Alt-T: Message text");
  // The Alt letters stand out; the active field's label too.
  EXPECT_EQ(dialog.At(9, 17).attr, 0x34);
  EXPECT_EQ(dialog.At(5, 17).attr, 0x31);
  EXPECT_EQ(dialog.At(12, 19).attr, 0x1F);
  EXPECT_EQ(dialog.At(12, 17).attr, 0x31);
  // Only the subject shows its text; the names wait unseen.
  EXPECT_EQ(dialog.RowText(20, 5, 9), "Subject 5");
  EXPECT_EQ(dialog.RowText(18, 5, 35), std::string(35, ' '));
  EXPECT_EQ(session.ctx().search.from, "John SMITH");
  EXPECT_NE(dialog.RowText(25).find("Full or part of the subject to search for"),
            std::string::npos);
  // Esc ends the command with the list as it was.
  EXPECT_EQ(session.BarRow(), 6);
}

TEST(SearchDialogTest, LeavingAFieldWithTextMakesItTheOnlyOne) {
  BrowserSession session(SearchHeaders());
  SearchState& search = session.ctx().search;
  ScreenBuffer after;
  // Subject (from the header) left with Tab: it is the one; then Alt-F
  // jumps to From, typed and left with Alt-T.
  session.keys().Char('S').Key(key::kTab).Key(key::kAltF).Text("smith").Key(key::kAltT);
  session.keys().Then([&] { after = session.Live(); });
  session.keys().Key(key::kEsc);
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(search.field, SearchField::kFrom);
  EXPECT_EQ(search.from, "smith");
  EXPECT_EQ(search.to, "");
  EXPECT_EQ(search.subject, "");
  EXPECT_EQ(after.RowText(18, 5, 6), "smith ");
  EXPECT_EQ(after.RowText(20, 5, 10), std::string(10, ' '));
  EXPECT_NE(after.RowText(25).find("String to locate in the message text"), std::string::npos);
}

TEST(SearchDialogTest, SysopInANameFieldProposesTheOperatorsName) {
  std::vector<MsgHdr> headers = SearchHeaders();
  headers[0].whofrom = "Sysop";
  BrowserSession session(headers);
  PresetField(session, SearchField::kFrom);
  session.keys().Char('S').Key(key::kEnter).Char('R');
  std::string prompt;
  session.keys().OnWait([&] { prompt = session.Live().RowText(25); });
  session.keys().Key(key::kEsc);
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(prompt.substr(42, 12), "Tessel Sysop");
}

struct FieldHit {
  const char* what;
  SearchField field;
  std::string text;
  long found;
};

TEST(SearchTest, AHitInEachFieldIsShownWithTheQuestion) {
  const FieldHit cases[] = {
      {"From", SearchField::kFrom, "smith", 5},
      {"To", SearchField::kTo, "SMITHERS", 10},
      {"Subject", SearchField::kSubject, "modem", 15},
      {"Text", SearchField::kText, "message 33", 33},
      {"accented capital from a small letter", SearchField::kFrom, "j\x81rgen", 25},
  };
  for (const FieldHit& c : cases) {
    BrowserSession session(SearchHeaders());
    PresetField(session, c.field);
    ScreenBuffer at_find;
    session.keys().Char('S').Key(key::kCtrlY).Text(c.text).Key(key::kEnter);
    if (c.field != SearchField::kText)
      session.keys().Char('S');
    session.keys().OnWait([&] { at_find = session.Live(); });
    session.keys().Char('N');
    EXPECT_FALSE(session.Run());
    EXPECT_EQ(Highlighted(at_find), c.found) << c.what;
    EXPECT_EQ(at_find.RowText(25, 3, static_cast<int>(kFindPrompt.size())), kFindPrompt)
        << c.what;
  }
}

TEST(SearchTest, FindsEveryMatchInTurnAndSpaceTags) {
  BrowserSession session(SearchHeaders());
  PresetField(session, SearchField::kFrom);
  std::vector<long> finds;
  session.keys().Char('S').Key(key::kCtrlY).Text("smith").Key(key::kEnter).Char('S');
  session.keys().OnWait([&] { finds.push_back(Highlighted(session.Live())); });
  session.keys().Key(key::kSpace);
  session.keys().OnWait([&] { finds.push_back(Highlighted(session.Live())); });
  session.keys().Char('Y');
  // The end of the list: no to the wrap.
  session.keys().OnWait([&] { finds.push_back(Highlighted(session.Live())); });
  session.keys().Char('N');
  EXPECT_FALSE(session.Run());
  // 'John SMITH' and 'Smithers' in From; the To field's Smithers is not looked at.
  EXPECT_EQ(finds, (std::vector<long>{5, 20, 40}));
  EXPECT_TRUE(session.Shown("Continue searching from top [Y,n]?"));
  EXPECT_EQ(session.Tagged(), (std::vector<int>{5}));
  // Back on the page of the last find (20 was on the first page), the
  // message of the start highlighted again.
  EXPECT_EQ(session.RowNumber(2), 1);
  EXPECT_EQ(session.RowNumber(session.BarRow()), 1);
}

TEST(SearchTest, EndsOnThePageOfTheLastFind) {
  BrowserSession session(SearchHeaders());
  PresetField(session, SearchField::kSubject);
  session.keys().Char('S').Key(key::kCtrlY).Text("subject 25").Key(key::kEnter).Char('S');
  session.keys().Char('N');
  EXPECT_FALSE(session.Run());
  // Shown as the locate command shows it: ten lines above it.
  EXPECT_EQ(session.RowNumber(2), 15);
  EXPECT_EQ(session.RowNumber(session.BarRow()), 25);
}

TEST(SearchTest, NothingFoundAsksToWrapOnceAndEndsWhereItBegan) {
  BrowserSession session(SearchHeaders());
  PresetField(session, SearchField::kSubject);
  int wraps = 0;
  session.keys().Key(key::kDown).Key(key::kDown);
  session.keys().Char('S').Key(key::kCtrlY).Text("nowhere").Key(key::kEnter).Char('S');
  session.keys().OnWait([&] { wraps += session.Live().RowText(25).find("Continue searching") !=
                                     std::string::npos; });
  session.keys().Char('Y');
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(wraps, 1);
  EXPECT_EQ(session.RowNumber(2), 1);
  EXPECT_EQ(session.BarRow(), 4);
}

TEST(SearchTest, TheHighlightedMessageIsSearchedFirstAndTheLastStartsAtTheTop) {
  {
    BrowserSession session(SearchHeaders());
    PresetField(session, SearchField::kFrom);
    ScreenBuffer at_find;
    for (int i = 0; i < 4; ++i)
      session.keys().Key(key::kDown);
    session.keys().Char('S').Key(key::kEnter).Char('S');  // From of message 5 itself
    session.keys().OnWait([&] { at_find = session.Live(); });
    session.keys().Char('N');
    EXPECT_FALSE(session.Run());
    EXPECT_EQ(Highlighted(at_find), 5);
  }
  {
    BrowserSession session(SearchHeaders());
    PresetField(session, SearchField::kFrom);
    ScreenBuffer at_find;
    session.keys().Key(key::kCtrlEnd);
    session.keys().Char('S').Key(key::kCtrlY).Text("smith").Key(key::kEnter).Char('S');
    session.keys().OnWait([&] { at_find = session.Live(); });
    session.keys().Char('N');
    EXPECT_FALSE(session.Run());
    EXPECT_EQ(Highlighted(at_find), 5);
  }
}

TEST(SearchTest, ReadOnlyAndTextSearchesAskNoModeQuestion) {
  for (const bool text : {false, true}) {
    SessionOptions options;
    options.read_write = text;
    BrowserSession session(SearchHeaders(), options);
    PresetField(session, text ? SearchField::kText : SearchField::kFrom);
    if (!text)
      session.keys().Key(key::kEsc);  // the read-only warning
    session.keys().Char('S').Key(key::kCtrlY).Text(text ? "message 7" : "smith");
    session.keys().Key(key::kEnter).Char('N');
    EXPECT_FALSE(session.Run());
    EXPECT_FALSE(session.Shown("earch only or search and")) << text;
    EXPECT_TRUE(session.Shown(std::string(kFindPrompt))) << text;
  }
}

TEST(SearchTest, AKeyStopsTheSearchWhereItIs) {
  std::vector<MsgHdr> headers = PlainHeaders(100);
  headers[90].subject = "Needle";
  BrowserSession session(headers);
  PresetField(session, SearchField::kSubject);
  session.keys().Char('S').Key(key::kCtrlY).Text("needle").Key(key::kEnter).Char('S');
  session.keys().TypeaheadAfterPolls('X', 1);
  ScreenBuffer after;
  session.keys().Then([&] { after = session.Live(); });
  session.keys().Key(key::kDown);
  EXPECT_FALSE(session.Run());
  EXPECT_FALSE(session.Shown(std::string(kFindPrompt)));
  EXPECT_FALSE(session.Shown("Continue searching"));
  // The search stood at the first message after the first stretch.
  EXPECT_EQ(Highlighted(after), 1);
}

// A session whose messages carry the given texts, each a list of blocks:
// MSGHDR.BBS and MSGTXT.BBS are written anew for them.
std::unique_ptr<BrowserSession> WithTexts(const std::vector<std::vector<std::string>>& texts) {
  std::vector<MsgHdr> headers = PlainHeaders(static_cast<int>(texts.size()));
  auto session = std::make_unique<BrowserSession>(headers);
  std::vector<std::uint8_t> hdr, txt;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    headers[i].startblock =
        texts[i].empty() ? 0 : static_cast<std::uint16_t>(txt.size() / kMsgTxtBlockSize);
    headers[i].numblocks = static_cast<std::uint16_t>(texts[i].size());
    for (const std::string& block : texts[i]) {
      const MsgTxtBlockBytes bytes = EncodeMsgTxtBlock(MakeTextBlock(block));
      txt.insert(txt.end(), bytes.begin(), bytes.end());
    }
    const MsgHdrBytes bytes = EncodeMsgHdr(headers[i]);
    hdr.insert(hdr.end(), bytes.begin(), bytes.end());
  }
  EXPECT_TRUE(WriteWholeFile(session->fs(), session->dir() + "/MSGHDR.BBS", hdr).ok());
  EXPECT_TRUE(WriteWholeFile(session->fs(), session->dir() + "/MSGTXT.BBS", txt).ok());
  return session;
}

TEST(TextSearchTest, BlocksAreSearchedOneByOne) {
  const std::string full(255, 'x');
  std::vector<std::vector<std::string>> texts(30, {"plain words\r"});
  texts[0] = {"bravo at the start\r"};
  texts[3] = {full, "in the second block BRAVO here\r"};     // found in its second block
  texts[6] = {full.substr(0, 250) + "ALPHA BR", "AVO split\r"};  // split over two: never
  texts[8] = {};  // no blocks (its start names the block of message 1): never
  texts[12] = {"b\x82""bravo\r"};                                 // é stays é, bravo found
  auto session = WithTexts(texts);
  PresetField(*session, SearchField::kText);
  std::vector<long> finds;
  session->keys().Char('S').Text("bravo").Key(key::kEnter);
  for (int i = 0; i < 3; ++i) {
    session->keys().OnWait([&] { finds.push_back(Highlighted(session->Live())); });
    session->keys().Char('Y');
  }
  session->keys().Char('N');
  EXPECT_FALSE(session->Run());
  EXPECT_EQ(finds, (std::vector<long>{1, 4, 13}));
  EXPECT_TRUE(session->Shown("Continue searching from top"));
}

TEST(TextSearchTest, AMissingTextFileEndsTheSearchSilently) {
  BrowserSession session(SearchHeaders());
  PresetField(session, SearchField::kText);
  session.fs().FailName(FileOp::kOpen, "MSGTXT.BBS");
  session.keys().Char('S').Text("message").Key(key::kEnter).Key(key::kDown);
  EXPECT_FALSE(session.Run());
  EXPECT_FALSE(session.Shown("Searching..."));
  EXPECT_EQ(session.BarRow(), 3);
}

TEST(TextMatchTest, CaseRulesWithAccentedLetters) {
  struct Case {
    std::string wanted, text;
    bool found;
  };
  const Case cases[] = {
      {"smith", "John SMITH", true},
      {"SMITH", "Smithers", true},
      {"j\x81rgen", "J\x9ARGEN", true},  // ü finds Ü
      {"J\x9ARGEN", "j\x81rgen", true},
      {"\x82t\x82", "\x90T\x90", true},   // é finds É
      {"jurgen", "J\x9ARGEN", false},     // no folding to plain letters
      {"abc", "ab", false},
      {"", "anything", false},
      {"needle", "haystack with a needle", true},
      {"needle", "haystack with a needl", false},
      {"aab", "aaab", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TextMatch(c.wanted).In(c.text), c.found) << c.wanted << " in " << c.text;
}

}  // namespace
}  // namespace tessel::testing
