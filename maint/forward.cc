/*
 * Copies the tagged messages as new messages into a chosen folder of the same base. The command
 * collects a Destination step by step, makes sure the index is in step, opens the message text for
 * reading and only then begins a write session. ForwardTagged builds header, control lines,
 * heading and body for each copy and appends them through that session, extending the list as it
 * goes. Once begun, the session is ended whatever stopped the walk, and the counters, the list
 * display and the report follow from the number of copies added.
 */
#include "maint/forward.h"

#include <optional>

#include "core/context.h"
#include "core/log.h"
#include "maint/appending.h"
#include "maint/folder_choice.h"
#include "msgbase/msg_text.h"
#include "msgbase/name_rules.h"
#include "msgbase/subject_junk.h"
#include "msgbase/write_session.h"
#include "netmail/kludges.h"
#include "netmail/netmail_writer.h"
#include "netmail/notice_letters.h"
#include "select/list_scan.h"
#include "ui/field_editor.h"
#include "ui/text.h"

namespace tessel {
namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr int kNameCol = 14;
constexpr int kAddressCol = 54;
constexpr int kAddressWidth = 14;
constexpr int kReportWaitSteps = 10;

// Filled in stages: the operator's own address and the folder first, then name and address from
// row 25, and last the netmail answer. Starting from the own address is what lets a bare node
// number be enough in the dialog.
struct Destination {
  int folder = 0;
  std::string name = "All";
  NetAddress address;
  bool netmail = false;
};

// Reads an unsigned 16-bit number, or nothing. The limit of five digits keeps the sum at 99999 or
// less, so it can't overflow before the range test: "65535" is read, "65536" and an empty text are
// not.
std::optional<std::uint16_t> Number(std::string_view text) {
  if (text.empty() || text.size() > 5)
    return std::nullopt;
  std::uint32_t value = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9')
      return std::nullopt;
    value = value * 10 + static_cast<std::uint32_t>(ch - '0');
  }
  if (value > 65535)
    return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

// Anything that isn't a number leaves the part as it was, which is how omitted parts of an address
// keep their values.
void Take(std::string_view text, std::uint16_t& part) {
  if (std::optional<std::uint16_t> n = Number(text))
    part = *n;
}

// A field of the forwarding prompt: Tab and the arrows move between the
// two, a typed character replaces the text ("42" for another node).
EditFieldOptions RowField(const Context& ctx, int col, int width, KeySet allowed) {
  EditFieldOptions field = StatusLineField(ctx.colours(), col, width, std::move(allowed));
  field.continue_edit = false;
  field.terminators = FormTerminators();
  return field;
}

// The person and address on row 25; false when the operator gave up.
bool AskNameAndAddress(Context& ctx, Destination& dest) {
  const ColourScheme& c = ctx.colours();
  Screen& screen = ctx.screen;
  screen.ClearMessageLine();
  screen.WriteMarked(2, kScreenRows, "Forward ~to~:", c.StatusHighlight, c.StatusColour);
  screen.WriteMarked(50, kScreenRows, "~at~:                [~esc~] abort", c.StatusHighlight,
                     c.StatusColour);
  std::string address_text = AddressText(dest.address);
  KeySet address_keys = KeySet::Range('0', '9');
  address_keys.Add(':').Add('/').Add('.');
  // Both texts are padded with blanks and then cut to the field width, so a shorter text wipes out
  // the rest of a longer one.
  auto show = [&] {
    screen.WriteAt(kNameCol, kScreenRows, Cut(dest.name + std::string(35, ' '), 35),
                   c.StatusColour);
    screen.WriteAt(kAddressCol, kScreenRows,
                   Cut(address_text + std::string(kAddressWidth, ' '), kAddressWidth),
                   c.StatusColour);
  };
  show();
  int field = 0;
  for (;;) {
    KeyCode end;
    if (field == 0) {
      end = EditField(ctx.keyboard, ctx.country, dest.name,
                      RowField(ctx, kNameCol, 35, NameCharacterSet(ctx.settings.wisdom)));
      // Trimmed before the empty test below, so a name of blanks alone counts as empty.
      dest.name = TrimChar(dest.name, ' ');
      if (ctx.settings.wisdom)
        NormaliseName(dest.name);
    } else {
      // The edit works on a copy. A text that can't be read, such as "1:2:3" with its two colons,
      // is dropped, and show() brings the last good address back.
      std::string typed = address_text;
      end = EditField(ctx.keyboard, ctx.country, typed,
                      RowField(ctx, kAddressCol, kAddressWidth, address_keys));
      // Only address_text records that the field was emptied; dest.address keeps its old value, so
      // the test below has to look at the text.
      if (typed.empty())
        address_text.clear();
      else if (ReadForwardAddress(typed, dest.address))
        address_text = AddressText(dest.address);
    }
    show();
    // Leaving either field empty gives up just as Esc does, whichever key ended the edit.
    if (end == key::kEsc || dest.name.empty() || address_text.empty())
      return false;
    const FormStep step = NextFormStep(end, field, 2);
    if (step.action == FormAction::kAccept)
      return true;
    if (step.action == FormAction::kAbort)
      return false;
    field = step.field;
  }
}

// The new message of one forwarded copy, its text and number still to come.
MsgHdr NewHeader(const Context& ctx, const Destination& dest, const MsgHdr& original) {
  const Settings& s = ctx.settings;
  const LocalDateTime now = ctx.clock.Now();
  MsgHdr h;
  h.destnet = dest.address.net;
  h.destnode = dest.address.node;
  h.destzone = static_cast<std::uint8_t>(dest.address.zone);
  h.orignet = s.address.net;
  h.orignode = s.address.node;
  h.origzone = static_cast<std::uint8_t>(s.address.zone);
  h.board = static_cast<std::uint8_t>(dest.folder);
  // Month, day and two-digit year: the 7th of March in a year ending in 95 gives "03-07-95".
  h.postdate = NumberText(now.month, 2) + "-" + NumberText(now.day, 2) + "-" +
               NumberText(now.year % 100, 2);
  std::string hour = NumberText(now.hour, 2);
  // The hour is led by a blank instead of a zero, so five past nine is stored as " 9:05".
  // ForwardHeading trims that blank when it quotes a time.
  if (hour[0] == '0')
    hour[0] = ' ';
  h.posttime = hour + ":" + NumberText(now.minute, 2);
  h.whoto = dest.name;
  h.whofrom = s.user_name;
  h.subject = StripSubjectJunk(original.subject);
  // The two kinds wait for different exports, and only netmail copies get bits in netattr.
  if (dest.netmail) {
    h.msgattr = kMsgLocal | kMsgNetmail | kMsgNetPendingExport;
    h.netattr = kNetKillSent | kNetCrash;
  } else {
    h.msgattr = kMsgLocal | kMsgEchoPendingExport;
  }
  return h;
}

// Forwards the tagged messages; returns how many copies were added.
long ForwardTagged(Context& ctx, WriteSession& session, TextFile& source,
                   const Destination& dest) {
  long done = 0;
  const Settings& s = ctx.settings;
  const long total = ctx.list.CountTags();
  long processed = 0;
  // Asked for once and then counted here. It goes up only after a copy was added, so a failed one
  // uses up no number.
  std::int32_t number = HighestNumberInUse(ctx, session.info()) + 1;
  WalkPace pace(ctx);
  // The list grows behind its last node as copies are added; the walk
  // ends at the node that was last when it began.
  const NodeId last = ctx.list.last();
  for (NodeId n = ctx.list.first(); n != kNoNode; n = n == last ? kNoNode : ctx.list.Next(n)) {
    if (ctx.list[n].tag == 0)
      continue;
    // Any key ends the walk. It is thrown away so that it can't also cut short the wait on the
    // closing report.
    if (pace.KeyPressed()) {
      ctx.keyboard.FlushKeyboard();
      break;
    }
    // Counts the tagged messages looked at, including those skipped just below, so it may run
    // ahead of done.
    ctx.screen.ProgressStep(processed++, total);
    Result<MsgHdr> original = ctx.header_file->Read(ctx.list[n].recno);
    // A deleted or unreadable message is passed over and the others still go; the faults further
    // down end the walk.
    if (!original.ok() || IsDeleted(*original))
      continue;
    const MessageText text = source.ReadText(*original);
    // Only these two faults stop the walk; with any other value the text that was read is used.
    if (text.fault == TextFault::kCannotLocate || text.fault == TextFault::kReadError) {
      ReportFailure(ctx,
                    "Unable to access first text record for message #" +
                        std::to_string(original->msgnum),
                    {.alarm = false});
      break;
    }
    // Tested before the number is narrowed to the 16 bits of the header field.
    if (number > kHighestMessageNumber) {
      ReportFailure(ctx, kNoNumbersText, {.alarm = false});
      break;
    }
    ForwardOrigin origin;
    if (s.folders.Defined(original->board))
      origin.folder_name = s.folders.Name(original->board);
    origin.header = *original;
    // Day first needs both a country setting other than 0 and a message from the operator's own
    // zone; otherwise the date reads month first.
    origin.day_first = ctx.country.date_format != 0 && original->origzone == s.address.zone;
    const std::string kludges =
        dest.netmail ? NetmailKludges(ctx, dest.address)
                     : EchomailKludges(KludgeSourceOf(s),
                                       NextMsgIdSerial(ctx.clock.Now(), ctx.last_msgid_serial));
    MsgHdr header = NewHeader(ctx, dest, *original);
    header.msgnum = static_cast<std::int16_t>(number);
    // The new control lines come first, then the heading, then the body. ForwardedBody takes out
    // the original's control lines, so the copy carries only those made for its new destination.
    auto appended = session.AppendMessage(
        header, kludges + ForwardHeading(origin) + ForwardedBody(text.text));
    if (!appended) {
      // Nothing of this copy stays in the base; it is neither counted nor
      // reported as forwarded.
      ReportFailure(ctx, appended.message(), {.log_mark = "? ", .alarm = false});
      break;
    }
    // The list learns of a copy only after the base holds it, since the record number comes from
    // the append.
    AddToList(ctx, header, appended->recno);
    ++number;
    ++done;
  }
  ctx.screen.ProgressStep(processed, total);
  return done;
}

}  // namespace

// Takes the text apart from the outside in: "1:2/3.4" gives up point 4, then zone 1, then net 2,
// and what is left is node 3. Each mark is cut off before the next is looked for, so the order
// matters. A part that is empty or above 65535 keeps its old value and the result is still true:
// "/7" changes only the node, ".5" only the point.
bool ReadForwardAddress(std::string_view typed, NetAddress& address) {
  for (char mark : {':', '/', '.'}) {
    if (CountChar(mark, typed) > 1)
      return false;
  }
  NetAddress read = address;
  std::string_view rest = typed;
  if (const std::size_t dot = rest.find('.'); dot != std::string_view::npos) {
    Take(rest.substr(dot + 1), read.point);
    rest = rest.substr(0, dot);
  }
  if (const std::size_t colon = rest.find(':'); colon != std::string_view::npos) {
    Take(rest.substr(0, colon), read.zone);
    rest = rest.substr(colon + 1);
  }
  if (const std::size_t slash = rest.find('/'); slash != std::string_view::npos) {
    Take(rest.substr(0, slash), read.net);
    rest = rest.substr(slash + 1);
  }
  Take(rest, read.node);
  address = read;
  return true;
}

// Makes one pass over the text and drops a control line from its mark on, even when the mark
// stands in the middle of a line.
std::string ForwardedBody(std::string_view text) {
  std::string out;
  // The extra sixteenth is for the line feeds that the line ends gain.
  out.reserve(text.size() + text.size() / 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (ch == kKludgeMark) {
      // A control line runs up to and with its CR.
      const std::size_t cr = text.find(kCR, i);
      // A control line without a CR reaches to the end of the text, so nothing after it is copied.
      if (cr == std::string_view::npos)
        break;
      // The loop's own step then passes the CR, so a dropped control line leaves no empty line
      // behind.
      i = cr;
      continue;
    }
    // Dropping every LF and writing one behind each CR gives the same result for text stored with
    // CR alone and with CR LF.
    if (ch == kFiller || ch == kLF || ch == kSoftReturn)
      continue;
    if (ch == kCR)
      out += kCrLf;
    else
      out += ch;
  }
  return out;
}

std::string ForwardHeading(const ForwardOrigin& origin) {
  const MsgHdr& h = origin.header;
  std::string text;
  if (!origin.folder_name.empty())
    text += " * Forwarded from \"" + origin.folder_name + "\"" + std::string(kCrLf);
  text += " * Originally by " + h.whofrom + std::string(kCrLf);
  text += " * Originally to " + h.whoto + std::string(kCrLf);
  text += " * Originally dated " + LongDateText(h.postdate, origin.day_first) + ", " +
          TrimChar(h.posttime, ' ') + std::string(kCrLf);
  // The empty line parts the heading from the body that is appended right behind it.
  text += kCrLf;
  return text;
}

void ForwardCommand(CommandCall& call) {
  Context& ctx = call.ctx;
  if (ctx.list.CountTags() == 0) {
    ctx.screen.ShowMessage("There are no tagged messages which could be forwarded.");
    ctx.keyboard.WaitForKey(kReportWaitSteps);
    return;
  }
  Destination dest;
  // Set before the dialog, which shows this address and reads typed parts over it.
  dest.address = ctx.settings.address;
  // No folder is refused as a source, because tagged messages may come from several; a typed 0
  // beeps instead of ending the command.
  dest.folder = AskDestinationFolder(ctx, "Select the destination board for message forwarding",
                                     DestinationRules{0, false});
  if (dest.folder == 0 || !AskNameAndAddress(ctx, dest))
    return;
  // Enter stands for no here, while Esc leaves the whole command with nothing written.
  const Answer netmail =
      ctx.keyboard.AskYesNo("Include all kludges probably required for netmail [y,N]?", false);
  if (netmail == Answer::kEsc)
    return;
  dest.netmail = netmail == Answer::kYes;
  if (!IndexInStep(ctx, ctx.settings.base_dir, [&] {
        if (ctx.list_control != nullptr)
          ctx.list_control->RunCommand(key::kAltG);
      }))
    return;
  auto source = TextFile::Open(ctx.fs, ctx.settings.base_dir);
  const std::string text_path = BaseFilePath(ctx.fs, ctx.settings.base_dir, kMsgTxtName);
  if (!source) {
    ReportFailure(ctx, "Unable to access file " + text_path, {.alarm = false});
    return;
  }
  WriteSession session(ctx.fs, ctx.settings.base_dir, *ctx.header_file);
  const SessionStatus begun = session.Begin();
  // Fatal outcomes are split off first, so the report below deals only with those the program can
  // carry on after.
  if (begun.fatal())
    FatalError(ctx, begun.message());
  if (!begun) {
    ReportFailure(ctx, begun.message(), {.alarm = false});
    return;
  }
  // Saved before the box is drawn, so that restoring it takes box and progress bar away together.
  const ScreenBuffer before = ctx.screen.SaveScreen();
  ctx.screen.ShowBoxMessage("Forwarding messages to " + dest.name);
  ctx.screen.ProgressFrame();
  ctx.screen.Present();
  ctx.keyboard.FlushKeyboard();
  const long done = ForwardTagged(ctx, session, *source.value(), dest);
  // Reached even after a key or a failure ended the walk, because the copies added before that
  // still belong to the session.
  const SessionStatus ended = session.End();
  if (ended.fatal())
    FatalError(ctx, ended.message());
  ctx.screen.RestoreScreen(before);
  ctx.forwarded_messages += done;
  if (ctx.list_control != nullptr) {
    ctx.list_control->MessagesAppended(dest.folder, done);
    ctx.list_control->RedrawPage();
  }
  // With no copies added there is nothing to tell here: a failure has been reported by
  // ForwardTagged already.
  if (done > 0) {
    const std::string to = " forwarded to " + dest.name;
    const std::string what = done == 1 ? std::string("One message has been")
                                             : std::to_string(done) + " messages have been";
    ctx.screen.ShowMessage(what + to);
    LogLine(ctx, "* " + what + to);
  }
  // A failed close is reported after the success message, as the copies were added all the same;
  // otherwise the message just stays up for its wait.
  if (!ended)
    ReportFailure(ctx, "Unable to close file " + text_path, {.alarm = false});
  else if (done > 0)
    ctx.keyboard.WaitForKey(kReportWaitSteps);
}

}  // namespace tessel
