/*
 * Sends the operator's requests as netmails: a file request for the next version of the program
 * and a request for help. For the first, the operator picks a system from a table, the file name
 * is derived from the program title, and the request is written; when the system is not the
 * programmer's own, a second letter tells the programmer about it. The help request is tried at
 * most once in a run, guarded by a flag in the context. Both signal the mailer only after their
 * letter has been written whole.
 */
#include "netmail/requests.h"

#include <cstdlib>

#include "core/context.h"
#include "core/log.h"
#include "netmail/netmail_writer.h"
#include "netmail/notice_letters.h"
#include "ui/ring_keys.h"
#include "ui/text.h"

namespace tessel {

namespace {

constexpr int kBoxLeft = 16;
constexpr int kBoxTop = 6;
constexpr int kBoxRight = 65;
constexpr int kBoxBottom = 20;
// The list starts below the title and the dividing line. Rows 9 to 19 lie inside the frame, which
// gives room for 11 systems.
constexpr int kFirstRow = 9;
constexpr int kShortPauseMs = 2500;
constexpr std::string_view kIndent = "       ";

// Filled by position, so the order must follow the members of GreetingFacts. The two leading texts
// have the same type, and swapping them would still compile.
GreetingFacts Greeting(const Settings& s) {
  return GreetingFacts{s.SystemText(), s.address_text, s.frontdoor_mode, s.first_name};
}

// Compares names and not addresses. The answer decides both the form of the file name and whether
// the programmer gets a letter of his own.
bool OwnSystem(const Settings& s, const DistributionRow& row) {
  return row.name == s.programmer.name;
}

// A pause the operator may end with a key, in half-second steps.
void Pause(Context& ctx, int ms) {
  // WaitForKey counts half seconds: 2500 ms become 5 steps. The division drops the rest, so
  // anything below 500 ms gives 0.
  ctx.keyboard.WaitForKey(ms / 500);
}

void DrawTable(Context& ctx, const std::string& request) {
  Screen& screen = ctx.screen;
  const ColourScheme& c = ctx.colours();
  // DrawBox takes its colour from the screen's current text colour, which is therefore set for the
  // call and put back afterwards.
  const std::uint8_t old = screen.text_colour();
  screen.set_text_colour(c.DialogColour);
  screen.DrawBox(kBoxLeft, kBoxTop, kBoxRight, kBoxBottom, true);
  screen.set_text_colour(old);
  screen.WriteAt(18, 7, "File request " + request + " from:", c.DialogColour);
  // The line that joins both sides of the frame: 65 - 16 - 1 = 48 dashes and the two end pieces
  // fill the 50 columns from 16 to 65.
  screen.WriteAt(kBoxLeft, 8, "\xC3" + Repeat('\xC4', kBoxRight - kBoxLeft - 1) + "\xB4",
                 c.DialogColour);
  for (std::size_t i = 0; i < ctx.settings.distribution.size(); ++i) {
    const DistributionRow& row = ctx.settings.distribution[i];
    const int y = kFirstRow + static_cast<int>(i);
    // The cuts keep the columns apart: an address of at most 10 characters ends in column 27 and a
    // name of at most 24 in column 52, each leaving one column free before the next.
    screen.WriteAt(18, y, Cut(AddressText(row.address), 10), c.DialogColour);
    screen.WriteAt(29, y, Cut(row.name, 24), c.DialogColour);
    screen.WriteAt(54, y, Cut(row.country, kDistributionCountryMax), c.DialogColour);
  }
}

// The row chosen in the table; nullopt for Esc.
std::optional<std::size_t> ChooseRow(Context& ctx, const std::string& request) {
  DrawTable(ctx, request);
  const ColourScheme& c = ctx.colours();
  const int count = static_cast<int>(ctx.settings.distribution.size());
  // The bar starts on the row that suits the own address best, so that Enter alone is a sensible
  // choice.
  int current =
      static_cast<int>(DefaultDistributionRow(ctx.settings.distribution, ctx.settings.address));
  const KeySet keys{key::kTab,  key::kDown, key::kShiftTab, key::kUp,
                    key::kHome, key::kEnd,  key::kEnter,    key::kEsc};
  for (;;) {
    const int y = kFirstRow + current;
    // Only the colours of the row change, not its text, and the columns of the frame are left out.
    ctx.screen.SetAttributes(kBoxLeft + 1, kBoxRight - 1, y, c.WorkAreaColour);
    const KeyCode k = ctx.keyboard.ReadKeyFromSet(keys).code;
    // The bar is taken away before the key is acted on, while y still belongs to the old row. The
    // next round draws it at the new one.
    ctx.screen.SetAttributes(kBoxLeft + 1, kBoxRight - 1, y, c.DialogColour);
    if (k == key::kEnter)
      return static_cast<std::size_t>(current);
    if (k == key::kEsc)
      return std::nullopt;
    // Moves current, which is passed by reference, within the count rows.
    StepThroughRing(k, count, current);
  }
}

// The netmail that tells the programmer which file went where.
void InformProgrammer(Context& ctx, const std::string& request, const DistributionRow& row) {
  const Settings& s = ctx.settings;
  NetmailLetter letter;
  letter.to = s.programmer.name;
  letter.subject = "File request information";
  letter.dest = s.programmer.address;
  letter.text = NetmailKludges(ctx, s.programmer.address);
  letter.text += std::string(kIndent) + "Hello, " + s.programmer.first_name + ".\r\r";
  letter.text += std::string(kIndent) + "FYI: " + request + " just has been " +
                 "file requested using your program's built-in " + "request facility from " +
                 row.name + ", " + AddressText(row.address) + ".\r\r";
  letter.text += GreetingText(Greeting(s));
  const NetmailWritten w = WriteNetmail(ctx, letter);
  // A failure here is only logged and signalled by a beep. The file request itself is already
  // written and stays valid.
  if (!w.ok()) {
    LogLine(ctx, "? Unable to write the file request information to " + s.programmer.name);
    ctx.keyboard.Beep();
  }
}

}  // namespace

// Makes the name of the file to ask for from the title's first word in capitals and the version in
// brackets, raised by one. "Name [2.41]" gives major 2 and minor 41, and so "NAME242.*".
std::string RequestName(std::string_view title, bool own_system) {
  const std::string word = UpperText(title.substr(0, title.find(' ')));
  // The programmer's own system is asked for the bare word, without version or extension.
  if (own_system)
    return word;
  const std::size_t open = title.find('[');
  // The search starts at the bracket, so a dot in the program's name is not taken for the one in
  // the version. atoi stops at the closing bracket by itself.
  const std::size_t dot = title.find('.', open);
  int major = std::atoi(std::string(title.substr(open + 1, dot - open - 1)).c_str());
  int minor = std::atoi(std::string(title.substr(dot + 1)).c_str());
  // The minor number has two digits: after 1.99 comes 2.00, so the carry goes into the major
  // number.
  if (++minor > 99) {
    minor = 0;
    ++major;
  }
  return word + std::to_string(major) + NumberText(minor, 2) + ".*";
}

// Looks for a row whose net range holds the own net, then for the fallback row of the zone, and
// else takes the first row. The two loops are separate so that a matching range wins even when the
// fallback stands above it. An empty table also gives 0, so the caller needs at least one row.
std::size_t DefaultDistributionRow(const DistributionTable& table, const NetAddress& own) {
  for (std::size_t i = 0; i < table.size(); ++i) {
    const DistributionRow& r = table[i];
    // A range of 0 to 0 means that the row has none; without this test it would match an own net
    // of 0.
    if (r.zone == own.zone && (r.net_low != 0 || r.net_high != 0) && own.net >= r.net_low &&
        own.net <= r.net_high)
      return i;
  }
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (table[i].zone == own.zone && table[i].zone_fallback)
      return i;
  }
  return 0;
}

void CheckForNewVersionCommand(CommandCall& call) {
  Context& ctx = call.ctx;
  const Settings& s = ctx.settings;
  const ScreenBuffer before = ctx.screen.SaveScreen();
  // The table shows the name in its versioned form, as no system is chosen yet. It is worked out
  // again below once the row is known.
  const std::optional<std::size_t> chosen = ChooseRow(ctx, RequestName(kProgramTitle, false));
  ctx.screen.RestoreScreen(before);
  if (!chosen)
    return;
  const DistributionRow& row = s.distribution[*chosen];
  const std::string request = RequestName(kProgramTitle, OwnSystem(s, row));
  ctx.screen.ShowMessage("Please wait a few seconds...");
  ctx.screen.Present();
  // Nothing was requested: said on row 25 and in the log, then the screen
  // as it was.
  auto fail = [&](const std::string& text) {
    ctx.screen.ShowMessage(text);
    LogLine(ctx, "? " + text);
    ctx.keyboard.Beep();
    // The text must be on the screen before the sleep begins, or the operator would not get to
    // read it.
    ctx.screen.Present();
    ctx.clock.SleepMs(kShortPauseMs);
    ctx.screen.RestoreScreen(before);
  };
  const std::string no_file = "Unable to create new file attach in " + s.netmail_dir;
  // Asked before anything is composed, so that a missing folder is reported without using up a
  // MSGID serial. WriteNetmail can still fail on the folder later, which is why the same text is
  // used again below.
  if (NextMsgFileName(ctx.fs, s.netmail_dir).empty())
    return fail(no_file);
  NetmailLetter letter;
  letter.to = row.name;
  // In a file request the subject carries the name of the file, so the letter needs no text beyond
  // its control lines.
  letter.subject = request;
  letter.dest = row.address;
  letter.attribute = kFileRequestAttribute;
  letter.text = NetmailKludges(ctx, row.address);
  const NetmailWritten w = WriteNetmail(ctx, letter);
  const std::string where = row.name + ", " + AddressText(row.address);
  // A folder the file cannot be made in is reported as a missing one; a
  // request that could not be written whole is gone again.
  if (w.fault == NetmailFault::kHeader || w.fault == NetmailFault::kNoDirectory)
    return fail(no_file);
  if (!w.ok())
    return fail("Unable to file request " + request + " from " + where);
  if (!OwnSystem(s, row))
    InformProgrammer(ctx, request, row);
  // Comes after the letter to the programmer, so that one signal covers both netmails.
  SignalRescan(ctx);
  const std::string text = request + " has been file requested from " + where;
  ctx.screen.ShowMessage(text);
  LogLine(ctx, "* " + text);
  Pause(ctx, kShortPauseMs);
  ctx.screen.RestoreScreen(before);
}

void HelpRequestCommand(CommandCall& call) {
  SendHelpRequest(call.ctx, true);
}

void SendHelpRequest(Context& ctx, bool from_list) {
  if (ctx.help_request_sent)
    return;
  // Set before the letter is written, so a failed attempt is not repeated in this run either.
  ctx.help_request_sent = true;
  const Settings& s = ctx.settings;
  NetmailLetter letter;
  letter.to = s.programmer.name;
  letter.subject = "Help with " + std::string(kProgramTitle);
  letter.dest = s.programmer.address;
  std::string& t = letter.text;
  t = NetmailKludges(ctx, s.programmer.address);
  // One more control line, so it has to be added before the first line of the text.
  if (s.user_name_lower_first)
    t += "\x01YAKD\r\n";
  t += std::string(kIndent) + "Hello, " + s.programmer.first_name + ".\r\r";
  t += std::string(kIndent) + "Although your program has a wonderful, " +
       "context-sensitive pulldown menu I have to confess " +
       "that I felt the urgent need to press the F1 key";
  if (from_list)
    t += " from the main menu";
  t += std::string(".  I have read all the documentation [ahem] available ") +
       "for this program.  Just for safety of course I tried " +
       "to run the program without Windows";
  // The full stop is added separately below, as this part may still lengthen the sentence.
  if (!s.desqview.empty())
    t += " or DESQview " + s.desqview;
  t += ".";
  if (ctx.input.MousePresent()) {
    t += std::string("  Being completely desparated I even disabled ") +
         "my computer's mouse driver to check if the main " + "menu works faster.";
  }
  // A numeric coprocessor is part of every processor this runs on;
  // expanded memory is never present.
  t += "  Maybe I also should remove the numeric coprocessor, who knows?";
  t += "\r\r";
  t += std::string(kIndent) +
       "But still no chance: " + "is there really no online help available in this " +
       "program?  Why?  What else are you doing instead " +
       "of writing a help system?  What a pity!" + "\r\r";
  t += GreetingText(Greeting(s));
  const NetmailWritten w = WriteNetmail(ctx, letter);
  if (!w.ok()) {
    // Only a text that could not be written whole is logged; the other failures end the command
    // without a word.
    if (w.fault == NetmailFault::kBody)
      LogLine(ctx, "? Unable to write the help request to " + s.programmer.name);
    return;
  }
  SignalRescan(ctx);
  const ScreenBuffer before = ctx.screen.SaveScreen();
  ctx.screen.ShowMessage("Your request for help has been sent to the programmer :-)");
  LogLine(ctx, "! Help request successfully sent to " + s.programmer.name);
  // Ten half-second steps, so the message stays for up to five seconds unless a key is pressed.
  ctx.keyboard.WaitForKey(10);
  ctx.screen.RestoreScreen(before);
}

}  // namespace tessel
