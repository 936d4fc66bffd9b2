// The page layout and file export dialogs, and the printable page they
// leave behind.
#include "output/output_settings.h"

#include <gtest/gtest.h>

#include "print_fixture.h"

namespace tessel::testing_output {
namespace {

// Takes length and width first, then the left, top and bottom margins; all are plain ints, so a
// swapped pair would compile.
PrinterSettings Layout(int length, int width, int left, int top, int bottom) {
  PrinterSettings p;
  p.page_length = length;
  p.page_width = width;
  p.left_margin = left;
  p.top_margin = top;
  p.bottom_margin = bottom;
  return p;
}

TEST(DerivePrintLayoutTest, PrintablePageOrRefusal) {
  struct Case {
    PrinterSettings stored;
    int lines;  // 0: refused
    int width;
  };
  // Lines are the length less top and bottom margin, width is the page width less the left margin.
  // At least one line and eight columns must remain: 3 - 1 - 1 = 1 passes and 3 - 2 - 1 = 0 does
  // not, 15 - 7 = 8 passes and 14 - 7 = 7 does not. The fifth case comes to 10 - 60 - 99 = -149
  // lines, which must stay negative to be refused.
  for (const Case& c : {
           Case{Layout(64, 78, 7, 2, 4), 58, 71},
           Case{Layout(64, 78, 7, 10, 10), 44, 71},
           Case{Layout(3, 78, 7, 1, 1), 1, 71},
           Case{Layout(3, 78, 7, 2, 1), 0, 0},    // no line left
           Case{Layout(10, 5, 20, 60, 99), 0, 0},  // below zero, not wrapped round
           Case{Layout(64, 15, 7, 2, 4), 58, 8},
           Case{Layout(64, 14, 7, 2, 4), 0, 0},  // seven characters
       }) {
    const std::optional<PrintLayout> layout = DerivePrintLayout(c.stored);
    if (c.lines == 0) {
      EXPECT_FALSE(layout) << c.stored.page_length << " " << c.stored.page_width;
      // A refused layout has no values to compare.
      continue;
    }
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->printable_lines, c.lines);
    EXPECT_EQ(layout->printable_width, c.width);
    EXPECT_EQ(layout->left_margin, c.stored.left_margin);
  }
}

class PageLayoutTest : public PrintTest {
 protected:
  // The dialog returns true when it is aborted. Running out of scripted keys throws out of it and
  // counts as an abort too, which leaves the dialog on the screen for a test to read.
  bool Run() {
    try {
      return PageLayoutDialog(ctx());
    } catch (const ScriptExhausted&) {
      return true;
    }
  }
};

TEST_F(PageLayoutTest, ShowsTheStoredLayoutAndAsks) {
  ctx().settings.printer.suppress_kludges = true;
  // No keys are queued, so the dialog stops at its question with everything drawn.
  Run();
  const ScreenBuffer& s = ctx().screen.live();
  // RowText takes the row first and then the column, while At takes the column first: row 12 is
  // the first argument here and the second one in At(32, 12).
  EXPECT_EQ(s.RowText(12, 29, 24), "\xDA\xC4[Page layout]\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF");
  EXPECT_EQ(s.RowText(13, 31, 20), "Page length       64");
  EXPECT_EQ(s.RowText(17, 31, 20), "Bottom margin      4");
  EXPECT_EQ(s.RowText(18, 31, 20), "Suppress ^a info YES");
  EXPECT_EQ(s.At(32, 12).attr, 0x34);
  EXPECT_EQ(s.At(31, 13).attr, ctx().colours().DialogColour);
  EXPECT_EQ(s.At(49, 13).attr, 0x30);
  EXPECT_EQ(s.At(48, 18).attr, 0x30);
  EXPECT_NE(s.RowText(25).find("Change anything [y,N]?"), std::string::npos);
}

TEST_F(PageLayoutTest, NoKeepsTheDefaultsAndDerivesThePage) {
  // A page that cannot come from the defaults, so the values below prove that answering No still
  // derives the layout afresh.
  ctx().print_layout = PrintLayout{1, 1, 0, 0, 0, false};
  input_.Char('n');
  EXPECT_FALSE(Run());
  EXPECT_EQ(ctx().print_layout.printable_lines, 58);
  EXPECT_EQ(ctx().print_layout.printable_width, 71);
  EXPECT_EQ(ctx().print_layout.left_margin, 7);
}

TEST_F(PageLayoutTest, EditedMarginsAreStoredAndDerived) {
  // Top margin 10 (fourth item), bottom margin 10, suppress toggled, Enter.
  input_.Char('y').Key(key::kTab).Key(key::kTab).Key(key::kTab);
  // Typed digits replace the stored number, and both Tab and Down go on to the next item. The new
  // margins leave 64 - 10 - 10 = 44 lines.
  input_.Text("10").Key(key::kTab).Text("10").Key(key::kDown).Char(' ').Key(key::kEnter);
  EXPECT_FALSE(Run());
  const PrinterSettings& stored = ctx().settings.printer;
  EXPECT_EQ(stored.top_margin, 10);
  EXPECT_EQ(stored.bottom_margin, 10);
  EXPECT_TRUE(stored.suppress_kludges);
  EXPECT_EQ(ctx().print_layout.printable_lines, 44);
  EXPECT_TRUE(ctx().print_layout.suppress_kludges);
}

// The edited numbers reach the settings only through Enter, so Esc has nothing to undo.
TEST_F(PageLayoutTest, EscAfterEditingLeavesTheStoredLayout) {
  input_.Char('y').Text("40").Key(key::kTab).Text("50").Key(key::kEsc);
  EXPECT_TRUE(Run());
  EXPECT_EQ(ctx().settings.printer.page_length, 64);
  EXPECT_EQ(ctx().settings.printer.page_width, 78);
  // The next call shows the old values.
  Run();
  EXPECT_EQ(ctx().screen.live().RowText(13, 49, 2), "64");
}

TEST_F(PageLayoutTest, PageWithoutRoomIsRefusedAndEditedAgain) {
  // Page length 6 with the margins 2 and 4 leaves no line: alarm, then the
  // ring opens again on the first item.
  input_.Char('y').Text("6").Key(key::kEnter);
  // Typing starts on the page length again, and 20 - 2 - 4 = 14 lines are enough to be accepted.
  input_.Text("20").Key(key::kEnter);
  EXPECT_FALSE(Run());
  EXPECT_EQ(Alarms(), 1);
  EXPECT_EQ(ctx().settings.printer.page_length, 20);
  EXPECT_EQ(ctx().print_layout.printable_lines, 14);
}

// The room check applies to the No answer as well: 64 - 70 - 4 is below zero, so the alarm sounds
// and editing opens, which the Esc then leaves.
TEST_F(PageLayoutTest, StoredLayoutWithoutRoomIsNotTakenOnNo) {
  ctx().settings.printer.top_margin = 70;
  input_.Char('n').Key(key::kEsc);
  EXPECT_TRUE(Run());
  EXPECT_EQ(Alarms(), 1);
}

class FileExportTest : public PrintTest {
 protected:
  // As in the page layout tests, true means aborted or out of keys. The options belong to the
  // caller and keep their changes after the call.
  bool Run(ExportOptions& options) {
    try {
      return FileExportDialog(ctx(), options);
    } catch (const ScriptExhausted&) {
      return true;
    }
  }
};

TEST_F(FileExportTest, ShowsTheOptionsWithTheirValues) {
  ExportOptions options;
  options.sprint = true;
  Run(options);
  const ScreenBuffer& s = ctx().screen.live();
  EXPECT_EQ(s.RowText(11, 20, 33), "[File export parameter selection]");
  EXPECT_EQ(s.At(21, 11).attr, 0x34);
  EXPECT_EQ(s.At(52, 11).attr, ctx().colours().DialogColour);
  EXPECT_EQ(s.RowText(13, 20, 42), "Format for Sprint word processor       YES");
  EXPECT_EQ(s.RowText(14, 20, 42), "Use editor character translation table  NO");
  EXPECT_EQ(s.RowText(16, 20, 42), "Export in reply-linked sequence        YES");
}

TEST_F(FileExportTest, SpaceTogglesTheLineAndTheBarWraps) {
  // The lines are Sprint, editor table, suppress and reply-linked, in that order. Up wraps to the
  // fourth and switches it off; Home and Down then reach the second and switch it on.
  ExportOptions options;
  // Up from the first line goes to the last; Home back to the first.
  input_.Char('y').Key(key::kUp).Key(key::kSpace).Key(key::kHome).Key(key::kDown);
  input_.Key(key::kSpace).Key(key::kEnter);
  EXPECT_FALSE(Run(options));
  EXPECT_FALSE(options.reply_linked);
  EXPECT_TRUE(options.editor_table);
  EXPECT_FALSE(options.sprint);
}

// Unlike the page layout, a toggle changes the caller's options at once, and Esc does not take it
// back. The second run shows that Esc at the opening question aborts as well.
TEST_F(FileExportTest, EscAbortsButToggledOptionsStay) {
  ExportOptions options;
  input_.Char('y').Key(key::kDown).Key(key::kDown).Key(key::kSpace).Key(key::kEsc);
  EXPECT_TRUE(Run(options));
  EXPECT_TRUE(options.suppress_kludges);
  input_.Key(key::kEsc);
  EXPECT_TRUE(Run(options));
}

}  // namespace
}  // namespace tessel::testing_output
