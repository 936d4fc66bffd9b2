/*
 * Runs the dialogue that copies tagged messages out and builds the header used for message files.
 * WriteTaggedMessagesCommand asks for the format, has AskDirectory settle the target and then
 * hands over to one of two writers; Esc at either question ends the command before a writer is
 * called. MsgFileHeaderOf stands apart from the dialogue: it turns one stored header into a file
 * header without touching screen or disk, taking the date and time text apart with Piece and
 * FieldValue.
 */
#include "maint/write_tagged.h"

#include <algorithm>
#include <optional>

#include "core/context.h"
#include "core/log.h"
#include "ui/dates.h"
#include "ui/field_editor.h"
#include "ui/text.h"

namespace tessel {
namespace {

constexpr int kDirFieldCol = 25;
constexpr int kDirFieldWidth = 55;
constexpr int kMissingWaitSteps = 20;

// The number a piece of a stored date or time holds, blanks around it
// ignored; 0 when it is no number.
int FieldValue(std::string_view text) {
  const std::string digits = TrimChar(text, ' ');
  // Four digits at most keep the value within 9999, so the sum below cannot overflow an int.
  if (digits.empty() || digits.size() > 4)
    return 0;
  int value = 0;
  for (char ch : digits) {
    if (ch < '0' || ch > '9')
      return 0;
    value = value * 10 + (ch - '0');
  }
  return value;
}

// A start past the end gives an empty piece, where substr alone would throw; FieldValue then reads
// it as 0. A short date field therefore needs no length check by the caller.
std::string_view Piece(std::string_view text, std::size_t at, std::size_t count) {
  return at < text.size() ? text.substr(at, count) : std::string_view();
}

std::uint16_t MsgFileAttribute(const MsgHdr& h) {
  struct Bit {
    bool set;
    std::uint16_t bit;
  };
  // The flags come from two separate words of the stored header, msgattr and netattr, and are
  // gathered into one. A flag without a row here does not reach the file.
  const Bit bits[] = {
      {HasFlag(h.msgattr, kMsgPrivate), kMsgFilePrivate},
      {HasFlag(h.msgattr, kMsgReceived), kMsgFileReceived},
      {HasFlag(h.msgattr, kMsgLocal), kMsgFileLocal},
      {HasFlag(h.netattr, kNetKillSent), kMsgFileKillSent},
      {HasFlag(h.netattr, kNetSent), kMsgFileSent},
      {HasFlag(h.netattr, kNetFileAttach), kMsgFileAttached},
      {HasFlag(h.netattr, kNetCrash), kMsgFileCrash},
  };
  std::uint16_t attribute = 0;
  for (const Bit& b : bits) {
    if (b.set)
      attribute |= b.bit;
  }
  return attribute;
}

// The directory to write to; nullopt when the operator gave up. A Hudson
// target must not be the base itself, however its path is written.
std::optional<std::string> AskDirectory(Context& ctx, bool hudson) {
  const ColourScheme& c = ctx.colours();
  // Declared outside the loop so that a refused path is still there when the question comes again.
  std::string typed;
  for (;;) {
    ctx.screen.ClearMessageLine();
    ctx.screen.WriteAt(2, kScreenRows, "To which subdirectory:", c.StatusColour);
    // Asked again, the path typed before stands in the field: a typed
    // character replaces it, the editing keys mend it.
    EditFieldOptions field =
        StatusLineField(c, kDirFieldCol, kDirFieldWidth, KeySet::Range(0x21, 0x7A));
    field.continue_edit = false;
    const KeyCode end = EditField(ctx.keyboard, ctx.country, typed, field);
    ctx.screen.HideCursor();
    // An empty field counts as giving up, just like Esc, so the current directory is not taken by
    // default.
    if (end == key::kEsc || typed.empty())
      return std::nullopt;
    const std::string dir = WithDrive(StripTrailingBackslash(typed));
    if (!ctx.fs.IsDirectory(dir)) {
      ReportFailure(ctx, "The subdirectory \"" + dir + "\" doesn't exist.",
                    {.log_mark = "", .wait_steps = kMissingWaitSteps});
      continue;
    }
    // The question simply comes again here, with no message. Message files skip this test, since
    // only a Hudson target could be the base being read.
    if (hudson && ctx.fs.SameFile(dir, ctx.settings.base_dir))
      continue;
    return dir;
  }
}

}  // namespace

MsgFileHeader MsgFileHeaderOf(const MsgHdr& h) {
  MsgFileHeader file;
  file.from = Cut(h.whofrom, msgfile::kNameWritten);
  file.to = Cut(h.whoto, msgfile::kNameWritten);
  file.subject = Cut(h.subject, msgfile::kSubjectWritten);
  // postdate is MM-DD-YY, posttime [h]h:mm; fields that are no numbers
  // keep the date text and the packed date readable.
  LocalDateTime posted;
  // "03-07-95" gives month 3 from offset 0, day 7 from offset 3 and 95 from offset 6 for FullYear.
  // Text that is no number reads as 0, which the clamp raises to 1 for month and day.
  posted.month = std::clamp(FieldValue(Piece(h.postdate, 0, 2)), 1, 12);
  posted.day = std::clamp(FieldValue(Piece(h.postdate, 3, 2)), 1, 31);
  posted.year = FullYear(FieldValue(Piece(h.postdate, 6, 2)) % 100);
  const std::size_t colon = h.posttime.find(':');
  if (colon != std::string::npos) {
    // The colon is searched for because the hour may have one or two digits: "9:05" has it at 1
    // and gives hour 9, minute 5. Without a colon the time becomes 0:00.
    posted.hour = std::clamp(FieldValue(Piece(h.posttime, 0, colon)), 0, 23);
    posted.minute = std::clamp(FieldValue(Piece(h.posttime, colon + 1, 2)), 0, 59);
  } else {
    posted.hour = posted.minute = 0;
  }
  posted.second = 0;
  file.date_text = MsgDateTimeText(posted);
  file.date_written = DosPackedDate(posted);
  file.time_written = DosPackedTime(posted);
  file.dest_node = h.destnode;
  file.orig_node = h.orignode;
  file.orig_net = h.orignet;
  file.dest_net = h.destnet;
  file.attribute = MsgFileAttribute(h);
  return file;
}

void WriteTaggedMessagesCommand(CommandCall& call) {
  Context& ctx = call.ctx;
  if (ctx.list.CountTags() == 0) {
    ctx.screen.ShowMessage("Please tag some messages first before using this option.");
    ctx.keyboard.WaitForKey(10);
    return;
  }
  const ColourScheme& c = ctx.colours();
  ctx.screen.ClearMessageLine();
  ctx.screen.WriteMarked(16, kScreenRows, "Write in which message format: ~Q~uickBBS or ~*~.~M~SG?",
                         c.StatusHighlight, c.StatusColour);
  const KeyCode format =
      ctx.keyboard.ReadKeyFromSet(KeySet{key::kEnter, key::kEsc, '*', 'M', 'Q'}).code;
  if (format == key::kEsc)
    return;
  // Enter is accepted as well as Q and falls on the QuickBBS side, which makes that format the
  // default.
  const bool msg_files = format == '*' || format == 'M';
  const std::optional<std::string> dir = AskDirectory(ctx, !msg_files);
  if (!dir)
    return;
  if (msg_files)
    WriteTaggedMsgFiles(ctx, *dir);
  else
    CopyTaggedToBase(ctx, *dir);
  // The dialogue and the writers share the screen with the list, so the page is drawn again,
  // provided there is a list control.
  if (ctx.list_control != nullptr)
    ctx.list_control->RedrawPage();
}

}  // namespace tessel
