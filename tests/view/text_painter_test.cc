/*
 * Feeds text blocks to a TextPainter and reads the characters and colours back from the
 * ScreenBuffer it draws into. The text area spans columns 2-79 and rows 8-24, and NewPage() has to
 * come before the first block. The cursor carries over from one block to the next, whereas the
 * search for a wrap and the rule for line feeds look at a single block. When a byte finds the page
 * full, the painter calls the pause function, whose answer decides whether drawing goes on.
 */
#include "view/text_painter.h"

#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "tests/view/case_name.h"

namespace tessel {
namespace {

constexpr std::uint8_t kNormal = 0x1F;
constexpr std::uint8_t kDim = 0x17;
// What a blank in ordinary text is drawn as; cells never written hold a real blank, so the two can
// be told apart.
const std::string kDot = "\xFA";
// Drawn dim at the place where a line ends.
const std::string kMark = "\x14";

class TextPainterTest : public testing::Test {
 protected:
  TextPainterTest() : painter_(back_, kNormal, kDim) { painter_.NewPage(); }

  // Draws blocks; page pauses answer true.
  void Draw(std::initializer_list<std::string> blocks) {
    // Blocks share one painter, so each continues where the previous one stopped.
    for (const std::string& b : blocks)
      painter_.DrawBlock(b, [this] {
        ++pauses_;
        return true;
      });
  }
  // The default count covers the full text width, columns 2-79.
  std::string Row(int row, int count = 78) const { return back_.RowText(row, 2, count); }
  std::uint8_t Attr(int col, int row) const { return back_.At(col, row).attr; }

  // Must be declared before painter_, which is constructed with it; members are initialised in
  // order of declaration.
  ScreenBuffer back_;
  TextPainter painter_;
  int pauses_ = 0;
};

// The CR ends the line and the LF behind it adds neither a mark nor an empty row, so two lines
// leave the cursor at the start of row 10.
TEST_F(TextPainterTest, CrLfGivesOneMarkPerLine) {
  Draw({"Hi\r\nyo\r\n"});
  EXPECT_EQ(Row(8, 4), "Hi" + kMark + " ");
  EXPECT_EQ(Row(9, 4), "yo" + kMark + " ");
  EXPECT_EQ(Row(10, 2), "  ");
  EXPECT_EQ(Attr(2, 8), kNormal);
  EXPECT_EQ(Attr(4, 8), kDim);
  EXPECT_EQ(painter_.col(), 2);
  EXPECT_EQ(painter_.row(), 10);
}

// In the first block the LF after a ends row 8 and the one after b is dropped. The second block
// starts afresh: d joins b and c, its LF ends row 9, and the LF after e is dropped again.
TEST_F(TextPainterTest, OnlyTheFirstLineFeedOfEachBlockEndsALine) {
  Draw({"a\nb\nc", "d\ne\n"});
  EXPECT_EQ(Row(8, 3), "a" + kMark + " ");
  EXPECT_EQ(Row(9, 4), "bcd" + kMark);
  EXPECT_EQ(Row(10, 2), "e ");
}

// 8Dh itself draws nothing, and the LF is ignored although it is the first of its block.
TEST_F(TextPainterTest, LineFeedBehindSoftReturnEndsNothing) {
  Draw({"ab\x8D\ncd"});
  EXPECT_EQ(Row(8, 5), "abcd ");
  EXPECT_EQ(painter_.row(), 8);
}

// The 01h at the start turns the line dim up to and including its mark at column 23. The CR ends
// that state, so the next line has dots for blanks again.
TEST_F(TextPainterTest, KludgeLineIsDimWithRealBlanks) {
  Draw({"\x01MSGID: 2:2490/1 1a2b\rText here"});
  EXPECT_EQ(Row(8, 22), "\x01MSGID: 2:2490/1 1a2b" + kMark);
  for (int col = 2; col <= 23; ++col)
    EXPECT_EQ(Attr(col, 8), kDim) << col;
  EXPECT_EQ(Row(9, 9), "Text" + kDot + "here");
  EXPECT_EQ(Attr(2, 9), kNormal);
  EXPECT_EQ(Attr(6, 9), kDim);
  EXPECT_EQ(Attr(7, 9), kNormal);
}

TEST_F(TextPainterTest, KludgeStateEndsAtTheLineEndOnly) {
  // An LF that is not a line end (the second of the block) keeps the state.
  Draw(
      {"\rx\x01"
       "a\nb c"});
  // The literal is split because a and b are hexadecimal digits and would otherwise be read as
  // part of the escape.
  EXPECT_EQ(Row(9, 6),
            "x\x01"
            "ab c");
  EXPECT_EQ(Attr(5, 9), kDim);
  EXPECT_EQ(Attr(6, 9), kDim);
}

TEST_F(TextPainterTest, UnusualBytesAreDimCharacters) {
  // The explicit length keeps the zero byte, which would end a plain literal. "A" is added
  // separately, since it would extend the escape 7Fh.
  Draw({std::string("\x82\x00\x7F", 3) + "A"});
  EXPECT_EQ(back_.At(2, 8).ch, 0x82);
  EXPECT_EQ(back_.At(3, 8).ch, 0x00);
  EXPECT_EQ(back_.At(4, 8).ch, 0x7F);
  EXPECT_EQ(Attr(2, 8), kDim);
  EXPECT_EQ(Attr(3, 8), kDim);
  EXPECT_EQ(Attr(4, 8), kDim);
  EXPECT_EQ(Attr(5, 8), kNormal);
}

TEST_F(TextPainterTest, EmptyBlockContributesNothing) {
  Draw({"", "x"});
  EXPECT_EQ(Row(8, 2), "x ");
}

struct WrapCase {
  // At least 2, the first text column: the test fills the columns before it with blank_col - 2
  // letters.
  int blank_col;    // column the blank is written at
  int word_length;  // letters of the next word
  bool more_blank;  // whether a blank follows the word in the block
  bool wraps;
};

void PrintTo(const WrapCase& c, std::ostream* os) {
  *os << "blank at " << c.blank_col << ", word of " << c.word_length
      << (c.more_blank ? ", blank behind" : ", no blank behind")
      << (c.wraps ? ": wraps" : ": stays");
}

class WordWrapTest : public testing::TestWithParam<WrapCase> {};

// The word starts at blank_col + 1, so a blank behind it would stand at blank_col + word_length +
// 1. With 60 and 19 that is column 80, beyond the text area, and the row ends early; with 18 it is
// 79 and the word stays.
TEST_P(WordWrapTest, EndsRowWhenNextWordWouldReachColumn80) {
  const WrapCase& c = GetParam();
  ScreenBuffer back;
  TextPainter painter(back, kNormal, kDim);
  painter.NewPage();
  std::string text(static_cast<std::size_t>(c.blank_col - 2), 'a');
  text += ' ';
  text += std::string(static_cast<std::size_t>(c.word_length), 'w');
  if (c.more_blank)
    text += " z";
  painter.DrawBlock(text, [] { return true; });
  // In these cases the word itself would still fit up to column 79, so a w on row 9 can only come
  // from a wrap and not from a full row.
  const bool wrapped = back.At(2, 9).ch == 'w';
  EXPECT_EQ(wrapped, c.wraps) << "blank at " << c.blank_col << ", word " << c.word_length;
  // The blank is drawn before the row ends, even when the word moves down.
  EXPECT_EQ(back.At(c.blank_col, 8).ch, kBlankDot);
}

INSTANTIATE_TEST_SUITE_P(Columns, WordWrapTest,
                         testing::Values(
                             // Blank at 60: the next blank would stand at 60 + length + 1.
                             WrapCase{60, 19, true, true},   // next blank at column 80
                             WrapCase{60, 18, true, false},  // next blank at column 79
                             WrapCase{60, 3, false, true},   // no further blank in the block
                             WrapCase{70, 8, true, false},   // next blank at column 79
                             WrapCase{70, 9, true, true},
                             // Blanks up to column 59 never end the row.
                             WrapCase{59, 3, false, false}, WrapCase{59, 19, true, false}),
                         [](const testing::TestParamInfo<WrapCase>& case_info) {
                           const WrapCase& c = case_info.param;
                           return testing_names::CaseName(
                               case_info.index,
                               "blank at " + std::to_string(c.blank_col) + " word " +
                                   std::to_string(c.word_length) +
                                   (c.more_blank ? " blank behind" : " last blank") +
                                   (c.wraps ? " wraps" : " stays"));
                         });

// The blank lands at column 62 with nothing behind it in its block, which ends the row although b
// would have fitted. The painter cannot know what the next block brings.
TEST(WordWrapTest, WrapLooksOnlyInsideTheCurrentBlock) {
  ScreenBuffer back;
  TextPainter painter(back, kNormal, kDim);
  painter.NewPage();
  painter.DrawBlock(std::string(60, 'a') + " ", [] { return true; });
  painter.DrawBlock("b c", [] { return true; });
  EXPECT_EQ(back.At(2, 9).ch, 'b');
}

// Without a blank there is no place to wrap: 78 letters fill columns 2-79 and the last one moves
// to row 9, with no mark and with column 80 left alone.
TEST_F(TextPainterTest, SeventyNineCharacterWordContinuesOnNextRow) {
  Draw({std::string(79, 'w')});
  EXPECT_EQ(Row(8), std::string(78, 'w'));
  EXPECT_EQ(back_.At(80, 8).ch, ' ');
  EXPECT_EQ(Row(9, 2), "w ");
}

TEST_F(TextPainterTest, FullPagePausesBeforeTheNextByte) {
  std::string text;
  for (int i = 0; i < 17; ++i)
    text += "L\r";
  Draw({text});
  // The cursor stands at row 25 but no byte asked for room yet.
  EXPECT_EQ(pauses_, 0);
  EXPECT_EQ(Row(24, 2), "L" + kMark);
  // The n needs room, so the pause comes now. It answers true, the page is cleared and drawing
  // resumes at row 8; the empty row 9 shows that the old lines are gone.
  Draw({"next"});
  EXPECT_EQ(pauses_, 1);
  EXPECT_EQ(Row(8, 5), "next ");
  EXPECT_EQ(Row(9, 2), "  ");
}

// Seventeen lines fill the page and the eighteenth L meets the pause. The refusal makes DrawBlock
// return false and leaves the full page as it was.
TEST_F(TextPainterTest, PauseAnsweringFalseStopsTheBlock) {
  std::string text;
  for (int i = 0; i < 18; ++i)
    text += "L\r";
  const bool done = painter_.DrawBlock(text + "tail", [] { return false; });
  EXPECT_FALSE(done);
  EXPECT_EQ(Row(24, 2), "L" + kMark);
  EXPECT_EQ(Row(8, 2), "L" + kMark);
}

// The total is 17 * 78 = 1326 characters: five blocks of 255 make 1275, and the sixth adds the
// remaining 51.
TEST_F(TextPainterTest, LongLinesFillThePageRowByRow) {
  // 17 rows of 78 characters fill the page; the 18th row's first byte pauses.
  Draw({std::string(255, 'x'), std::string(255, 'x'), std::string(255, 'x'), std::string(255, 'x'),
        std::string(255, 'x'), std::string(17 * 78 - 5 * 255, 'x')});
  EXPECT_EQ(pauses_, 0);
  EXPECT_EQ(Row(24), std::string(78, 'x'));
  Draw({"y"});
  EXPECT_EQ(pauses_, 1);
  EXPECT_EQ(Row(8, 2), "y ");
}

}  // namespace
}  // namespace tessel
