// The command loop of the main screen: the opening, one key (or one command
// handed back by the menu) per turn, dispatched through the command table,
// and the exit sequence.
#include "browser/main_loop.h"

#include <memory>

#include "browser/command_table.h"
#include "browser/main_screen.h"
#include "browser/menu.h"
#include "core/context.h"
#include "core/exit_sequence.h"
#include "core/log.h"
#include "msgbase/base_files.h"
#include "msgbase/list_load.h"
#include "ui/system_info.h"

namespace tessel {
namespace {

class MainLoop {
 public:
  explicit MainLoop(Context& ctx) : ctx_(ctx), page_(ctx) {}

  void Run() {
    Open();
    page_.set_command_runner([this](KeyCode key) { return RunCommand(key, Origin::kPassedOn); });
    for (;;) {
      const KeyCode command = Turn();
      if (IsExitKey(command))
        break;
    }
    page_.set_command_runner(nullptr);
    ExitSequence(ctx_, snapshot_);
  }

 private:
  void Open();
  // One turn: the page shown, a key read (unless a command is pending) and
  // its command run. Returns the command.
  KeyCode Turn();
  // Where the key of a command came from: typed in the list, handed back
  // (by the menu, or by a command), or passed on by a screen below (the
  // header screen), where the Alt keys of the menu titles are commands.
  enum class Origin { kTyped, kHandedBack, kPassedOn };
  // Runs the table's command of a key; returns the key it handed back.
  KeyCode RunCommand(KeyCode key, Origin origin);
  std::string InfoPath() const {
    return BaseFilePath(ctx_.fs, ctx_.settings.base_dir, kMsgInfoName);
  }

  Context& ctx_;
  MainScreen page_;
  KeyCode command_ = 0;
  bool pending_ = false;
  SettingsSnapshot snapshot_;
};

void MainLoop::Open() {
  Settings& settings = ctx_.settings;
  bool opened = false;
  const std::string info_path = InfoPath();
  std::optional<MsgInfo> info = ReadMsgInfoFile(ctx_.fs, info_path, &opened);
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

KeyCode MainLoop::Turn() {
  page_.TakeHighlighted();
  ctx_.keyboard.FlushKeyboard();
  page_.FollowFolder();
  const Origin origin = pending_ ? Origin::kHandedBack : Origin::kTyped;
  // The key set follows the access mode and the run's state as they stand.
  const KeySet keys = BuildCommandKeys(CommandConditions::Of(ctx_));
  if (!pending_) {
    page_.SetBar(true);
    if (ctx_.keyboard.MouseReset()) {
      command_ = ctx_.keyboard.ReadCommandKey(1, kFirstListRow);
    } else {
      command_ = ctx_.keyboard.ReadCommandFromSet(keys);
    }
    if (!keys.Has(command_))
      command_ = 0;
  }
  // Off for the commands, which draw over the list; on for the few whose
  // screen leaves the list's place in view.
  const Command* to_run = FindCommand(command_);
  page_.SetBar(to_run != nullptr && to_run->bar_stays);
  pending_ = false;
  ctx_.keyboard.FlushKeyboard();
  const KeyCode command = command_;
  if (const KeyCode next = RunCommand(command, origin); next != 0) {
    command_ = next;
    pending_ = true;
  }
  return command;
}

KeyCode MainLoop::RunCommand(KeyCode key, Origin origin) {
  const Command* command = FindCommand(key);
  if (command == nullptr)
    return 0;
  CommandCall call{ctx_, key, origin == Origin::kHandedBack};
  call.passed_on = origin == Origin::kPassedOn;
  // With shortcuts off, the Alt keys of the menu titles open their
  // pull-downs; a command chosen in the menu always runs.
  if (command->shortcut_menu != Pulldown::kNone && !ctx_.settings.shortcuts &&
      origin == Origin::kTyped) {
    ShortcutMenuCommand(call, command->shortcut_menu);
    return call.hand_back;
  }
  if (command->run == nullptr)
    return 0;
  // A command chosen in the menu finds the position on its item already
  // (on the very search field chosen).
  FollowCommand(page_.menu_position(), *command, key);
  command->run(call);
  return call.hand_back;
}

}  // namespace

void RunMainLoop(Context& ctx) {
  MainLoop(ctx).Run();
}

}  // namespace tessel
