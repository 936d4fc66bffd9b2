/*
 * Brings the *.MSG files of a directory into one folder of the message base. The command asks for
 * directory, folder and options in turn, and giving up at any of them leaves the base untouched.
 * It then begins a write session and opens the files it needs before ImportFiles decodes, checks
 * and appends one message after another. The session is ended before the list display is told of
 * the new messages, and the report comes last, over the refreshed list.
 */
#include "maint/import.h"

#include <optional>
#include <string>
#include <vector>

#include "core/context.h"
#include "core/log.h"
#include "maint/appending.h"
#include "maint/checking_window.h"
#include "maint/import_mapping.h"
#include "msgbase/base_files.h"
#include "msgbase/write_session.h"
#include "netmail/msg_file.h"
#include "select/folder_picker.h"
#include "ui/field_editor.h"
#include "ui/option_box.h"
#include "ui/text.h"

namespace tessel {

namespace {

constexpr int kDirFieldCol = 27;
constexpr int kDirFieldWidth = 53;
constexpr int kFolderFieldCol = 62;

constexpr std::string_view kNoFilesText = "There are no *.MSG files in this subdirectory.";
// The number is spelled out in the text, so it has to be changed together with kImportFilesMax.
constexpr std::string_view kTooManyText =
    "Sorry, it's impossible to process more than 500 messages.";
constexpr std::string_view kNoIndexText = "Unable to open the QuickBBS index files";
constexpr std::string_view kCloseText =
    "Unable to close the QuickBBS files after importing messages";

std::string Quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

// A failure of the command: the message line, the log with "! ", the alarm
// and the usual wait.
void Refuse(Context& ctx, std::string_view text, bool log = true) {
  ReportFailure(ctx, text, {.log_mark = log ? "! " : ""});
}

// The directory and its files; nullopt when the operator gave up.
struct Source {
  // Kept without a trailing backslash; ImportFiles joins the file names to it and compares it with
  // the netmail directory.
  std::string dir;
  std::vector<MsgFileEntry> files;
};
std::optional<Source> AskDirectory(Context& ctx) {
  const ColourScheme& c = ctx.colours();
  // The netmail directory is offered first, cut to what the field can hold. The text outlives each
  // turn of the loop, so a mistyped path can be corrected rather than typed again.
  std::string typed = Cut(StripTrailingBackslash(ctx.settings.netmail_dir), kDirFieldWidth);
  for (;;) {
    ctx.screen.ClearMessageLine();
    ctx.screen.WriteAt(2, 25, "From which subdirectory:", c.StatusColour);
    const KeyCode end =
        EditField(ctx.keyboard, ctx.country, typed,
                  StatusLineField(ctx.colours(), kDirFieldCol, kDirFieldWidth, KeySet::Range(0x21, 0x7A)));
    if (end == key::kEsc || typed.empty())
      return std::nullopt;
    Source source;
    source.dir = WithDrive(StripTrailingBackslash(typed));
    auto files = ListMsgFiles(ctx.fs, source.dir);
    // A directory that can't be listed and one without messages get the same answer, and the field
    // is edited again.
    if (!files || files->empty()) {
      Refuse(ctx, kNoFilesText, false);
      continue;
    }
    // Unlike an empty directory, too many files end the command.
    if (files->size() > kImportFilesMax) {
      Refuse(ctx, kTooManyText, false);
      return std::nullopt;
    }
    source.files = std::move(*files);
    return source;
  }
}

// The destination folder; 0 when the operator gave up.
int AskFolder(Context& ctx) {
  const FolderChoice choice =
      FolderPicker(ctx, PickerBackdrop::kAsIs, "Select the destination folder for *.MSG import",
                   ctx.selected_folder);
  if (choice.chosen)
    return choice.folder;
  if (!choice.digit())
    return 0;
  const ColourScheme& c = ctx.colours();
  std::string typed(1, static_cast<char>(choice.key));
  for (;;) {
    ctx.screen.ClearMessageLine();
    ctx.screen.WriteAt(3, 25,
                       "Destination folder for *.MSG import (valid range: 1..200):        [esc] "
                       "abort",
                       c.StatusColour);
    ctx.screen.WriteAt(69, 25, "esc", c.StatusHighlight);
    const KeyCode end = EditField(ctx.keyboard, ctx.country, typed,
                                  StatusLineField(ctx.colours(), kFolderFieldCol, 3, KeySet::Range('0', '9')));
    if (end == key::kEsc || typed.empty())
      return 0;
    // The field is known not to be empty and takes three digits at most, so the conversion always
    // has a number to read.
    const int folder = std::stoi(typed);
    if (ValidFolder(folder)) {
      ctx.selected_folder = folder;
      return folder;
    }
    AlarmSound(ctx);
    // The refused number is wiped, so leaving the field straight away now gives up.
    typed.clear();
  }
}

// The rows are handed to ImportOptions by position, so their order must match its members as well
// as the values read below.
std::optional<ImportOptions> AskOptions(Context& ctx) {
  OptionRow rows[] = {
      {"Import only new messages", true},
      {"Mark the new messages for future echomail export", false},
      {"Delete the *.MSG messages after import", false},
  };
  OptionBoxLayout layout;
  layout.title = "[*.MSG import options]";
  if (!RunOptionBox(ctx.screen, ctx.keyboard, layout, rows))
    return std::nullopt;
  return ImportOptions{rows[0].value, rows[1].value, rows[2].value};
}

// session_failed is set when the keys couldn't be built or an append failed, and it keeps LASTREAD
// from being deleted. Running out of message numbers doesn't set it.
struct RunResult {
  long imported = 0;
  bool session_failed = false;
};

RunResult ImportFiles(Context& ctx, WriteSession& session, const Source& source, int folder,
                      const ImportOptions& options) {
  RunResult result;
  const Settings& s = ctx.settings;
  // Trailing backslashes are taken off both sides, so they can't make the same directory look
  // different.
  const bool netmail_folder = !s.netmail_dir.empty() && StripTrailingBackslash(source.dir) ==
                                                            StripTrailingBackslash(s.netmail_dir);
  // Keys and window are filled together or not at all, which is why the loop tests only keys
  // before it uses the window.
  std::optional<ImportedKeys> keys;
  std::optional<CheckingWindow> window;
  if (options.only_new) {
    // The keys of the base are gathered before the first append; without them new messages can't
    // be told from old ones, so a failure ends the import here.
    auto built = ImportedKeys::FromBase(ctx.fs, s.base_dir, *ctx.header_file);
    if (!built) {
      Refuse(ctx, built.message());
      result.session_failed = true;
      return result;
    }
    keys = std::move(*built);
    window.emplace(ctx);
  } else {
    const std::string name = Quoted(s.folders.Name(folder));
    ctx.screen.ShowBoxMessage(source.files.size() == 1
                                  ? "Importing one message to " + name
                                  : "Importing " + std::to_string(source.files.size()) +
                                        " messages to " + name);
  }
  // Asked for once and counted up here as messages are added.
  std::int32_t highest = HighestNumberInUse(ctx, session.info());
  const long total = static_cast<long>(source.files.size());
  long done = 0;
  for (const MsgFileEntry& entry : source.files) {
    ctx.screen.ProgressStep(done++, total);
    const std::string path = JoinPath(source.dir, entry.name);
    auto bytes = ReadWholeFile(ctx.fs, path);
    if (!bytes) {
      // Gone since the listing, or unreadable: the other files still go.
      LogLine(ctx, "? Unable to read " + path);
      continue;
    }
    auto file = DecodeMsgFileHeader(*bytes);
    if (!file) {
      LogLine(ctx, "? Not a *.MSG message: " + path);
      continue;
    }
    // Passed over without a log line; the file stays on disk even when deletion was chosen.
    if (IsMailerTraffic(file->from))
      continue;
    const std::string text = MsgFileText(*bytes);
    MsgHdr header = ImportedHeader(*file, text, folder, static_cast<std::uint8_t>(s.address.zone),
                                   netmail_folder, options);
    if (keys) {
      window->Show(header);
      // A message the base already holds is shown beside its match and skipped. Its file is kept,
      // since deletion is reached only after an append.
      if (std::optional<std::uint32_t> match = keys->Find(header)) {
        if (auto held = ctx.header_file->Read(*match))
          window->ShowMatch(*held);
        continue;
      }
    }
    // Tested before counting up, so the highest number itself can still be given out: from one
    // below it the next message gets it, and the one after that is refused.
    if (highest >= kHighestMessageNumber) {
      Refuse(ctx, kNoNumbersText);
      break;
    }
    header.msgnum = static_cast<std::int16_t>(++highest);
    auto appended = session.AppendMessage(header, text);
    if (!appended) {
      // Nothing of this message stays in the base; the next would fail
      // the same way.
      Refuse(ctx, appended.message());
      result.session_failed = true;
      break;
    }
    // Where the text went is known only after the append, and the header must carry it before it
    // goes into the keys and the list.
    header.startblock = appended->text.startblock;
    header.numblocks = appended->text.numblocks;
    // Adding each new message lets two equal files in the same directory be imported only once.
    if (keys)
      keys->Add(header, appended->recno);
    AddToList(ctx, header, appended->recno);
    ++result.imported;
    // The file goes last, when its message is in the base. If it can't be removed, the alarm
    // sounds and the message still counts as imported.
    if (options.delete_files && !ctx.fs.Remove(path).ok())
      AlarmSound(ctx);
  }
  // Fills the bar even when the loop ended early.
  ctx.screen.ProgressStep(total, total);
  return result;
}

void Report(Context& ctx, const Source& source, int folder, long imported) {
  const std::string name = Quoted(ctx.settings.folders.Name(folder));
  // An import of nothing is shown on the screen but leaves no line in the log.
  if (imported == 0) {
    ctx.screen.ShowMessage("For some strange reason *no* messages were imported?!");
  } else if (imported == 1) {
    ctx.screen.ShowMessage("Imported one message to folder " + name);
    LogLine(ctx, "* Imported one message from " + source.dir + " to folder " + name);
  } else {
    const std::string n = std::to_string(imported);
    ctx.screen.ShowMessage("Imported " + n + " messages to " + name);
    LogLine(ctx, "* Imported " + n + " messages from " + source.dir + " to folder " + name);
  }
  ctx.keyboard.WaitForKey(10);
}

}  // namespace

void ImportMsgFilesCommand(CommandCall& call) {
  Context& ctx = call.ctx;
  // Taken before the first prompt; each way out restores it, so no dialog stays on the screen.
  const ScreenBuffer before = ctx.screen.SaveScreen();
  auto restore = [&] { ctx.screen.RestoreScreen(before); };

  std::optional<Source> source = AskDirectory(ctx);
  if (!source)
    return restore();
  const int folder = AskFolder(ctx);
  if (folder == 0)
    return restore();
  std::optional<ImportOptions> options = AskOptions(ctx);
  // Clears the dialogs away before the index check, whether or not the options were accepted.
  restore();
  if (!options || !IndexInStep(ctx, ctx.settings.base_dir, [&] {
        if (ctx.list_control != nullptr)
          ctx.list_control->RunCommand(key::kAltG);
      }))
    return restore();

  WriteSession session(ctx.fs, ctx.settings.base_dir, *ctx.header_file);
  if (SessionStatus begun = session.Begin(); !begun) {
    if (begun.fatal())
      FatalError(ctx, begun.message());
    // Another writer keeps its own words; otherwise MSGINFO.BBS could not
    // be opened, one of the index files.
    Refuse(ctx, begun.message() == kBaseLockedText ? begun.message() : kNoIndexText);
    return restore();
  }
  // The files are opened before the first message, so none that cannot be
  // had is found halfway.
  std::string unopened;
  // Only the first file that can't be opened is named; the index files aren't tried once the text
  // file has failed.
  if (!session.OpenTextFile())
    unopened = "Unable to open " + BaseFilePath(ctx.fs, ctx.settings.base_dir, kMsgTxtName);
  else if (!session.OpenIndexFiles())
    unopened = kNoIndexText;
  if (!unopened.empty()) {
    Refuse(ctx, unopened);
    // The session has begun, so it must be ended here too. Only a fatal end is acted on, as the
    // operator has just been told of the failure.
    if (SessionStatus ended = session.End(); ended.fatal())
      FatalError(ctx, ended.message());
    return restore();
  }
  ctx.screen.GreyListRows();
  ctx.screen.ProgressFrame();

  const RunResult run = ImportFiles(ctx, session, *source, folder, *options);
  // LASTREAD goes only when deletion was chosen and the session held. The name is looked up
  // without regard to case, and a missing file is no failure.
  if (options->delete_files && !run.session_failed) {
    const std::string lastread = FindNoCase(ctx.fs, source->dir, "LASTREAD");
    if (FileExists(ctx.fs, lastread) && !ctx.fs.Remove(lastread).ok())
      AlarmSound(ctx);
  }
  // A failed close is reported but doesn't end the command: the list must still learn of the
  // messages added to it.
  if (SessionStatus ended = session.End(); !ended) {
    if (ended.fatal())
      FatalError(ctx, ended.message());
    Refuse(ctx, kCloseText);
  }
  restore();
  if (ctx.list_control) {
    ctx.list_control->MessagesAppended(folder, run.imported);
    // Ctrl-End brings the end of the list into view, where the new messages were added; with none
    // imported the page is only redrawn.
    if (run.imported > 0)
      ctx.list_control->RunCommand(key::kCtrlEnd);
    else
      ctx.list_control->RedrawPage();
    // The report stands over the list as it now is, the new messages in
    // sight.
    ctx.screen.RestoreScreen(ctx.list_control->MainImage());
  }
  Report(ctx, *source, folder, run.imported);
}

}  // namespace tessel
