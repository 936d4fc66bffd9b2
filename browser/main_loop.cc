// The command loop of the main screen: the opening, one key (or one command
// handed back by the menu) per turn, the toggles handled right here, and the
// exit sequence.
#include "app/core/main_loop.h"
#include "app/core/rebuild_reporter.h"

#include <memory>

#include "app/core/context.h"
#include "app/core/exit_sequence.h"
#include "app/core/log.h"
#include "browser/command_keys.h"
#include "browser/main_screen.h"
#include "msgbase/index_rebuild.h"
#include "msgbase/list_load.h"
#include "ui/system_info.h"
#include "view/hex_dump.h"
#include "view/viewer.h"

namespace tessel {
namespace {

constexpr std::string_view kDeletedTextRefusal =
    "It's impossible to display the text of a deleted message.";
constexpr int kRefusalWaitSteps = 10;

// The folder counters of MSGINFO.BBS; nullopt when the record cannot be
// read whole (the list still works, the counters show 0).
std::optional<MsgInfo> ReadMsgInfo(FileSystem& fs, const std::string& path, bool* opened) {
  Result<std::unique_ptr<File>> file = fs.Open(path, OpenOptions{});
  *opened = file.ok();
  if (!file.ok())
    return std::nullopt;
  MsgInfoBytes bytes{};
  Result<std::size_t> got = (*file)->ReadAt(0, bytes);
  (*file)->Close();
  if (!got.ok() || *got != bytes.size())
    return std::nullopt;
  Result<MsgInfo> info = DecodeMsgInfo(bytes);
  if (!info.ok())
    return std::nullopt;
  return *info;
}

class MainLoop {
 public:
  explicit MainLoop(Context& ctx) : ctx_(ctx), page_(ctx) {}

  void Run() {
    Open();
    for (;;) {
      const KeyCode command = Turn();
      if (IsExitKey(command))
        break;
    }
    ExitSequence(ctx_, snapshot_);
  }

 private:
  void Open();
  void BuildKeys();
  // One turn: the page shown, a key read (unless a command is pending) and
  // its command run. Returns the command.
  KeyCode Turn();
  void Run(KeyCode command, bool from_menu);
  void MessageText();
  void HexDumpOfHeader();
  void RebuildIndex();
  void ToggleAccess();
  void ToggleWisdom();
  std::string InfoPath() const {
    return BaseFilePath(ctx_.fs, ctx_.settings.base_dir, kMsgInfoName);
  }

  Context& ctx_;
  MainScreen page_;
  KeySet keys_;
  KeyCode command_ = 0;
  bool pending_ = false;
  SettingsSnapshot snapshot_;
};

void MainLoop::Open() {
  Settings& settings = ctx_.settings;
  bool opened = false;
  const std::string info_path = InfoPath();
  std::optional<MsgInfo> info = ReadMsgInfo(ctx_.fs, info_path, &opened);
  if (!opened)
    FatalError(ctx_, "Unable to open file " + info_path);
  if (info)
    page_.SetFolderCounts(*info);

  if (!ctx_.header_file) {
    ctx_.header_file = std::make_unique<HeaderFile>(
        ctx_.fs, settings.header_path.empty() ? HeaderFilePath(ctx_.fs, settings.base_dir)
                                              : settings.header_path);
  }
  bool read_write = settings.accessmode;
  if (Status st = ctx_.header_file->OpenForRun(&read_write); !st.ok()) {
    FatalError(ctx_, st.message());
  }
  settings.accessmode = read_write;

  if (ctx_.list.deleted_entries()) {
    ctx_.screen.ShowMessage(kCheckingDeletedText);
    ctx_.screen.Present();
    CheckDeletedEntries(ctx_.list, *ctx_.header_file);
  }
  // Taken once the deleted messages have their numbers back: they are in
  // the list and can be located like the others.
  page_.TakeNumberRange();

  page_.InitImages();
  page_.ShowFirstPage();
  page_.TakeHighlighted();
  page_.WriteStatusLine();

  if (!settings.accessmode) {
    const ScreenBuffer before = ctx_.screen.SaveScreen();
    ctx_.screen.ShowMessage("Read this, " + settings.first_name + ".");
    WarningBox(ctx_, WarningKind::kReadOnly);
    ctx_.screen.RestoreScreen(before);
  }
  if (UnderDoubleDos()) {
    const ScreenBuffer before = ctx_.screen.SaveScreen();
    WarningBox(ctx_, WarningKind::kDoubleDos);
    ctx_.screen.RestoreScreen(before);
  }
  if (ctx_.keyboard.EnhancedKeyboard() && settings.fastkeyboard)
    ctx_.keyboard.SetTypematic(true);

  snapshot_ = SettingsSnapshot::Of(settings);
  BuildKeys();
  page_.WriteHeadingEnd();
  if (Status st = ctx_.header_file->SwitchToReading(); !st.ok())
    FatalError(ctx_, st.message());

  command_ = 0;
  page_.set_highlighted_row(kFirstListRow);
  if (ctx_.flags.date) {
    command_ = 'D';
    pending_ = true;
  }
}

void MainLoop::BuildKeys() {
  CommandConditions conditions;
  conditions.help_request_sent = ctx_.help_request_sent;
  conditions.enhanced_keyboard = ctx_.keyboard.EnhancedKeyboard();
  conditions.command_processor = !ctx_.settings.comspec.empty();
  conditions.read_only = !ctx_.settings.accessmode;
  conditions.editor_known = !ctx_.settings.externedit.empty();
  conditions.reply_linker_known = !ctx_.settings.externlink.empty();
  keys_ = BuildCommandKeys(conditions);
}

KeyCode MainLoop::Turn() {
  page_.TakeHighlighted();
  ctx_.keyboard.FlushKeyboard();
  page_.FollowFolder();
  const bool from_menu = pending_;
  if (!pending_) {
    page_.SetBar(true);
    if (ctx_.keyboard.MouseReset()) {
      command_ = ctx_.keyboard.ReadCommandKey(1, kFirstListRow);
    } else {
      command_ = ctx_.keyboard.ReadCommandFromSet(keys_);
    }
    if (!keys_.Has(command_))
      command_ = 0;
    page_.SetBar(false);
  }
  pending_ = false;
  ctx_.keyboard.FlushKeyboard();
  Run(command_, from_menu);
  return command_;
}

void MainLoop::Run(KeyCode command, bool from_menu) {
  Settings& settings = ctx_.settings;
  switch (command) {
    case key::kTab:
    case key::kDown:
      page_.LineDown();
      break;
    case key::kShiftTab:
    case key::kUp:
      page_.LineUp();
      break;
    case key::kHome:
      page_.RowHome();
      break;
    case key::kEnd:
      page_.RowEnd();
      break;
    case key::kPgUp:
      page_.PageUp();
      break;
    case key::kPgDn:
      page_.PageDown();
      break;
    case key::kCtrlHome:
      page_.FirstMessage();
      break;
    case key::kCtrlEnd:
      page_.LastMessage();
      break;
    case key::kCtrlPgUp:
      page_.AutoScroll(false);
      break;
    case key::kCtrlPgDn:
      page_.AutoScroll(true);
      break;
    case '+':
    case '-':
      page_.FollowReply(command == '+');
      break;
    case key::kSpace:
      page_.ToggleTag();
      page_.LineDown();
      break;
    case 'C':
      page_.ClearAllTags();
      break;
    case 'I':
      page_.InvertAllTags();
      break;
    case 'N':
    case key::kCtrlRight:
      page_.NextTagged();
      break;
    case 'P':
    case key::kCtrlLeft:
      page_.PreviousTagged();
      break;
    case key::kEnter:
      // With the header view on, Enter belongs to the header screen.
      if (!settings.headerview)
        MessageText();
      break;
    case key::kAltT:
      // With shortcuts off, Alt-T belongs to the Tag menu.
      if (settings.shortcuts || from_menu)
        MessageText();
      break;
    case key::kAltH:
      HexDumpOfHeader();
      break;
    case 'D':
      // The questionable-date scan follows an accepted range.
      page_.DateRangeDialog();
      break;
    case key::kAltG:
      RebuildIndex();
      break;
    case key::kCtrlB:
      page_.ToggleNumberBase();
      break;
    case key::kCtrlH:
      settings.headerview = !settings.headerview;
      page_.WriteEnterText();
      break;
    case key::kCtrlK:
      settings.fastkeyboard = !settings.fastkeyboard;
      ctx_.keyboard.SetTypematic(settings.fastkeyboard);
      break;
    case key::kCtrlP:
      settings.print2file = !settings.print2file;
      break;
    case key::kCtrlR:
      ToggleAccess();
      break;
    case key::kCtrlS:
      settings.shortcuts = !settings.shortcuts;
      break;
    case key::kCtrlW:
      ToggleWisdom();
      break;
    case key::kCtrlY:
      settings.synchronized = !settings.synchronized;
      break;
    default:
      if (command >= '0' && command <= '9')
        page_.LocateCommand(static_cast<char>(command));
      break;
  }
}

void MainLoop::MessageText() {
  const NodeId node = page_.current();
  if (node == kNoNode)
    return;
  Result<MsgHdr> header = ctx_.header_file->Read(ctx_.list[node].recno);
  if (!header.ok())
    return;
  ctx_.current_header = *header;
  if (IsDeleted(*header)) {
    page_.SetBar(true);
    ctx_.screen.ShowMessage(kDeletedTextRefusal);
    ctx_.keyboard.WaitForKey(kRefusalWaitSteps);
    return;
  }
  ViewMessage(ctx_, true);
}

void MainLoop::HexDumpOfHeader() {
  const NodeId node = page_.current();
  if (node == kNoNode)
    return;
  Result<MsgHdrBytes> raw = ctx_.header_file->ReadRaw(ctx_.list[node].recno);
  if (!raw.ok())
    return;
  HeaderDump(ctx_, *raw);
}

void MainLoop::RebuildIndex() {
  ProgramRebuildReporter reporter(ctx_);
  Status st = RebuildIndexFilesShown(ctx_.fs, ctx_.settings.base_dir, *ctx_.header_file,
                                     ctx_.screen, ctx_.keyboard, reporter, page_.MainImage());
  if (!st.ok())
    FatalError(ctx_, st.message());
  bool opened = false;
  if (std::optional<MsgInfo> info = ReadMsgInfo(ctx_.fs, InfoPath(), &opened)) {
    page_.SetFolderCounts(*info);
  }
  page_.WriteStatusLine();
}

void MainLoop::ToggleAccess() {
  Settings& settings = ctx_.settings;
  bool read_write = !settings.accessmode;
  if (Status st = ctx_.header_file->ToggleAccess(&read_write); !st.ok()) {
    FatalError(ctx_, st.message());
  }
  settings.accessmode = read_write;
  if (read_write) {
    // Only records beyond the highest one the list knows are new, so
    // nothing already in the list is appended twice.
    AppendNewMessages(ctx_.list, *ctx_.header_file, &page_.folder_counts());
    page_.TakeNumberRange();
    // The read-write open proved that writing is possible; browsing goes on
    // in the shared reading mode so the other programs can keep writing.
    if (Status st = ctx_.header_file->SwitchToReading(); !st.ok())
      FatalError(ctx_, st.message());
  }
  page_.WriteHeadingEnd();
  BuildKeys();
}

void MainLoop::ToggleWisdom() {
  Settings& settings = ctx_.settings;
  settings.wisdom = !settings.wisdom;
  LogLine(ctx_, settings.wisdom
                    ? "+ Input character checking and question marks have been turned on again"
                    : "+ Input character checking and question marks have been turned off");
  page_.RedrawPage();
}

}  // namespace

void RunMainLoop(Context& ctx) {
  MainLoop(ctx).Run();
}

}  // namespace tessel
