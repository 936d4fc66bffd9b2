// The text viewer on a small base: header block, text drawing, page
// pauses, moving between messages and the failure paths.
#include "view/viewer.h"

#include <ostream>

#include <gtest/gtest.h>

#include "msgbase/records.h"
#include "tests/view/case_name.h"
#include "view/text_painter.h"
#include "viewer_fixture.h"

namespace tessel::testing_view {
namespace {

// Tests put settings and search terms on ctx_, write a small base, script the keys and then call
// View, which runs the viewer until Esc or the end of the script. A callback given to Then runs
// when the viewer comes to wait for its next key, so the screen copied there is a finished page;
// checks after View see what was left behind. Notices that have gone again by then are looked up
// in the recording display. The colours are text attributes with the background in the high four
// bits and the foreground in the low four, so 0x1E is yellow on blue.
constexpr std::uint8_t kStatus = 0x70;
constexpr std::uint8_t kStatusHigh = 0x74;
constexpr std::uint8_t kList = 0x1E;
constexpr std::uint8_t kViewer = 0x1F;
constexpr std::uint8_t kDim = 0x17;

// Bytes 0x1B and 0x1A are the left and right arrows of code page 437. The tests check colours by
// column, counted from 1: the arrows are at 2 and 9, "+" at 16, "-" at 24, "Alt-H" at 35-39 and
// "any key" at 51-57. Changing a word here moves the columns behind it.
const std::string kHelpText =
    " \x1B last \x1A next + reply - original Alt-H hex dump [any key] more text [esc] done";

// RowText returns blanks too, so an expected row must be filled to the width that is read. The
// resize also cuts: a string longer than width loses its end without notice.
std::string Padded(std::string s, std::size_t width = kScreenCols) {
  s.resize(width, ' ');
  return s;
}

// Leaves the third member of TestMessage at its default. Tests that choose startblock and
// numblocks themselves build the TestMessage directly and pass true there.
TestMessage Message(MsgHdr header, std::string_view text) {
  return TestMessage{std::move(header), Blocks(text)};
}

// Both ends are included, so Lines(1, 30) gives 30 lines. Each one ends in a carriage return and
// fills one screen row, which lets the page tests count rows by line number.
std::string Lines(int first, int last) {
  std::string text;
  for (int i = first; i <= last; ++i)
    text += "Line" + std::to_string(i) + "\r";
  return text;
}

// Number 7 has a reply link each way, so both halves of the link display and both link keys are
// present. The callback copies the screen before Esc, while the header block and the help line
// still stand.
TEST_F(ViewerTest, DrawsHeaderBlockAndFrame) {
  MsgHdr h = PlainHeader(7);
  h.prevreply = 3;
  h.nextreply = 12;
  WriteBase({Message(h, "Hello\r")});
  ScreenBuffer seen;
  input_.Then([&] { seen = ctx_->screen.live(); }).Key(key::kEsc);
  View(false);

  // RowText takes the row first, while At takes the column first. The address fills columns 1-69
  // here and the folder name starts at 70, so its last letter is in column 79 and column 80 stays
  // a plain status blank.
  EXPECT_EQ(seen.RowText(1), Padded(" 2:2490/1", 69) + "Local chat ");
  EXPECT_EQ(seen.At(2, 1).attr, kStatus);
  EXPECT_EQ(seen.At(70, 1).attr, kStatusHigh);
  EXPECT_EQ(seen.At(79, 1).attr, kStatusHigh);
  EXPECT_EQ(seen.At(80, 1).attr, kStatus);
  EXPECT_EQ(seen.RowText(2), Padded(" [7]      Mon, 03-09-92, 09:05"));
  // The brackets around the number are dim and the 7 at column 3 is bright; labels and values
  // differ in the same way in the rows below.
  EXPECT_EQ(seen.At(2, 2).attr, kDim);
  EXPECT_EQ(seen.At(3, 2).attr, kList);
  EXPECT_EQ(seen.At(4, 2).attr, kDim);
  EXPECT_EQ(seen.At(11, 2).attr, kList);
  EXPECT_EQ(seen.RowText(3), Padded(" From:    Joe Sender"));
  EXPECT_EQ(seen.RowText(4), Padded(" To:      Ann Reader"));
  EXPECT_EQ(seen.RowText(5), Padded(" Subject: Hello there"));
  // The links end at column 79: " 3" takes columns 74-75, the two triangles 76-77 and "12" 78-79.
  // The literal is split before "12" because a hex escape takes in all the hex digits that follow
  // it.
  EXPECT_EQ(seen.RowText(6), Padded(Padded(" Status:  Local  Sent", 73) + " 3\x11\x10"
                                                                          "12"));
  EXPECT_EQ(seen.At(2, 3).attr, kDim);
  EXPECT_EQ(seen.At(11, 3).attr, kList);
  EXPECT_EQ(seen.At(79, 6).attr, kList);
  EXPECT_EQ(seen.RowText(7), std::string(80, '\xC4'));
  EXPECT_EQ(seen.At(1, 7).attr, kDim);
  // The carriage return is drawn as 0x14, the paragraph sign of code page 437, dim at column 7
  // behind the five letters in columns 2-6. Column 1 is a margin.
  EXPECT_EQ(seen.RowText(8), Padded(" Hello\x14"));
  EXPECT_EQ(seen.At(1, 8).attr, kDim);
  EXPECT_EQ(seen.At(2, 8).attr, kViewer);
  EXPECT_EQ(seen.At(7, 8).attr, kDim);
  EXPECT_EQ(seen.At(80, 8).attr, kViewer);
  EXPECT_EQ(seen.RowText(25), Padded(kHelpText));
  // End of the text: "any key" is dimmed; both links exist, so "+" and "-"
  // are not.
  for (int col : {2, 9, 16, 24, 35, 37, 39})
    EXPECT_EQ(seen.At(col, 25).attr, kStatusHigh) << col;
  for (int col = 51; col <= 57; ++col)
    EXPECT_EQ(seen.At(col, 25).attr, kStatus) << col;
  // The blank behind the arrow keeps the plain colour, so the highlight covers the key itself and
  // not the words beside it.
  EXPECT_EQ(seen.At(3, 25).attr, kStatus);
}

// The header has no point numbers. They come from the FMPT and TOPT control lines of the text,
// which turn 2:2490/1 into 2:2490/1.3 and 1:234/56 into 1:234/56.17.
TEST_F(ViewerTest, NetmailWithFileAttachShowsFilesAndAddresses) {
  MsgHdr h = PlainHeader(5);
  h.board = 1;
  h.msgattr = kMsgNetmail | kMsgLocal;
  h.netattr = kNetFileAttach | kNetKillSent;
  h.subject = "C:\\FILES\\REPORT.ZIP";
  h.origzone = 2;
  h.orignet = 2490;
  h.orignode = 1;
  h.destzone = 1;
  h.destnet = 234;
  h.destnode = 56;
  // The literal is broken after \x01 because the F of FMPT is a hex digit and would become part of
  // the escape. The T of TOPT is not one, so that escape needs no break.
  WriteBase({Message(h,
                     "\x01"
                     "FMPT 3\r\x01TOPT 17\rBody\r")});
  ScreenBuffer seen;
  input_.Then([&] { seen = ctx_->screen.live(); }).Key(key::kEsc);
  View(false);

  EXPECT_EQ(seen.RowText(1, 41), Padded("", 32) + "Netmail ");
  // A file attach changes the label to "File(s):" and shows the path in mixed case. The last check
  // of this test makes sure that this happens on a copy.
  EXPECT_EQ(seen.RowText(5), Padded(" File(s): C:\\Files\\Report.Zip"));
  EXPECT_EQ(seen.At(2, 5).attr, kDim);
  // Both texts start at 80 minus the longer length (11): column 69.
  EXPECT_EQ(seen.RowText(3, 60), Padded("", 9) + "2:2490/1.3  ");
  EXPECT_EQ(seen.RowText(4, 60), Padded("", 9) + "1:234/56.17 ");
  EXPECT_EQ(seen.At(69, 3).attr, kList);
  EXPECT_EQ(seen.At(79, 4).attr, kList);
  EXPECT_EQ(seen.RowText(6, 11, 40), Padded(ShortFlagText(h), 40));
  // The header on disk keeps its subject.
  EXPECT_EQ(ctx_->current_header.subject, "C:\\FILES\\REPORT.ZIP");
}

// One header with the wisdom setting on or off. The setting governs two marks: "[?]" before a date
// that is too early, and a corrected spelling in brackets beside the sender.
struct WisdomCase {
  bool wisdom;
  std::string whofrom;
  std::string postdate;
  std::string row2;    // from column 11
  std::string beside;  // from column 48 of row 3
};

// GoogleTest finds this by the type's namespace when it reports a failing case; without it the
// case would be printed as raw bytes. The other PrintTo functions here serve the same end.
void PrintTo(const WisdomCase& c, std::ostream* os) {
  *os << (c.wisdom ? "wisdom" : "no wisdom") << " '" << c.whofrom << "' " << c.postdate;
}

class ViewerWisdomTest : public ViewerTest, public testing::WithParamInterface<WisdomCase> {};

TEST_P(ViewerWisdomTest, MarksAndNormalisedNames) {
  const WisdomCase& c = GetParam();
  ctx_->settings.wisdom = c.wisdom;
  MsgHdr h = PlainHeader(7);
  h.whofrom = c.whofrom;
  h.postdate = c.postdate;
  WriteBase({Message(h, "x")});
  ScreenBuffer seen;
  input_.Then([&] { seen = ctx_->screen.live(); }).Key(key::kEsc);
  View(false);
  EXPECT_EQ(seen.RowText(2, 11), Padded(c.row2, 70));
  // The stored name stays as it was written in columns 11-47, whatever the setting; the corrected
  // form is an addition from column 48 on.
  EXPECT_EQ(seen.RowText(3, 11, 37), Padded(c.whofrom, 37));
  EXPECT_EQ(seen.RowText(3, 48), Padded(c.beside, 33));
  if (!c.beside.empty()) {
    EXPECT_EQ(seen.At(48, 3).attr, kDim);
  }
  // The mark is four cells with its blank, so the weekday of a marked date starts at column 15
  // instead of 11.
  if (c.row2.starts_with("[?]")) {
    EXPECT_EQ(seen.At(11, 2).attr, kDim);
    EXPECT_EQ(seen.At(15, 2).attr, kList);
  }
}

// The weekday also proves the century. 12-19-26 is a Saturday in 2026 but was a Sunday in 1926, so
// "Sat" shows that year 26 was taken as 2026, which is also why it gets no "[?]".
INSTANTIATE_TEST_SUITE_P(
    Cases, ViewerWisdomTest,
    testing::Values(
        WisdomCase{true, "john smith", "03-09-92", "Mon, 03-09-92, 09:05", "(John Smith)"},
        WisdomCase{false, "john smith", "03-09-92", "Mon, 03-09-92, 09:05", ""},
        WisdomCase{true, "JOHN SMITH", "03-09-92", "Mon, 03-09-92, 09:05", "(John Smith)"},
        // Regular names get nothing; the exception table still speaks.
        WisdomCase{true, "John Smith", "03-09-92", "Mon, 03-09-92, 09:05", ""},
        WisdomCase{true, "Anna Macdonald", "03-09-92", "Mon, 03-09-92, 09:05", "(Anna MacDonald)"},
        // A date before 1991 and one in the window's 2000s.
        WisdomCase{true, "Joe", "01-01-85", "[?] Tue, 01-01-85, 09:05", ""},
        WisdomCase{false, "Joe", "01-01-85", "Tue, 01-01-85, 09:05", ""},
        WisdomCase{true, "Joe", "12-19-26", "Sat, 12-19-26, 09:05", ""}),
    [](const testing::TestParamInfo<WisdomCase>& case_info) {
      // GoogleTest does not accept blanks or dashes in a case name, and these descriptions hold
      // both, so they pass through CaseName together with the index.
      return testing_names::CaseName(case_info.index,
                                     (case_info.param.wisdom ? "wisdom " : "no wisdom ") +
                                         case_info.param.whofrom + " " + case_info.param.postdate);
    });

// Date order 1 puts the day first, and 03-09-92 becomes 9.03.92. The day has one digit here, yet
// one blank follows the comma, not two.
TEST_F(ViewerTest, DayMonthYearLosesTheDoubleBlank) {
  system_.country = CountryInfo{1, '.', ':', 49};
  // The context exists before the test body runs, so the country is set on it as well as on the
  // system.
  ctx_->country = system_.country;
  WriteBase({Message(PlainHeader(7), "x")});
  input_.Key(key::kEsc);
  View(false);
  EXPECT_EQ(Text(2, 11, 22), Padded("Mon, 9.03.92, 09:05", 22));
}

// The value area is 70 cells, columns 11-80. The mark with its blanks takes 7 of them, which
// leaves 63 letters; the opening bracket is therefore at column 75, after the blank at 74.
TEST_F(ViewerTest, LongSubjectIsCutWithMark) {
  MsgHdr h = PlainHeader(7);
  h.subject = std::string(70, 's');
  WriteBase({Message(h, "x")});
  input_.Key(key::kEsc);
  View(false);
  EXPECT_EQ(Text(5, 11), std::string(63, 's') + " [...] ");
  EXPECT_EQ(Attr(75, 5), kDim);
}

// The bracketed form of 35 letters needs 37 cells, but columns 48-80 offer 33. "(A" and 31 more
// letters fit, the rest is cut, and the row below must begin with its own label.
TEST_F(ViewerTest, LongNormalisedNameStaysOnItsRow) {
  ctx_->settings.wisdom = true;
  MsgHdr h = PlainHeader(7);
  h.whofrom = std::string(35, 'a');
  WriteBase({Message(h, "x")});
  input_.Key(key::kEsc);
  View(false);
  EXPECT_EQ(Text(3, 48), "(A" + std::string(31, 'a'));
  EXPECT_EQ(Text(4, 1, 4), " To:");
}

// A message without blocks goes straight to the pause at the end of the text, with rows 8-24
// cleared in the viewer colour.
TEST_F(ViewerTest, EmptyTextShowsEmptyAreaAndEndPause) {
  WriteBase({TestMessage{PlainHeader(7), {}}});
  ScreenBuffer seen;
  input_.Then([&] { seen = ctx_->screen.live(); }).Key(key::kEsc);
  View(false);
  for (int row = 8; row <= 24; ++row) {
    EXPECT_EQ(seen.RowText(row), std::string(80, ' ')) << row;
    EXPECT_EQ(seen.At(2, row).attr, kViewer);
  }
  EXPECT_EQ(seen.At(51, 25).attr, kStatus);
  // No links: "+" and "-" are dimmed; the image exists, Alt-H is not.
  EXPECT_EQ(seen.At(16, 25).attr, kStatus);
  EXPECT_EQ(seen.At(24, 25).attr, kStatus);
  EXPECT_EQ(seen.At(35, 25).attr, kStatusHigh);
}

// The text area is rows 8-24, 17 lines. Of 30 lines the first page shows 1-17 and the second
// 18-30, which end in row 20. "any key" is bright while text remains and plain at the end.
TEST_F(ViewerTest, PausesAfterEachFullPage) {
  WriteBase({Message(PlainHeader(7), Lines(1, 30))});
  ScreenBuffer first;
  ScreenBuffer second;
  input_.Then([&] { first = ctx_->screen.live(); })
      .Char('x')
      .Then([&] { second = ctx_->screen.live(); })
      .Key(key::kEsc);
  View(false);
  EXPECT_EQ(first.RowText(8, 2, 8), "Line1\x14  ");
  EXPECT_EQ(first.RowText(24, 2, 8), "Line17\x14 ");
  EXPECT_EQ(first.At(51, 25).attr, kStatusHigh);
  EXPECT_EQ(second.RowText(8, 2, 8), "Line18\x14 ");
  EXPECT_EQ(second.RowText(20, 2, 8), "Line30\x14 ");
  EXPECT_EQ(second.RowText(21), std::string(80, ' '));
  EXPECT_EQ(second.At(51, 25).attr, kStatus);
}

// Sixty lines make four pages, but one Esc at the first pause is enough: the script is used up and
// page one is still on the screen.
TEST_F(ViewerTest, EscAtPageLeavesAtOnce) {
  WriteBase({Message(PlainHeader(7), Lines(1, 60))});
  input_.Key(key::kEsc);
  View(false);
  EXPECT_TRUE(input_.empty());
  EXPECT_EQ(Text(8, 2, 8), "Line1\x14  ");
}

// Twenty lines make a page of 17 and a last one of 3. The one "0" is typed at the pause before the
// last page and still opens the prompt: it is not used up by turning the page.
TEST_F(ViewerTest, ZeroOnTheLastPageOpensThePromptAtOnce) {
  WriteBase({Message(PlainHeader(7), Lines(1, 20))});
  ScreenBuffer again;
  input_.Char('0').Then([&] { again = ctx_->screen.live(); }).Key(key::kEsc);
  View(false);
  ASSERT_EQ(list_.prompts, std::vector<std::string>{"0"});
  // Left without a number: the same message from its first page, with the
  // help line back.
  EXPECT_EQ(again.RowText(8, 2, 8), "Line1\x14  ");
  EXPECT_EQ(again.RowText(25), Padded(kHelpText));
}

TEST_F(ViewerTest, ZeroBeforeTheLastPageOnlyTurnsThePage) {
  WriteBase({Message(PlainHeader(7), Lines(1, 40))});
  input_.Char('0').Key(key::kEsc);
  View(false);
  EXPECT_TRUE(list_.prompts.empty());
  EXPECT_EQ(Text(8, 2, 8), "Line18\x14 ");
}

// The typed digit is handed to the prompt as its first character, and the fake list answers with
// 9. The list is moved once, when the viewer is left, to the message shown last.
TEST_F(ViewerTest, DigitPromptShowsThatMessageAndTheListFollows) {
  MsgHdr nine = PlainHeader(9);
  nine.subject = "Ninth";
  WriteBase({Message(PlainHeader(7), "seven"), Message(nine, "nine")});
  list_.prompt_answer = 9;
  ScreenBuffer seen;
  input_.Char('9').Then([&] { seen = ctx_->screen.live(); }).Key(key::kEsc);
  View(true);
  EXPECT_EQ(list_.prompts, std::vector<std::string>{"9"});
  EXPECT_EQ(seen.RowText(2, 1, 5), " [9] ");
  EXPECT_EQ(seen.RowText(5, 11, 6), "Ninth ");
  EXPECT_EQ(seen.RowText(8, 2, 5), "nine ");
  EXPECT_EQ(ctx_->current_header.msgnum, 9);
  EXPECT_EQ(list_.located, std::vector<long>{9});
}

// The list is moved when the message shown last differs from the one the viewer began with. Going
// 7, 9, 7 ends where it began, so no move is recorded.
TEST_F(ViewerTest, ListStaysWhenTheSameMessageIsShownLast) {
  WriteBase({Message(PlainHeader(7), "seven"), Message(PlainHeader(9), "nine")});
  input_.Key(key::kRight).Key(key::kLeft).Key(key::kEsc);
  View(true);
  EXPECT_EQ(ctx_->current_header.msgnum, 7);
  EXPECT_TRUE(list_.located.empty());
}

// Left from the first message goes to the last, and right from the last goes to the first. Four
// messages are shown, but located holds one entry: intermediate steps do not move the list.
TEST_F(ViewerTest, LeftAndRightWrapAroundTheList) {
  WriteBase({Message(PlainHeader(1), "one"), Message(PlainHeader(2), "two"),
             Message(PlainHeader(3), "three")});
  std::vector<std::string> numbers;
  const auto note = [&] { numbers.push_back(ctx_->screen.live().RowText(2, 2, 3)); };
  input_.Then(note)
      .Key(key::kLeft)
      .Then(note)
      .Key(key::kRight)
      .Then(note)
      .Key(key::kRight)
      .Then(note)
      .Key(key::kEsc);
  View(true);
  EXPECT_EQ(numbers, (std::vector<std::string>{"[1]", "[3]", "[1]", "[2]"}));
  EXPECT_EQ(list_.located, std::vector<long>{2});
}

// "+" follows nextreply and "-" follows prevreply. Both hold message numbers, not record
// positions, and the two headers must point at each other for the way back.
TEST_F(ViewerTest, ReplyChainIsFollowedBothWays) {
  MsgHdr first = PlainHeader(1);
  first.nextreply = 2;
  MsgHdr reply = PlainHeader(2);
  reply.prevreply = 1;
  WriteBase({Message(first, "original"), Message(reply, "reply")});
  std::vector<std::string> seen;
  const auto note = [&] { seen.push_back(ctx_->screen.live().RowText(8, 2, 8)); };
  input_.Then(note).Char('+').Then(note).Char('-').Then(note).Key(key::kEsc);
  View(false);
  EXPECT_EQ(seen, (std::vector<std::string>{"original", "reply   ", "original"}));
}

// A key that leads to a message which is not in the base. The value of nextreply is used for both
// links, so one field serves "+" and "-".
struct NotFoundCase {
  KeyCode key;
  std::uint16_t nextreply;
  std::optional<long> prompt_answer;
  std::string text;
};

void PrintTo(const NotFoundCase& c, std::ostream* os) {
  *os << "key '" << static_cast<char>(c.key) << "': " << c.text;
}

class ViewerNotFoundTest : public ViewerTest, public testing::WithParamInterface<NotFoundCase> {};

TEST_P(ViewerNotFoundTest, SaysSoBeepsAndShowsTheSameMessage) {
  const NotFoundCase& c = GetParam();
  MsgHdr h = PlainHeader(7);
  h.nextreply = c.nextreply;
  h.prevreply = c.nextreply;
  WriteBase({Message(h, "seven")});
  list_.prompt_answer = c.prompt_answer;
  ScreenBuffer seen;
  const std::uint64_t before = clock_.MonotonicMs();
  std::uint64_t after = 0;
  input_.Char(static_cast<char>(c.key))
      .Then([&] {
        seen = ctx_->screen.live();
        // The time is taken inside the callback, at the first wait after the notice. The virtual
        // clock must have moved by at least 2000 ms by then, the time the notice stays up.
        after = clock_.MonotonicMs();
      })
      .Key(key::kEsc);
  View(false);
  // The notice has already given way to the help line when the screen is copied, so the display's
  // record is searched instead.
  EXPECT_TRUE(display_.Showed(c.text)) << c.text;
  EXPECT_EQ(display_.sounds(), std::vector<std::string>{SoundName(SoundEffect::kBeep)});
  EXPECT_GE(after - before, 2000u);
  EXPECT_EQ(seen.RowText(25), Padded(kHelpText));
  EXPECT_EQ(seen.RowText(8, 2, 6), "seven ");
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ViewerNotFoundTest,
    testing::Values(NotFoundCase{'+', 50, std::nullopt, "No more messages in reply chain."},
                    NotFoundCase{'-', 50, std::nullopt, "No more messages in reply chain."},
                    NotFoundCase{'4', 0, 42, "Unable to locate message."}),
    [](const testing::TestParamInfo<NotFoundCase>& case_info) {
      const KeyCode k = case_info.param.key;
      // Plus and minus signs are not allowed in a GoogleTest name, so they are spelled out; the
      // digit can stay as it is.
      const std::string key = k == '+'   ? "plus"
                              : k == '-' ? "minus"
                                         : std::string(1, static_cast<char>(k));
      return testing_names::CaseName(case_info.index, "key " + key);
    });

// With no link at all the key is refused, unlike the cases above where a link names a missing
// message. Both ways beep once, so the absent notice is what tells them apart.
TEST_F(ViewerTest, PlusIsRefusedWithoutAReply) {
  WriteBase({Message(PlainHeader(7), "seven")});
  input_.Char('+').Key(key::kEsc);
  View(false);
  // The key reader refuses it with its beep; nothing else happens.
  EXPECT_EQ(display_.sounds(), std::vector<std::string>{SoundName(SoundEffect::kBeep)});
  EXPECT_FALSE(display_.Showed("No more messages"));
}

// The deleted mark does not take a message out of the left and right order; it shows in the status
// row while the text stays readable.
TEST_F(ViewerTest, DeletedMessagesAreShownWhenReachedInside) {
  MsgHdr gone = PlainHeader(2);
  gone.msgattr = kMsgDeleted;
  WriteBase({Message(PlainHeader(1), "one"), Message(gone, "gone")});
  ScreenBuffer seen;
  input_.Key(key::kRight).Then([&] { seen = ctx_->screen.live(); }).Key(key::kEsc);
  View(false);
  EXPECT_EQ(seen.RowText(8, 2, 4), "gone");
  EXPECT_EQ(seen.RowText(6, 11, 7), "Deleted");
}

// The hit includes the blank, which is drawn as a dot at column 7 and takes the hit colour 0x4F
// like the letters around it. The second "lo wo" would cover columns 18-22 and keeps its normal
// colour.
TEST_F(ViewerTest, SearchTextIsHighlightedOncePerRow) {
  ctx_->search.field = SearchField::kText;
  ctx_->search.text = "lo wo";
  WriteBase({Message(PlainHeader(7), "Hello world, hello world\rno match\r")});
  ScreenBuffer seen;
  input_.Then([&] { seen = ctx_->screen.live(); }).Key(key::kEsc);
  View(false);
  // "Hel" is at columns 2-4: the first "lo·wo" covers columns 5-9.
  EXPECT_EQ(seen.At(4, 8).attr, kViewer);
  for (int col = 5; col <= 9; ++col)
    EXPECT_EQ(seen.At(col, 8).attr, 0x4F) << col;
  EXPECT_EQ(seen.At(10, 8).attr, kViewer);
  EXPECT_EQ(seen.At(21, 8).attr, kViewer);  // the second occurrence
  EXPECT_EQ(seen.At(2, 9).attr, kViewer);
}

// The word stands in the text from column 8, but the search was for subjects, so a matching string
// alone must not colour it.
TEST_F(ViewerTest, SearchTextOfAnotherFieldIsNotHighlighted) {
  ctx_->search.field = SearchField::kSubject;
  ctx_->search.text = "world";
  WriteBase({Message(PlainHeader(7), "Hello world\r")});
  input_.Key(key::kEsc);
  View(false);
  EXPECT_EQ(Attr(8, 8), kViewer);
}

// The base holds a single block, number 0, and the header asks for block 5. The message is refused
// with an alarm, no RunEnded is thrown, and row 1 looks as it did before.
TEST_F(ViewerTest, FirstBlockPastTheEndEndsTheViewerNotTheRun) {
  MsgHdr h = PlainHeader(7);
  h.startblock = 5;
  h.numblocks = 1;
  WriteBase({TestMessage{h, {Block("only")}, true}});
  const ScreenBuffer before = ctx_->screen.live();
  EXPECT_NO_THROW(View(false));
  EXPECT_TRUE(display_.Showed("Unable to locate first text record"));
  EXPECT_EQ(display_.sounds(), std::vector<std::string>{SoundName(SoundEffect::kAlarm)});
  EXPECT_EQ(Text(1), before.RowText(1));
}

// The text file lets one read through: the check of the first block, the
// raw image and the page all come from that one read of the whole run.
TEST_F(ViewerTest, OpeningReadsTheTextOnce) {
  WriteBase({Message(PlainHeader(7), Lines(1, 400))});
  // The 400 lines are 3092 bytes, or 13 blocks of up to 255, so a viewer that read block by block
  // would need a second read and meet the fault.
  ASSERT_GT(messages_[0].blocks.size(), 10u);
  Fault fault;
  fault.op = FileOp::kRead;
  fault.path = "MSGTXT.BBS";
  fault.match = PathMatch::kNameNoCase;
  fault.after = 1;
  fs_.Add(fault);
  ScreenBuffer seen;
  input_.Then([&] { seen = ctx_->screen.live(); }).Key(key::kEsc);
  EXPECT_NO_THROW(View(false));
  EXPECT_EQ(seen.RowText(8, 2, 8), "Line1\x14  ");
  EXPECT_EQ(seen.RowText(24, 2, 8), "Line17\x14 ");
  // A swallowed error would not show on the page, so the count of failures is checked as well.
  EXPECT_EQ(fs_.Failures(), 0);
}

// Three blocks are claimed and two exist. They are joined without a break, and the blank at the
// end of the first is drawn as the dot 0xFA.
TEST_F(ViewerTest, RunCrossingTheEndShowsWhatExists) {
  MsgHdr h = PlainHeader(7);
  h.startblock = 0;
  h.numblocks = 3;
  WriteBase({TestMessage{h, {Block("one "), Block("two")}, true}});
  input_.Key(key::kEsc);
  View(false);
  EXPECT_EQ(Text(8, 2, 9), "one\xFAtwo  ");
}

// The file is removed after the base is written, since WriteBase creates it. Unlike a bad block
// number, this ends the run.
TEST_F(ViewerTest, MissingTextFileIsFatal) {
  WriteBase({Message(PlainHeader(7), "x")});
  std::filesystem::remove(dir_ / "MSGTXT.BBS");
  EXPECT_THROW(View(false), RunEnded);
  EXPECT_TRUE(display_.Showed("Unable to open file " + path("MSGTXT.BBS")));
}

// The notice is the same as for a block past the end, but here the read itself fails, and that
// throws RunEnded.
TEST_F(ViewerTest, UnreadableFirstBlockIsFatal) {
  WriteBase({Message(PlainHeader(7), "x")});
  fs_.FailName(FileOp::kRead, "MSGTXT.BBS");
  EXPECT_THROW(View(false), RunEnded);
  EXPECT_TRUE(display_.Showed("Unable to locate first text record"));
}

// The fault is set after WriteBase, when the first header is already current. The step to the
// right fails on reading, message 1 stays, and the list has no reason to move.
TEST_F(ViewerTest, UnreadableHeaderKeepsTheShownMessage) {
  WriteBase({Message(PlainHeader(1), "one"), Message(PlainHeader(2), "two")});
  fs_.FailName(FileOp::kRead, "MSGHDR.BBS");
  ScreenBuffer seen;
  input_.Key(key::kRight).Then([&] { seen = ctx_->screen.live(); }).Key(key::kEsc);
  View(true);
  EXPECT_EQ(seen.RowText(8, 2, 3), "one");
  EXPECT_TRUE(list_.located.empty());
}

TEST_F(ViewerTest, UnreachableNextMessageLeavesTheViewer) {
  MsgHdr broken = PlainHeader(2);
  broken.startblock = 40;
  broken.numblocks = 1;
  WriteBase({Message(PlainHeader(1), "one"), TestMessage{broken, {}, true}});
  // The failure's wait takes the first key; the viewer then has left and
  // never reads the second.
  input_.Key(key::kRight).Key(key::kEsc).Char('x');
  View(true);
  EXPECT_TRUE(display_.Showed("Unable to locate first text record"));
  EXPECT_FALSE(input_.empty());
  // The failed step must not leave its header behind: the current one is still that of the message
  // shown before.
  EXPECT_EQ(ctx_->current_header.msgnum, 1);
}

// The text is 129 full blocks, 32895 bytes. It can be paged through, but Alt-H is plain from the
// start, and pressing it brings a box. The first Esc closes the box and the second leaves the
// viewer.
TEST_F(ViewerTest, LongMessageShowsButItsHexDumpIsRefused) {
  WriteBase({Message(PlainHeader(7), std::string(129 * 255, 'x'))});
  ScreenBuffer pause;
  ScreenBuffer box;
  input_.Then([&] { pause = ctx_->screen.live(); })
      .Key(key::kAltH)
      .Then([&] { box = ctx_->screen.live(); })
      .Key(key::kEsc)
      .Key(key::kEsc);
  View(false);
  EXPECT_EQ(pause.RowText(8, 2, 78), std::string(78, 'x'));
  for (int col : {35, 36, 37, 39})
    EXPECT_EQ(pause.At(col, 25).attr, kStatus) << col;
  EXPECT_EQ(box.RowText(11, 18, 47), "There is not enough memory available to display");
  EXPECT_EQ(box.RowText(12, 18, 39), "the message text in hexadecimal format.");
  EXPECT_TRUE(input_.empty());
}

TEST_F(ViewerTest, LongerMessageReachedLaterIsRefusedItsHexDump) {
  // The image was reserved for the first message; the second does not fit
  // it, so its dump is refused although Alt-H stays offered.
  WriteBase(
      {Message(PlainHeader(1), "short"), Message(PlainHeader(2), std::string(129 * 255, 'y'))});
  ScreenBuffer pause;
  ScreenBuffer box;
  input_.Key(key::kRight)
      .Then([&] { pause = ctx_->screen.live(); })
      .Key(key::kAltH)
      .Then([&] { box = ctx_->screen.live(); })
      .Key(key::kEsc)
      .Key(key::kEsc);
  View(false);
  EXPECT_EQ(pause.RowText(2, 1, 5), " [2] ");
  for (int col : {35, 36, 37, 39})
    EXPECT_EQ(pause.At(col, 25).attr, kStatusHigh) << col;
  EXPECT_EQ(box.RowText(11, 18, 47), "There is not enough memory available to display");
  EXPECT_TRUE(input_.empty());
}

// Each dump page holds one block, beginning with its count byte: FF for 255 bytes of "a", FF for
// 255 of "b" and 03 for "end". The third PgDn has no further block, so it beeps and stays.
TEST_F(ViewerTest, HexDumpOfTheShownText) {
  std::string text(255, 'a');
  text += std::string(255, 'b');
  text += "end";
  WriteBase({Message(PlainHeader(7), text)});
  std::vector<std::string> rows;
  const auto note = [&] { rows.push_back(ctx_->screen.live().RowText(6, 8, 12)); };
  // Three pages of the viewer's text would not be needed: 513 bytes fit
  // onto the first page.
  input_.Key(key::kAltH)
      .Then(note)
      .Key(key::kPgDn)
      .Then(note)
      .Key(key::kPgDn)
      .Then(note)
      .Key(key::kPgDn)
      .Then(note)
      .Key(key::kEnd)
      .Then(note)
      .Key(key::kHome)
      .Then(note)
      .Key(key::kEsc)
      .Key(key::kEsc);
  View(false);
  EXPECT_EQ(rows, (std::vector<std::string>{"FF 61 61 61 ", "FF 62 62 62 ", "03 65 6E 64 ",
                                            "03 65 6E 64 ", "03 65 6E 64 ", "FF 61 61 61 "}));
  // One beep for the whole script: End on the last block is accepted in silence, while PgDn there
  // is not.
  EXPECT_EQ(display_.sounds(), std::vector<std::string>{SoundName(SoundEffect::kBeep)});
  EXPECT_TRUE(input_.empty());
}

}  // namespace
}  // namespace tessel::testing_view

namespace tessel::testing_view {
namespace {

// One byte of the raw header record is replaced, and the text shown must be what stands at row and
// col.
struct DamagedCase {
  std::size_t offset;
  std::uint8_t value;
  int row;
  int col;
  std::string shown;
};

void PrintTo(const DamagedCase& c, std::ostream* os) {
  *os << "byte " << c.offset << " = " << static_cast<int>(c.value);
}

class ViewerDamagedHeaderTest : public ViewerTest,
                                public testing::WithParamInterface<DamagedCase> {};

TEST_P(ViewerDamagedHeaderTest, ShowsWhatTheFieldCanHold) {
  const DamagedCase& c = GetParam();
  MsgHdr h = PlainHeader(7);
  // Both fields are filled to their full width, so a length byte that is too large still meets
  // known letters, and anything read past the field would show.
  h.subject = std::string(72, 's');
  h.whofrom = std::string(35, 'f');
  WriteBase({TestMessage{h, {Block("x")}}});
  // WriteBase must come first: it fills messages_, whose stored header is then encoded, changed in
  // one byte and written over the header file.
  MsgHdrBytes raw = EncodeMsgHdr(messages_[0].header);
  raw[c.offset] = c.value;
  WriteRawHeaders({raw});
  input_.Key(key::kEsc);
  View(false);
  EXPECT_EQ(Text(c.row, c.col, static_cast<int>(c.shown.size())), c.shown);
}

// Folder 200 is inside the range and still expects the undefined text, so being in range is not
// enough to have a name.
INSTANTIATE_TEST_SUITE_P(Fields, ViewerDamagedHeaderTest,
                         testing::Values(
                             // A length byte beyond the field reads as the field's width.
                             DamagedCase{hdr::kSubject, 0xFF, 5, 11,
                                         std::string(63, 's') + " [...] "},
                             DamagedCase{hdr::kWhofrom, 0xC8, 3, 11, std::string(35, 'f') + "  "},
                             // Folders outside 1-200 have no name.
                             DamagedCase{hdr::kBoard, 0, 1, 60, "* Undefined folder * "},
                             DamagedCase{hdr::kBoard, 201, 1, 60, "* Undefined folder * "},
                             DamagedCase{hdr::kBoard, 200, 1, 60, "* Undefined folder * "},
                             DamagedCase{hdr::kBoard, 1, 1, 60, Padded("", 13) + "Netmail "}),
                         [](const testing::TestParamInfo<DamagedCase>& case_info) {
                           return testing_names::CaseName(
                               case_info.index, "offset " + std::to_string(case_info.param.offset) +
                                                    " value " +
                                                    std::to_string(case_info.param.value));
                         });

// Escape sequences and the bell must reach the screen as characters, not as commands. In the text
// ESC is at column 2 and the bell at column 10; both are dim, like the other marks that stand for
// control bytes.
TEST_F(ViewerTest, ControlBytesOfTheTextStayCells) {
  MsgHdr h = PlainHeader(7);
  h.whofrom = "\x1B[2J";
  WriteBase({Message(h, "\x1B[31mred\x07")});
  input_.Key(key::kEsc);
  View(false);
  EXPECT_EQ(Text(3, 11, 4), "\x1B[2J");
  EXPECT_EQ(Text(8, 2, 8), "\x1B[31mred");
  EXPECT_EQ(Attr(2, 8), kDim);
  EXPECT_EQ(ctx_->screen.live().At(10, 8).ch, 0x07);
  EXPECT_EQ(Attr(10, 8), kDim);
}

}  // namespace
}  // namespace tessel::testing_view

namespace tessel::testing_view {
namespace {

// UseMonochrome builds a new context, so it must come before the search is set; otherwise the
// settings would be lost with the old one.
TEST_F(ViewerTest, MonochromeSearchHitAndColours) {
  UseMonochrome();
  ctx_->search.field = SearchField::kText;
  ctx_->search.text = "world";
  WriteBase({Message(PlainHeader(7), "Hello world\r")});
  ScreenBuffer seen;
  input_.Then([&] { seen = ctx_->screen.live(); }).Key(key::kEsc);
  View(false);
  EXPECT_EQ(seen.At(2, 8).attr, 0x0F);  // ViewerColour
  EXPECT_EQ(seen.At(7, 8).attr, 0x07);  // the dot, ViewerDimColour
  // Reverse video marks the hit, "world" in columns 8-12, since there is no red background here.
  EXPECT_EQ(seen.At(8, 8).attr, 0x70);  // the hit
  EXPECT_EQ(seen.At(12, 8).attr, 0x70);
  EXPECT_EQ(seen.At(11, 3).attr, 0x0F);  // ListColour
}

}  // namespace
}  // namespace tessel::testing_view
