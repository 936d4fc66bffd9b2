// The print run: the output chosen and opened, the options asked, then the
// highlighted message or the tagged walk written, closed and logged.
#include "output/print.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/context.h"
#include "core/log.h"
#include "msgbase/header_reader.h"
#include "msgbase/msg_text.h"
#include "output/message_writer.h"
#include "output/output_settings.h"
#include "output/print_target.h"
#include "ui/field_editor.h"
#include "ui/text.h"

namespace tessel {
namespace {

// Handed to WaitForKey after a complaint, so every complaint of this run stays up under the same
// limit.
constexpr int kFailureWaitSteps = 10;
constexpr long kMessagesPerKeyLook = 16;
// The label "Output filename:" starts in column 2 and has 16 characters, so it ends in column 17.
// The field then covers columns 19 to 67 and leaves a blank before the abort hint in column 69; a
// change of width or column has to keep both gaps.
constexpr int kNameFieldCol = 19;
constexpr int kNameFieldWidth = 49;
// Compared with a name already turned to capitals, so it has to stay in capitals itself.
constexpr std::string_view kPrinterName = "PRN";
constexpr std::string_view kDefaultExportName = "ECHOMAIL.TXT";
constexpr std::string_view kFileExistsQuestion =
    "~File exists~.  Overwrite (~y~, ~n~, ~Esc~) or Append (~a~)?";
constexpr std::string_view kOrderQuestion =
    "Print by message ~n~umber or in ~r~eply-linked sequence [~N~, ~R~, ~Esc~]?";
constexpr std::string_view kStartQuestion = "Press ~any key~ to start printing or [~esc~] to abort.";
constexpr std::string_view kNoPrinterText = "Unable to access the printer.";
constexpr std::string_view kPrinterErrorText = "Error in accessing the printer";
constexpr std::string_view kFileCloseText = "Unable to close ASCII output file";
constexpr std::string_view kDeletedText =
    "It's impossible to print a message which has been deleted.";
constexpr std::string_view kNoFirstBlockText = "Unable to locate first text record.";
constexpr std::string_view kNoTextRecordText = "Unable to locate text record";

bool IsPrinterName(std::string_view name) {
  return UpperText(name) == kPrinterName;
}

// The editor's character table: no configuration supplies one, so it
// leaves every byte as it is.
const TranslationTable& EditorTable() {
  static const TranslationTable table = PrinterSettings::IdentityTranslation();
  return table;
}

// One object serves one command. The order in Run matters: the output is opened first, the options
// are asked next, and only then is the writer built, because it needs both the answers and the
// output's buffer. The printing methods then share the counters and stop flags that WriteOne and
// PollKeys set, and each path ends by closing or abandoning the output.
class PrintRun {
 public:
  // The header file is dereferenced here, so the caller must have checked it for null. The screen
  // is saved before anything is drawn, as the picture to return to when there is no list control.
  explicit PrintRun(Context& ctx)
      : ctx_(ctx),
        reader_(*ctx.header_file),
        chain_reader_(*ctx.header_file),
        before_(ctx.screen.SaveScreen()) {}

  void Run();

 private:
  // The output file named on row 25 and opened; false when the command ends.
  bool ChooseFile();
  bool OpenFile(const std::string& name, bool exists, bool append);
  bool OpenPrinter();
  // The options of the run; false when the command ends.
  bool AskOptions();
  void BuildSetup();
  void PrintHighlighted();
  void PrintTagged();
  // Follows the reply chain of a message just handled in the tagged walk.
  void FollowChain(NodeId from, MsgHdr last);
  // The next node in list order behind `after` that carries the number.
  NodeId NextWithNumber(NodeId after, std::uint16_t number) const;
  // Writes one message that is not deleted; false when its text cannot be
  // reached.
  bool WriteOne(const MsgHdr& header);
  // Reads keys typed meanwhile; Esc stops the run before the next message.
  void PollKeys();
  void Finish();
  // Ends the command before anything was written.
  void GiveUp();
  void Complain(std::string_view text, bool alarm);
  void RestoreList();

  Context& ctx_;
  // The walk in list order keeps its read-ahead; the jumps along reply
  // chains read through a reader of their own.
  HeaderReader reader_;
  HeaderReader chain_reader_;
  ScreenBuffer before_;
  std::unique_ptr<PrintTarget> target_;
  // Opened after the output but before the options are asked, and used by both printing methods.
  std::unique_ptr<TextFile> text_;
  std::string text_bytes_;  // the text of the message being written
  PrintSetup setup_;
  std::optional<MessageWriter> writer_;
  ExportOptions export_;
  bool printer_ = false;
  bool printer_table_ = false;
  bool reply_linked_ = true;
  bool abort_ = false;
  // Set only when a text cannot be reached, not when the output fails. WriteOne returns false for
  // both, and PrintTagged tells them apart by this flag.
  bool text_failed_ = false;
  // Counted once before the walk. FollowChain takes tags away as it goes, so a later count would
  // give the percentage a shrinking total.
  long tagged_ = 0;
  long written_ = 0;
  // No real percentage is negative, so the first message draws the bar even when it stands at 0.
  long shown_percent_ = -1;
  // List position of every node, for the reply-chain lookups.
  std::vector<std::int32_t> position_;
};

void PrintRun::Run() {
  Settings& s = ctx_.settings;
  if (s.print2file) {
    if (!ChooseFile()) {
      RestoreList();
      return;
    }
  } else {
    if (PageLayoutDialog(ctx_)) {
      RestoreList();
      return;
    }
    s.printfile = std::string(kPrinterName);
    if (!OpenPrinter()) {
      RestoreList();
      return;
    }
  }
  // Derived from the name and not from print2file, since the printer's name may also be typed into
  // the filename field.
  printer_ = IsPrinterName(s.printfile);
  // The extension preselects the Sprint format in whatever case it was typed: "out.spr" becomes
  // "OUT.SPR" and matches. FileExportDialog can still change the choice.
  s.sprintformat = UpperText(s.printfile).find(".SPR") != std::string::npos;
  tagged_ = ctx_.list.CountTags();

  Result<std::unique_ptr<TextFile>> text = TextFile::Open(ctx_.fs, s.base_dir);
  if (!text) {
    // The output is already open at this point, so it is given up before the error is shown;
    // otherwise a file just created would stay behind empty.
    target_->Abandon(ctx_.fs);
    FatalError(ctx_, UnableToOpenText(BaseFilePath(ctx_.fs, s.base_dir, kMsgTxtName)));
  }
  text_ = std::move(text).value();
  if (!AskOptions()) {
    GiveUp();
    return;
  }
  BuildSetup();
  if (tagged_ == 0) {
    PrintHighlighted();
  } else {
    PrintTagged();
  }
}

// Goes round again only when the user declines to overwrite; every other answer leaves the loop
// with an opened output or with false.
bool PrintRun::ChooseFile() {
  Settings& s = ctx_.settings;
  Screen& screen = ctx_.screen;
  const ColourScheme& c = ctx_.colours();
  for (;;) {
    screen.ClearMessageLine();
    screen.WriteAt(2, kScreenRows, "Output filename:", c.StatusColour);
    screen.WriteAt(69, kScreenRows, "[esc] abort", c.StatusColour);
    screen.WriteAt(70, kScreenRows, "esc", c.StatusHighlight);
    EditFieldOptions field =
        StatusLineField(c, kNameFieldCol, kNameFieldWidth, KeySet::Range(0x21, 0x7E));
    field.done_attr = c.StatusHighlight;
    field.continue_edit = false;
    std::string name = s.printfile;
    const KeyCode end = EditField(ctx_.keyboard, ctx_.country, name, field);
    if (end == key::kEsc || name.empty())
      return false;
    // A remembered name longer than the field is taken whole when it was
    // left as it stood: a cut path names another file.
    if (s.printfile.size() > static_cast<std::size_t>(kNameFieldWidth) &&
        name == s.printfile.substr(0, kNameFieldWidth)) {
      name = s.printfile;
    }
    // Stored before the name is tested, so it is offered again next time even if the file cannot
    // be opened or the next question is left with Esc.
    s.printfile = name;
    if (IsPrinterName(name))
      return OpenPrinter();
    if (!ctx_.fs.Exists(name))
      return OpenFile(name, false, false);
    // A directory passes the Exists test too, so it is turned away before the user is asked about
    // overwriting it.
    if (ctx_.fs.IsDirectory(name)) {
      Complain("Unable to write to " + name, true);
      return false;
    }
    screen.ClearMessageLine();
    screen.WriteMarked(16, kScreenRows, kFileExistsQuestion, c.StatusHighlight, c.StatusColour);
    const KeyCode answer = ctx_.keyboard.ReadKeyFromSet({key::kEsc, 'A', 'N', 'Y'}).code;
    if (answer == key::kEsc)
      return false;
    if (answer == 'N') {
      s.printfile = FindNoCase(ctx_.fs, s.base_dir, std::string(kDefaultExportName));
      continue;
    }
    return OpenFile(name, true, answer == 'A');
  }
}

// Passes on what may be done to the file later. A new file counts as created and may be removed by
// Abandon; an overwritten one is marked for truncation; an appended one is neither, so its old
// contents stay.
bool PrintRun::OpenFile(const std::string& name, bool exists, bool append) {
  OpenOptions options;
  options.mode = OpenMode::kReadWriteDenyWrite;
  options.create = true;
  Result<std::unique_ptr<File>> file = ctx_.fs.Open(name, options);
  if (!file) {
    Complain("Unable to write to " + name, true);
    return false;
  }
  // An overwritten file loses its contents only once the run writes.
  target_ = std::make_unique<PrintTarget>(std::move(file).value(), exists && !append, !exists);
  return true;
}

bool PrintRun::OpenPrinter() {
  Result<std::unique_ptr<PrintPipe>> pipe =
      ctx_.system.OpenPrinter(PrintCommandOf(ctx_.settings));
  if (!pipe) {
    LogLine(ctx_, "? Printer: " + pipe.message());
    Complain(std::string(kNoPrinterText) + "  " + pipe.message(), true);
    return false;
  }
  target_ = std::make_unique<PrintTarget>(std::move(pipe).value());
  // The init string only waits in the buffer here. If the user backs out at a later question,
  // Abandon drops it and the printer receives nothing.
  target_->buffer() += ctx_.settings.printer.init_string;
  return true;
}

// Files take their options from one dialog, the printer from up to three questions. Esc at any of
// them returns false, and Run then gives up the opened output.
bool PrintRun::AskOptions() {
  Settings& s = ctx_.settings;
  Screen& screen = ctx_.screen;
  const ColourScheme& c = ctx_.colours();
  if (!printer_) {
    export_.sprint = s.sprintformat;
    export_.suppress_kludges = ctx_.print_layout.suppress_kludges;
    const bool aborted = FileExportDialog(ctx_, export_);
    // What was toggled stays toggled, Esc or not.
    s.sprintformat = export_.sprint;
    ctx_.print_layout.suppress_kludges = export_.suppress_kludges;
    reply_linked_ = export_.reply_linked;
    return !aborted;
  }
  if (s.printer.translates) {
    const Answer answer =
        ctx_.keyboard.AskYesNo("Use the printer character translation table [Y,n]?", true);
    if (answer == Answer::kEsc)
      return false;
    printer_table_ = answer == Answer::kYes;
  }
  // The order matters only for several messages, so it is not asked when just the highlighted one
  // is printed.
  if (tagged_ > 0) {
    screen.ClearMessageLine();
    screen.WriteMarked(9, kScreenRows, kOrderQuestion, c.StatusHighlight, c.StatusColour);
    const KeyCode order = ctx_.keyboard.ReadKeyFromSet({key::kEsc, 'N', 'R'}).code;
    if (order == key::kEsc)
      return false;
    reply_linked_ = order == 'R';
  }
  screen.ClearMessageLine();
  screen.WriteMarked(16, kScreenRows, kStartQuestion, c.StatusHighlight, c.StatusColour);
  const KeyRead start = ctx_.keyboard.ReadKeyFromSet(KeySet::All());
  // An extended key can carry the same code as Esc, so only the plain key aborts.
  if (!start.extended && start.code == key::kEsc) {
    s.printfile.clear();
    return false;
  }
  return true;
}

// Gathers the answers and the layout into one setup. It needs target_ open and AskOptions
// finished, because the writer is built from both at the end.
void PrintRun::BuildSetup() {
  const Settings& s = ctx_.settings;
  const PrintLayout& layout = ctx_.print_layout;
  setup_.printer = printer_;
  setup_.sprint = !printer_ && s.sprintformat;
  setup_.reply_linked = reply_linked_;
  setup_.printable_lines = layout.printable_lines;
  // The layout's width applies to the printer alone; a file gets the fixed width whatever the
  // layout says.
  setup_.printable_width = printer_ ? layout.printable_width : kFilePrintableWidth;
  setup_.left_margin = layout.left_margin;
  setup_.top_margin = layout.top_margin;
  setup_.suppress_kludges = layout.suppress_kludges;
  if (printer_) {
    // The setup holds a pointer to the table, not a copy, so the table must outlive the run. The
    // one in the settings and the static editor table both do; null stands for no table chosen.
    setup_.translation = printer_table_ ? &s.printer.translation : nullptr;
    setup_.names_on = s.printer.names_on;
    setup_.names_off = s.printer.names_off;
    setup_.flags_on = s.printer.flags_on;
    setup_.flags_off = s.printer.flags_off;
  } else {
    setup_.translation = export_.editor_table ? &EditorTable() : nullptr;
  }
  setup_.hex = s.hexnumbers;
  setup_.country = ctx_.country;
  setup_.valid = ValidDatesOf(ctx_);
  // The writer works on the target's own buffer. WriteOne, Finish and the init string therefore
  // add to the same bytes, and their order in the output is the order of the calls.
  writer_.emplace(setup_, target_->buffer());
}

// Checks everything that can rule the message out before the first byte is produced. Until then
// the output can still be abandoned, which leaves an existing file as it was and removes a new
// one.
void PrintRun::PrintHighlighted() {
  ctx_.screen.ShowMessage(printer_ ? "Printing... please wait a few moments."
                                   : "Writing to file... please wait a few moments.");
  ctx_.screen.Present();
  const NodeId node = ctx_.list.current();
  if (node == kNoNode) {
    GiveUp();
    return;
  }
  Result<MsgHdr> header = reader_.Read(ctx_.list[node].recno);
  if (!header) {
    GiveUp();
    return;
  }
  if (IsDeleted(*header)) {
    target_->Abandon(ctx_.fs);
    Complain(kDeletedText, false);
    RestoreList();
    return;
  }
  if (!text_->FirstBlockReachable(*header)) {
    target_->Abandon(ctx_.fs);
    Complain(kNoFirstBlockText, true);
    RestoreList();
    return;
  }
  // Keys left over from the dialogs are dropped, or PollKeys could take an old Esc for an abort.
  ctx_.keyboard.FlushKeyboard();
  if (setup_.sprint)
    writer_->SprintPrologue();
  if (!WriteOne(*header))
    Complain(kNoTextRecordText, true);
  Finish();
}

// Walks the list once from the top and, in reply order, leaves it at each message to follow the
// replies. A message written on such a detour loses its tag, so the walk passes it by later and
// nothing is written twice.
void PrintRun::PrintTagged() {
  Screen& screen = ctx_.screen;
  screen.GreyListRows();
  screen.ProgressFrame();
  screen.ShowBoxMessage(printer_ ? "Printing... press [esc] to abort."
                                 : "Writing to file... press [esc] to abort.");
  screen.Present();
  ctx_.keyboard.FlushKeyboard();
  if (setup_.sprint)
    writer_->SprintPrologue();

  MsgList& list = ctx_.list;
  if (reply_linked_) {
    // Node ids say nothing about list order, so each node's position is recorded once.
    // NextWithNumber relies on this table, which is filled only for reply order, and on the list
    // keeping its order during the run.
    position_.assign(list.size(), -1);
    std::int32_t at = 0;
    for (NodeId n = list.first(); n != kNoNode; n = list.Next(n))
      position_[static_cast<std::size_t>(n)] = at++;
  }
  for (NodeId node = list.first(); node != kNoNode && !abort_ && !text_failed_;
       node = list.Next(node)) {
    if (list[node].tag == 0)
      continue;
    // A header that cannot be read is skipped, and the walk goes on with the next tagged message.
    Result<MsgHdr> header = reader_.Read(list[node].recno);
    if (!header)
      continue;
    // A deleted message is not written, but its replies are still followed below.
    if (!IsDeleted(*header) && !WriteOne(*header))
      break;
    if (reply_linked_ && header->nextreply != 0)
      FollowChain(node, std::move(header).value());
  }
  // After a text failure the remaining tags are kept; otherwise they are all cleared, also when
  // Esc ended the walk.
  if (text_failed_) {
    Complain(kNoTextRecordText, true);
  } else {
    list.ClearTags();
    if (ctx_.list_control != nullptr)
      ctx_.list_control->RedrawPage();
  }
  Finish();
}

// Follows nextreply from message to message and writes each one that is tagged. Each step lands
// further down the list than the one before, so links that form a circle cannot keep it going
// forever.
void PrintRun::FollowChain(NodeId from, MsgHdr last) {
  MsgList& list = ctx_.list;
  NodeId at = from;
  while (last.nextreply != 0 && !abort_ && !text_failed_) {
    const NodeId next = NextWithNumber(at, last.nextreply);
    // The chain ends at a message that is not tagged or cannot be read:
    // going on from the message before would find the same one again.
    if (next == kNoNode || list[next].tag == 0)
      return;
    // A reply mostly stands a little ahead in the list, in what the walk
    // has read ahead already.
    const std::uint32_t recno = list[next].recno;
    Result<MsgHdr> header =
        reader_.Holds(recno) ? reader_.Read(recno) : chain_reader_.Read(recno);
    if (!header)
      return;
    // A deleted message is left out but does not break the chain: its own nextreply leads on. Its
    // tag stays, and the main walk skips it again later.
    if (!IsDeleted(*header)) {
      if (!WriteOne(*header))
        return;
      list.SetTag(next, false);
    }
    last = std::move(header).value();
    at = next;
  }
}

// Several nodes can carry the same number, so the nearest one behind the start is taken. With the
// start at position 4 and matches at 2, 7 and 9, the one at 2 is ignored and the one at 7 is
// returned.
NodeId PrintRun::NextWithNumber(NodeId after, std::uint16_t number) const {
  // Zero means no reply. Numbers above 32767 would turn negative in the cast to 16 signed bits
  // below, so they count as not found.
  if (number == 0 || number > 32767)
    return kNoNode;
  const std::int32_t from = position_[static_cast<std::size_t>(after)];
  NodeId best = kNoNode;
  for (NodeId n : ctx_.list.NodesWithNumber(static_cast<std::int16_t>(number))) {
    const std::int32_t at = position_[static_cast<std::size_t>(n)];
    if (at > from && (best == kNoNode || at < position_[static_cast<std::size_t>(best)]))
      best = n;
  }
  return best;
}

bool PrintRun::WriteOne(const MsgHdr& header) {
  if (target_->failed())
    return false;
  // Only these two faults stop the run; with any other result the message is written with the text
  // that was delivered.
  const TextFault fault = text_->ReadTextInto(header, text_bytes_);
  if (fault == TextFault::kCannotLocate || fault == TextFault::kReadError) {
    text_failed_ = true;
    return false;
  }
  // Only a netmail shows its addresses.
  AddressTexts addresses;
  if (HasFlag(header.msgattr, kMsgNetmail)) {
    // The addresses from the header alone stand as a fallback. They are replaced only if the first
    // text block can be read.
    addresses = AddressTextsOf(header, {});
    if (header.numblocks > 0) {
      if (Result<MsgTxtBlock> first = text_->ReadBlock(header.startblock))
        addresses = AddressTextsOf(header, first->Text());
    }
  }
  writer_->WriteMessage(header, ctx_.settings.folders.Name(header.board), addresses, text_bytes_);
  ++written_;
  target_->Sent();
  // The bar moves in hundredths: drawing it for every message would show
  // nothing more.
  if (tagged_ > 0) {
    // Whole-number division: with 300 tagged messages, the first two give 0 and the third gives 1,
    // so the bar is drawn at the first and the third.
    const long percent = written_ * 100 / tagged_;
    if (percent != shown_percent_) {
      shown_percent_ = percent;
      ctx_.screen.ProgressStep(written_, tagged_);
    }
  }
  // A look at the keyboard costs a system call: one every few messages
  // answers Esc as fast.
  if ((written_ - 1) % kMessagesPerKeyLook == 0)
    PollKeys();
  // A failing output ends the walk; Finish reports it.
  return !target_->failed();
}

// Takes every waiting key, so that an Esc typed behind other keys is found too. It only sets the
// flag; the loops test it before they start another message.
void PrintRun::PollKeys() {
  while (ctx_.input.KeyWaiting()) {
    const std::optional<BiosKey> key = ctx_.input.TakeKey();
    if (!key)
      break;
    if (!key->extended() && key->ch == key::kEsc)
      abort_ = true;
  }
}

// Adds the closing bytes, then closes the output. They must be in the buffer before Close, which
// does the last sending and returns the first failure of the whole run.
void PrintRun::Finish() {
  Settings& s = ctx_.settings;
  std::string& out = target_->buffer();
  if (printer_) {
    s.printfile.clear();
    // A form feed ejects the page on which the run was broken off; it has to go out before the
    // reset string.
    if (abort_)
      out.push_back('\x0C');
    out += s.printer.reset_string;
  }
  if (setup_.sprint && written_ > 1)
    writer_->SprintEpilogue();
  const Status closed = target_->Close();
  // The list is put back first so that a complaint appears over it and not over the progress box,
  // and once more after the complaint.
  RestoreList();
  if (!closed.ok()) {
    std::string text(printer_ ? kPrinterErrorText : kFileCloseText);
    if (printer_)
      text += ": " + closed.message();
    LogLine(ctx_, "! " + text);
    Complain(text, true);
    RestoreList();
    return;
  }
  if (written_ == 0)
    return;
  const std::string count = written_ == 1 ? "One message has" : std::to_string(written_) +
                                                                    " messages have";
  LogLine(ctx_, ": " + count + (printer_ ? " been printed" : " been exported to " + s.printfile));
}

// For endings before any output was sent: waiting bytes are dropped and the list returns without a
// message.
void PrintRun::GiveUp() {
  if (target_ != nullptr)
    target_->Abandon(ctx_.fs);
  RestoreList();
}

void PrintRun::Complain(std::string_view text, bool alarm) {
  ctx_.screen.ShowMessage(text);
  if (alarm && SoundsAllowed(ctx_))
    AlarmSound(ctx_);
  ctx_.keyboard.WaitForKey(kFailureWaitSteps);
}

void PrintRun::RestoreList() {
  ctx_.screen.RestoreScreen(ctx_.list_control != nullptr ? ctx_.list_control->MainImage()
                                                         : before_);
}

}  // namespace

void PrintMessagesCommand(CommandCall& call) {
  // PrintRun dereferences the header file in its constructor, so without an open one the command
  // does nothing.
  if (call.ctx.header_file == nullptr || !call.ctx.header_file->is_open())
    return;
  PrintRun(call.ctx).Run();
}

}  // namespace tessel
