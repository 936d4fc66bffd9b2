// Alt-P as the operator meets it: the output file's name and questions, the
// printer's pipe, the tagged walk in list order and along reply chains, and
// every way the command ends early.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "print_fixture.h"

namespace tessel::testing_output {
namespace {

// Messages 10 .. with one text each, in list (record) order.
std::vector<TestMessage> Numbered(std::initializer_list<int> numbers) {
  std::vector<TestMessage> messages;
  for (int n : numbers) {
    TestMessage m{LocalHeader(static_cast<std::int16_t>(n)),
                  {Block("Text of " + std::to_string(n) + "\r")}};
    messages.push_back(m);
  }
  return messages;
}

// Takes positions in the vector, not message numbers: on 10, 11, 12, Link(messages, 0, 2) gives 10
// a nextreply of 12 and 12 a prevreply of 10. The other link field of both messages is left alone,
// so calls that share a message build a chain.
void Link(std::vector<TestMessage>& messages, std::size_t from, std::size_t to) {
  messages[from].header.nextreply = static_cast<std::uint16_t>(messages[to].header.msgnum);
  messages[to].header.prevreply = static_cast<std::uint16_t>(messages[from].header.msgnum);
}

// The message numbers of a plain export in the order they stand.
std::vector<int> NumbersIn(const std::string& text) {
  std::vector<int> numbers;
  for (std::size_t at = text.find("Text of "); at != std::string::npos;
       at = text.find("Text of ", at + 1)) {
    // The prefix is eight characters long, so at + 8 is the first digit; atoi stops at the line
    // end behind the number.
    numbers.push_back(std::atoi(text.c_str() + at + 8));
  }
  return numbers;
}

class PrintCommandTest : public PrintTest {
 protected:
  // Exports to the file with the export dialog left as it is.
  void ExportPlain(const std::string& name) {
    ExportTo(name);
    // The keys have to be queued before Print, which runs the command to its end. Enter accepts
    // the remembered name and n declines to change the export options. An existing file would
    // raise one more question, for which nothing is queued here.
    input_.Key(key::kEnter).Char('n');
    Print();
  }
};

// With no message tagged the command takes the highlighted one, so 10 is exported and 11 is not.
TEST_F(PrintCommandTest, HighlightedMessageGoesToANewFileAndIsLogged) {
  WriteBase(Numbered({10, 11}));
  ExportPlain("report.txt");
  const std::string out = FileText("report.txt");
  EXPECT_EQ(NumbersIn(out), std::vector<int>({10}));
  EXPECT_EQ(out.substr(0, 4), "\r\n\r\n") << "two lines of top margin";
  EXPECT_NE(LogText().find("One message has been exported to " + path("report.txt")),
            std::string::npos);
  EXPECT_FALSE(ctx().settings.sprintformat);
  EXPECT_TRUE(display_.Showed("Writing to file... please wait a few moments."));
}

TEST_F(PrintCommandTest, ExistingFileIsOverwrittenAppendedOrReplacedByTheDefaultName) {
  struct Case {
    char answer;
    std::string file;
    std::string expected;
  };
  const std::string old_text = "old\r\n";
  for (const Case& c : {Case{'Y', "report.txt", ""}, Case{'A', "report.txt", old_text},
                        Case{'N', "ECHOMAIL.TXT", ""}}) {
    // Each pass starts without the default file and with report.txt holding just the old text, so
    // no pass sees the output of the one before.
    std::filesystem::remove(path("ECHOMAIL.TXT"));
    std::ofstream(path("report.txt"), std::ios::binary) << old_text;
    WriteBase(Numbered({10}));
    ExportTo("report.txt");
    input_.Key(key::kEnter).Char(c.answer);
    if (c.answer == 'N')
      input_.Key(key::kEnter);  // the proposed name
    input_.Char('n');
    Print();
    if (c.answer == 'N') {
      // Answering N must also change the remembered name, and the file that was spared keeps its
      // text.
      EXPECT_EQ(ctx().settings.printfile, path("ECHOMAIL.TXT"));
      EXPECT_EQ(FileText("report.txt"), old_text);
    }
    const std::string out = FileText(c.file);
    // For A the first five characters have to be the old text. For Y and N the expected prefix is
    // empty, and the message numbers below carry the check.
    EXPECT_EQ(out.substr(0, c.expected.size()), c.expected) << c.answer;
    EXPECT_EQ(NumbersIn(out), std::vector<int>({10})) << c.answer;
  }
  EXPECT_TRUE(display_.Showed("File exists.  Overwrite (y, n, Esc) or Append (a)?"));
}

TEST_F(PrintCommandTest, EscAfterOverwriteLeavesTheFileAsItWas) {
  std::ofstream(path("report.txt"), std::ios::binary) << "keep me";
  WriteBase(Numbered({10}));
  ExportTo("report.txt");
  // Y answers the overwrite question and Esc the one after it. The old content must therefore
  // survive until the last question is answered; emptying the file at Y would lose it.
  input_.Key(key::kEnter).Char('Y').Key(key::kEsc);
  Print();
  EXPECT_EQ(FileText("report.txt"), "keep me");
  EXPECT_EQ(LogText(), "");
}

TEST_F(PrintCommandTest, FileThatCannotBeCreatedIsRefused) {
  WriteBase(Numbered({10}));
  ExportTo("no/such/dir/report.txt");
  // Only the name is answered; the message and the single alarm must come without a reply about
  // the export options.
  input_.Key(key::kEnter);
  Print();
  // The path is cut where the message line ends.
  EXPECT_TRUE(display_.Showed(("Unable to write to " + path("no/such/dir/report.txt")).substr(0, 80)));
  EXPECT_EQ(Alarms(), 1);
}

TEST_F(PrintCommandTest, NameTypedAsPrnPrintsInAnyCase) {
  WriteBase(Numbered({10}));
  // ExportTo hands this name on without the directory, so the command sees the bare word in lower
  // case and must still take it for the printer.
  ExportTo("prn");
  input_.Key(key::kEnter).Char('x');  // any key starts printing
  Print();
  EXPECT_EQ(system_.print_commands, std::vector<std::string>({"lp"}));
  EXPECT_EQ(NumbersIn(system_.printed), std::vector<int>({10}));
  EXPECT_FALSE(std::filesystem::exists(path("prn")));
}

TEST_F(PrintCommandTest, PrinterRunSendsStringsPagesAndLogs) {
  WriteBase(Numbered({10, 11}));
  Tag({0, 1});
  Settings& s = ctx().settings;
  s.printcommand = "lp -d office";
  s.printer.init_string = "<init>";
  s.printer.reset_string = "<reset>";
  // Page layout unchanged, list order, any key.
  input_.Char('n').Char('n').Char(' ');
  Print();
  // The command set above replaces the plain lp that is expected when a test sets none.
  EXPECT_EQ(system_.print_commands, std::vector<std::string>({"lp -d office"}));
  const std::string& out = system_.printed;
  // Six characters of init string and two line ends make ten, so the left margin, seven blanks
  // before #1, starts at offset 10.
  EXPECT_EQ(out.substr(0, 10), "<init>\r\n\r\n");
  EXPECT_EQ(out.substr(10, 9), "       #1") << "the left margin";
  // The last page is ejected before the reset string goes out: one form feed and seven characters
  // make the eight compared.
  EXPECT_EQ(out.substr(out.size() - 8), "\x0C<reset>");
  EXPECT_EQ(NumbersIn(out), std::vector<int>({10, 11}));
  // Both messages share one pipe, opened once and closed once.
  EXPECT_EQ(system_.printer_closes, 1);
  EXPECT_EQ(ctx().list.CountTags(), 0);
  EXPECT_EQ(s.printfile, "");
  EXPECT_NE(LogText().find("2 messages have been printed"), std::string::npos);
  EXPECT_TRUE(display_.Showed("Print by message number or in reply-linked sequence [N, R, Esc]?"));
}

TEST_F(PrintCommandTest, NoSpoolerSaysSoAndPrintsNothing) {
  WriteBase(Numbered({10}));
  system_.printer_present = false;
  input_.Char('n');
  Print();
  EXPECT_TRUE(display_.Showed("Unable to access the printer.  lp: not found"));
  EXPECT_EQ(Alarms(), 1);
  // A run that never reached the printer must not be logged as done.
  EXPECT_EQ(LogText().find("printed"), std::string::npos);
}

TEST_F(PrintCommandTest, FailingSpoolerIsReportedAtTheCloseAndTheRunGoesOn) {
  WriteBase(Numbered({10}));
  // The pipe opens and takes the text; the error becomes known only when it is closed, after the
  // message was sent. The success line must therefore wait for the result of the close.
  system_.printer_close_error = "lp: Error - no default destination available.";
  input_.Char('n').Char(' ');
  Print();
  EXPECT_TRUE(display_.Showed(
      "Error in accessing the printer: lp: Error - no default destination available."));
  EXPECT_EQ(LogText().find("printed"), std::string::npos);
  // Keeps the mark at index 0 and drops characters 1 to 11, so the comparison covers the mark and
  // the text from index 12 on.
  EXPECT_EQ(LogText().substr(0, 1) + LogText().substr(12), "!Error in accessing the printer: "
            "lp: Error - no default destination available.\r\n") << LogText();
}

TEST_F(PrintCommandTest, TranslationTableIsOfferedOnlyWhenItTranslates) {
  WriteBase({TestMessage{LocalHeader(10), {Block("caf\x82\r")}}});
  Settings& s = ctx().settings;
  // Where char is signed '\x82' is negative; the mask turns it into the index 130.
  s.printer.translation['\x82' & 0xFF] = 'e';
  s.printer.translates = true;
  // Enter takes the default answer, yes, to the table question, which comes between the page
  // layout and the key that starts printing.
  input_.Char('n').Key(key::kEnter).Char(' ');
  Print();
  EXPECT_TRUE(display_.Showed("Use the printer character translation table [Y,n]?"));
  EXPECT_NE(system_.printed.find("cafe\r\n"), std::string::npos);
}

TEST_F(PrintCommandTest, ReplyChainsPrintInARowAndEndAtAnUntaggedLink) {
  // List order 10 11 12 15; chains 10 -> 12 -> 15 and 11 -> 10 (earlier).
  std::vector<TestMessage> messages = Numbered({10, 11, 12, 15});
  Link(messages, 0, 2);
  Link(messages, 2, 3);
  // Set by hand, as Link would also give 10 a prevreply of 11. The chain from 11 leads back to a
  // message that stands earlier in the list.
  messages[1].header.nextreply = 10;
  struct Case {
    std::vector<int> tagged;
    std::vector<int> printed;
  };
  // With all tagged, 10 pulls 12 and 15 forward; the walk then returns to 11, whose link leads to
  // 10, already printed. With 12 untagged the chain from 10 stops at once, so 11 follows and 15
  // comes in its list place. No message is printed twice.
  for (const Case& c : {Case{{0, 1, 2, 3}, {10, 12, 15, 11}}, Case{{0, 1, 3}, {10, 11, 15}}}) {
    WriteBase(messages);
    for (int r : c.tagged)
      ctx().list.SetTag(r, true);
    ExportPlain("chain.txt");
    EXPECT_EQ(NumbersIn(FileText("chain.txt")), c.printed);
    EXPECT_EQ(ctx().list.CountTags(), 0);
    // A file left over would bring up the overwrite question in the next pass, which ExportPlain
    // does not answer.
    std::filesystem::remove(path("chain.txt"));
  }
}

TEST_F(PrintCommandTest, ListOrderIgnoresTheChains) {
  std::vector<TestMessage> messages = Numbered({10, 11, 12});
  // In reply-linked order this link would give 10, 12, 11, so the expected 10, 11, 12 shows that
  // the option was switched off.
  Link(messages, 0, 2);
  WriteBase(messages);
  Tag({0, 1, 2});
  ExportTo("list.txt");
  // Export options: the fourth line (reply-linked order) switched off.
  input_.Key(key::kEnter).Char('y').Key(key::kEnd).Key(key::kSpace).Key(key::kEnter);
  Print();
  EXPECT_EQ(NumbersIn(FileText("list.txt")), std::vector<int>({10, 11, 12}));
}

TEST_F(PrintCommandTest, DeletedHighlightedMessageIsRefused) {
  std::vector<TestMessage> messages = Numbered({10});
  messages[0].header.msgattr |= kMsgDeleted;
  WriteBase(messages);
  ExportPlain("report.txt");
  EXPECT_TRUE(display_.Showed("It's impossible to print a message which has been deleted."));
  EXPECT_FALSE(std::filesystem::exists(path("report.txt")));
}

TEST_F(PrintCommandTest, TextPastTheEndEndsTheCommandNotTheRun) {
  std::vector<TestMessage> messages = Numbered({10, 11, 12});
  // Three messages of one block each do not reach text record 40, so the text of 11 cannot be
  // found.
  messages[1].header.startblock = 40;
  messages[1].header.numblocks = 1;
  messages[1].keep_links = true;
  messages[2].header.startblock = 2;
  messages[2].header.numblocks = 1;
  messages[2].keep_links = true;

  WriteBase(messages);
  // Nothing is tagged, so this run exports the highlighted message 11 alone and fails on its first
  // record.
  ctx().list.set_current(1);
  ExportPlain("one.txt");
  EXPECT_TRUE(display_.Showed("Unable to locate first text record."));

  WriteBase(messages);
  Tag({0, 1, 2});
  ExportPlain("tagged.txt");
  EXPECT_TRUE(display_.Showed("Unable to locate text record"));
  // The walk writes 10, fails at 11 and does not go on to 12. The log still counts the one message
  // that was finished.
  EXPECT_EQ(NumbersIn(FileText("tagged.txt")), std::vector<int>({10}));
  EXPECT_EQ(ctx().list.CountTags(), 3) << "the tags stay for another try";
  EXPECT_NE(LogText().find("One message has been exported"), std::string::npos);
}

TEST_F(PrintCommandTest, EscDuringTheWalkStopsBeforeTheNextMessage) {
  WriteBase(Numbered({10, 11, 12}));
  Tag({0, 1, 2});
  // Three keys answer the layout, the order and the start; the Esc waits as typeahead for the walk
  // itself. Message 10 is finished before it takes effect.
  input_.Char('n').Char('n').Char(' ').Typeahead(key::kEsc);
  Print();
  EXPECT_EQ(NumbersIn(system_.printed), std::vector<int>({10}));
  EXPECT_EQ(system_.printed.substr(system_.printed.size() - 2), "\x0C\x0C")
      << "a form feed after the stopped run";
  // Stopping by hand clears the tags of the unprinted messages too, unlike the failed walk in the
  // test above.
  EXPECT_EQ(ctx().list.CountTags(), 0);
}

TEST_F(PrintCommandTest, OutputThatCannotBeWrittenIsReportedNotLoggedAsDone) {
  WriteBase(Numbered({10, 11}));
  Tag({0, 1});
  // The fault hits appending, not opening, so the command starts normally and the lost output is
  // reported at the close.
  fs_.FailName(FileOp::kAppend, "report.txt");
  ExportPlain("report.txt");
  EXPECT_TRUE(display_.Showed("Unable to close ASCII output file"));
  EXPECT_EQ(LogText().find("exported"), std::string::npos);
  EXPECT_NE(LogText().find("Unable to close ASCII output file"), std::string::npos);
}

TEST_F(PrintCommandTest, ExportOptionsDecideTheFormatWhateverTheName) {
  WriteBase(Numbered({10}));
  ExportTo("report.spr");
  // Sprint format (the first line) switched off.
  input_.Key(key::kEnter).Char('y').Key(key::kSpace).Key(key::kEnter);
  Print();
  EXPECT_EQ(FileText("report.spr").find('\x0F'), std::string::npos);
  EXPECT_FALSE(ctx().settings.sprintformat);

  WriteBase(Numbered({10}));
  // The options dialog is left alone here, so the name switches Sprint format on again although
  // the run before left the setting off.
  ExportPlain("REPORT.SPR");
  // The literal is split after \x0F because the F of FORMAT is a hex digit and would be read into
  // the escape. One byte, 19 characters, one byte and the line end make 23.
  EXPECT_EQ(FileText("REPORT.SPR").substr(0, 23), "\x0F" "FORMAT STANDARD.FMT\x0E\r\n");
  EXPECT_EQ(FileText("REPORT.SPR").find("Index of users and topics"), std::string::npos)
      << "one message has no index";
  EXPECT_TRUE(ctx().settings.sprintformat);
}

TEST_F(PrintCommandTest, EmptyNameOrEscEndsTheCommand) {
  WriteBase(Numbered({10}));
  // An empty name is passed on as it is, not joined to the directory, so the command really meets
  // an empty answer.
  ExportTo("");
  input_.Key(key::kEnter);
  Print();
  ExportTo("report.txt");
  input_.Key(key::kEsc);
  Print();
  EXPECT_FALSE(std::filesystem::exists(path("report.txt")));
  EXPECT_EQ(LogText(), "");
}

}  // namespace
}  // namespace tessel::testing_output
