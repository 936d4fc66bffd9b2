/*
 * Runs the program from its first check to its exit and turns each kind of end into one exit
 * status. StartUp fills the shared Context step by step, and later steps read what earlier ones
 * stored there: the day number, the settings, the flags, the saved desktop and the header file
 * object. RunProgram then calls the main loop and FinishRun, which rebuilds the index files if
 * messages were changed. A run ends by throwing RunEnded, from a failed check as well as from the
 * normal exit, and RunProgram catches it and hands its texts to the caller.
 */
#include "app/startup.h"

#include <unistd.h>

#include <new>
#include <stdexcept>

#include "app/command_line.h"
#include "core/context.h"
#include "core/log.h"
#include "browser/main_loop.h"
#include "core/rebuild_reporter.h"
#include "app/help_screen.h"
#include "app/ini_reader.h"
#include "app/setup_reader.h"
#include "msgbase/header_file.h"
#include "msgbase/index_rebuild.h"
#include "msgbase/list_load.h"
#include "platform/headless.h"
#include "platform/paths.h"
#include "ui/dates.h"
#include "ui/system_info.h"
#include "ui/text.h"

namespace tessel {
namespace {

constexpr std::uint8_t kDesktopChar = 176;
constexpr int kProgramNameMax = 8;
// In days: it is subtracted from a day number to get the first date of the tag dialog.
constexpr int kTagDateRange = 365;
constexpr std::string_view kNoConfigurationText =
    "Unable to find neither FrontDoor configuration files nor Tessel.Ini";
// The number reported for a failure that has no text of its own.
constexpr int kOtherFailureNumber = 1;

// Free memory in kilobytes, for the slow-reading box.
std::uint64_t FreeKilobytes() {
  const long pages = sysconf(_SC_AVPHYS_PAGES);
  const long size = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || size <= 0)
    return 0;
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(size) / 1024;
}

// Step 1: a system date before the compilation date is refused.
void CheckSystemDate(Context& ctx) {
  const LocalDateTime now = ctx.clock.Now();
  // The day number stays in the context, where PresetDialogs takes it as the end of the date
  // range.
  ctx.today = DayNumberOf(now.year, now.month, now.day);
  if (ctx.today < kCompilationDay) {
    // Thrown directly, without FatalError, since neither the screen nor the settings have been set
    // up yet. The text travels in the exception and RunProgram copies it to the outcome.
    RunEnded early;
    early.early_text = "Please try to set your system's date right.";
    throw early;
  }
}

// Steps 4 to 6: the display, the environment and the external programs.
void SetUpEnvironment(Context& ctx, const std::string& argv0) {
  Settings& s = ctx.settings;
  s.program_path = ProgramPath(argv0, ctx.system, ctx.fs);
  std::string base = BaseName(s.program_path);
  // Only the last extension goes, so "a.b.c" becomes "a.b". The test for dot > 0 keeps a name such
  // as ".tessel" from being cut to nothing.
  if (const std::size_t dot = base.rfind('.'); dot != std::string::npos && dot > 0) {
    base.erase(dot);
  }
  s.program_name = Cut(ProperText(base), kProgramNameMax);
  s.mouse = ctx.input.MousePresent();
  ctx.screen.HideCursor();

  s.prompt = ctx.system.GetEnv("PROMPT").value_or("[$p]");
  s.desqview = MultitaskerVersion();
  s.folders.ClearAll();
  s.domains = {};
  s.own_names = {};
  s.own_name_count = 0;
  ctx.list.Clear();
  ctx.country = ctx.system.Country();

  // Must be set before ReadCommandLine, which parses against it, and before ReadConfiguration,
  // which falls back on it when FD is not set.
  s.start_dir = ctx.system.CurrentDirectory();
  s.temp_dir = TempDirectory(ctx.system);
  s.comspec = CommandProcessor(ctx.system);
  s.tz = ctx.system.GetEnv("TZ").value_or("");
  // Paths the program puts into a command line are quoted for the shell.
  ProgramSearch programs(ctx.system, ctx.fs);
  // EDITOR.BAT wins over FM.EXE. The flag for FM.EXE is touched only when the first search finds
  // nothing.
  std::string editor = programs.Find("EDITOR.BAT");
  if (editor.empty()) {
    editor = programs.Find("FM.EXE");
    s.editor_is_fm = !editor.empty();
  }
  s.externedit = editor.empty() ? "" : QuoteForShell(editor);
  const std::string linker = programs.Find("TSUTIL.EXE");
  // The arguments are added after the quoting, so the shell sees them as separate words and not as
  // part of the program's name.
  s.externlink = linker.empty() ? "" : QuoteForShell(linker) + " link -t -a";
}

// Step 7: the flags of the command line and their effects on the settings.
void ReadCommandLine(Context& ctx, const std::vector<std::string>& argv) {
  // Drops the program name. An empty argv has no first element to skip, so the offset is then 0.
  ctx.arguments.assign(argv.begin() + (argv.empty() ? 0 : 1), argv.end());
  ctx.flags = ParseCommandLine(ctx.arguments, ctx.settings.start_dir, ctx.system);
  ctx.log.enabled = ctx.flags.log;
  if (ctx.flags.ro)
    ctx.settings.accessmode = false;
  if (ctx.flags.nomouse)
    ctx.settings.mouse = false;
}

// Step 8: the desktop image, kept for the fatal-error path.
void DrawDesktop(Context& ctx) {
  const std::uint8_t status = ctx.colours().StatusColour;
  ctx.screen.FillArea(1, 1, kScreenCols, kScreenRows, kDesktopChar, status);
  ctx.screen.FillArea(1, 1, kScreenCols, 1, ' ', status);
  ctx.screen.FillArea(1, kScreenRows, kScreenCols, kScreenRows, ' ', status);
  ctx.screen.WriteAt(2, 1, kProgramTitle, status);
  // Saved before any message or help text is drawn, so the copy holds the bare desktop. FinishRun
  // also passes it to the index rebuild.
  ctx.desktop = ctx.screen.SaveScreen();
  ctx.screen.Present();
}

// Step 9: the help screen, then the end of the run.
[[noreturn]] void ShowHelp(Context& ctx) {
  DrawHelpScreen(ctx.screen);
  ctx.screen.ShowMessage("Press any key to continue.");
  ctx.screen.Present();
  // Keys typed before the help appeared are thrown away, or one of them would dismiss it at once.
  ctx.keyboard.FlushKeyboard();
  ctx.keyboard.ReadEditKey();
  ExitSummary(ctx);
}

// Steps 10 to 12: the mailer's setup and folder files, then the INI file.
void ReadConfiguration(Context& ctx) {
  // Either source of configuration is enough: the run fails only if both the setup file and the
  // INI file are missing. A setup file that is found does make its folder file compulsory.
  Settings& s = ctx.settings;
  ctx.screen.ShowMessage("Reading system files.");
  ctx.screen.Present();
  const auto fd = ctx.system.GetEnv("FD");
  // An FD variable that is set but empty counts as not set.
  s.fd_dir = (fd && !fd->empty()) ? ConfiguredPathForUse(*fd, ctx.system, ctx.fs) : s.start_dir;
  s.setup_path = FindSetupFile(ctx, s.fd_dir);
  s.ini_path = IniPath(s.program_path, ctx.system, ctx.fs);
  if (!s.setup_path.empty()) {
    ReadSetup(ctx);
    if (!ctx.fs.Exists(s.folder_path))
      FatalError(ctx, "Unable to locate file " + s.folder_path);
    ReadFolders(ctx);
  }
  const bool ini_exists = ctx.fs.Exists(s.ini_path) && !ctx.fs.IsDirectory(s.ini_path);
  if (ini_exists) {
    ReadIniFile(ctx);
  } else {
    // With no INI file to decide it, output goes to a file exactly when no printer is available.
    s.print2file = !ctx.system.PrinterAvailable(PrintCommandOf(s));
  }
  if (s.setup_path.empty() && !ini_exists) {
    // The fixed text names no file; standard error says which one was
    // looked for, above all when TESSEL_INI named it.
    const auto named = ctx.system.GetEnv("TESSEL_INI");
    const std::string looked_for = named && !named->empty()
                                       ? "TESSEL_INI names " + s.ini_path + ", which does not exist"
                                       : "no " + s.ini_path;
    FatalError(ctx, kNoConfigurationText,
               std::string(kNoConfigurationText) + " (" + looked_for + ")");
  }
  // ReadCommandLine has already done this, but the files read since then work on the same
  // settings. Repeating it makes the flag win over them.
  if (ctx.flags.ro)
    s.accessmode = false;
  ctx.keyboard.set_mouse_enabled(s.mouse);
  // The callback is optional; an empty one is skipped, as calling it would throw.
  if (ctx.set_mouse_reporting)
    ctx.set_mouse_reporting(s.mouse);
}

// Steps 13 to 15: the base directory, the header file, the names list.
void LocateBase(Context& ctx) {
  Settings& s = ctx.settings;
  // A path from the command line replaces the configured base only if it holds the header file, in
  // whatever case its name is written. Otherwise the configured directory stays in force without a
  // message.
  if (ctx.flags.has_path && FileExistsNoCase(ctx.fs, ctx.flags.path, std::string(kMsgHdrName))) {
    s.base_dir = ctx.flags.path;
    s.configured.quickbbs = ctx.flags.path_text;
  }
  s.header_path = HeaderFilePath(ctx.fs, s.base_dir);
  if (!ctx.fs.Exists(s.header_path) || ctx.fs.IsDirectory(s.header_path)) {
    FatalError(ctx, "Unable to locate file " + s.header_path);
  }
  // Only the object is made here; FinishRun still checks whether the file is open before using it.
  ctx.header_file = std::make_unique<HeaderFile>(ctx.fs, s.header_path);
  // Comes after the base directory is settled, because the default list is searched for there. A
  // missing list is not an error, only recorded in the next line.
  s.names_list_path =
      s.taglist.empty() ? FindNoCase(ctx.fs, s.base_dir, "TAGNAMES.TXT") : s.taglist;
  s.names_list_exists = ctx.fs.Exists(s.names_list_path) && !ctx.fs.IsDirectory(s.names_list_path);
}

// Step 16: the print layout, the tag dialog's presets, the search field.
void PresetDialogs(Context& ctx) {
  ctx.print_layout = PrintLayout::From(ctx.settings.printer);
  ctx.tag_criteria = TagCriteria{};
  ctx.tag_criteria.to = Cut(ctx.settings.user_name, kOwnNameMax);
  // Keeps the subtraction from going below day 0: day 1000 gives 635, while day 200 gives 0.
  const DayNumber first =
      ctx.today > kTagDateRange ? static_cast<DayNumber>(ctx.today - kTagDateRange) : 0;
  ctx.tag_criteria.first_day = first;
  ctx.tag_criteria.first_text = DayNumberDisplay(first, ctx.country);
  ctx.tag_criteria.last_day = ctx.today;
  ctx.tag_criteria.last_text = DayNumberDisplay(ctx.today, ctx.country);
  ctx.search.field = SearchField::kSubject;
}

// Step 17: the message list from MSGIDX.BBS.
void LoadList(Context& ctx) {
  // Takes the function itself, not a figure, so the display can ask for the free memory while
  // loading goes on.
  ScreenLoadDisplay display(ctx.screen, FreeKilobytes);
  const Status loaded =
      LoadMsgList(ctx.fs, ctx.settings.base_dir, !ctx.flags.fast_reading, ctx.list, &display);
  if (!loaded.ok())
    FatalError(ctx, loaded.message());
}

// Step 18: the log header and the command line.
void StartLog(Context& ctx) {
  LogHeader(ctx);
  if (!ctx.arguments.empty()) {
    std::string joined;
    // Arguments -a and -b are logged as one quoted string, "-a -b", under the plural label.
    for (const std::string& arg : ctx.arguments)
      joined += (joined.empty() ? "" : " ") + arg;
    joined = TrimChar(joined, ' ');
    const char* label =
        ctx.arguments.size() == 1 ? "- Command line parameter: " : "- Command line parameters: ";
    LogLine(ctx, label + ("\"" + joined + "\""));
  }
  // Replaces the value StartUp took on entry, which serves runs that end before this step.
  ctx.start_ticks = ctx.clock.Ticks();
}

// Step 19: child programs run beside this one, so the swap facility always
// works; the name is formed as before for the texts that show it.
void PrepareSwapping(Context& ctx) {
  const LocalDateTime now = ctx.clock.Now();
  // Packs the time into one byte per part, hours on top: 13:05:09.42 gives 0x0D05092A. The masks
  // keep a part from spilling into its neighbour.
  const std::uint32_t stamp = (static_cast<std::uint32_t>(now.hour & 0xFF) << 24) |
                              (static_cast<std::uint32_t>(now.minute & 0xFF) << 16) |
                              (static_cast<std::uint32_t>(now.second & 0xFF) << 8) |
                              static_cast<std::uint32_t>(now.hundredths & 0xFF);
  ctx.swap_file = TempFileName(ctx.settings.temp_dir, stamp, ".SWP");
  ctx.swap_available = true;
}

// The fatal text of a run-time failure that reached the main routine.
std::string FailureText(std::exception_ptr failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::bad_alloc&) {
    return "No more heap memory available";
  } catch (const std::out_of_range&) {
    return "Range check error";
  } catch (const std::length_error&) {
    return "Range check error";
  } catch (const std::overflow_error&) {
    return "Floating point overflow";
  } catch (const std::underflow_error&) {
    return "Floating point underflow";
  } catch (const std::range_error&) {
    return "Range check error";
  } catch (...) {
    return "A run-time error occurred: " + std::to_string(kOtherFailureNumber);
  }
}

}  // namespace

// The order matters: the flags are parsed after the environment because they override its
// settings, the desktop is drawn before anything that shows a message, and the base is located
// once both flags and configuration are known.
void StartUp(Context& ctx, const std::vector<std::string>& argv) {
  ctx.start_ticks = ctx.clock.Ticks();
  CheckSystemDate(ctx);
  SetUpEnvironment(ctx, argv.empty() ? std::string("tessel") : argv.front());
  ReadCommandLine(ctx, argv);
  DrawDesktop(ctx);
  if (ctx.flags.help)
    ShowHelp(ctx);
  ReadConfiguration(ctx);
  LocateBase(ctx);
  PresetDialogs(ctx);
  LoadList(ctx);
  StartLog(ctx);
  PrepareSwapping(ctx);
}

void FinishRun(Context& ctx) {
  // Any one of the three counters is enough to require a rebuild. The header file object used
  // below exists only after LocateBase has run.
  if (ctx.moved_messages > 0 || ctx.forwarded_messages > 0 || ctx.renamed_addressees > 0) {
    HeaderFile& header = *ctx.header_file;
    if (!header.is_open()) {
      const Status opened = header.Open(false);
      if (!opened.ok())
        FatalError(ctx, opened.message());
    }
    ProgramRebuildReporter reporter(ctx);
    const Status rebuilt = RebuildIndexFilesShown(ctx.fs, ctx.settings.base_dir, header, ctx.screen,
                                                  ctx.keyboard, reporter, ctx.desktop);
    if (!rebuilt.ok())
      FatalError(ctx, rebuilt.message());
    // The rebuild may have left the file open or closed, so closing is tried only on an open one,
    // and a failed close is fatal too.
    if (header.is_open() && !header.Close().ok()) {
      FatalError(ctx, UnableToCloseText(header.path()));
    }
  }
  ExitSummary(ctx);
}

int RunProgram(Context& ctx, const std::vector<std::string>& argv, RunOutcome* outcome) {
  try {
    // Two levels are needed because FatalError itself ends the run with RunEnded: thrown from the
    // inner handler, it can only be caught by the outer try.
    try {
      StartUp(ctx, argv);
      RunMainLoop(ctx);
      FinishRun(ctx);
    } catch (const RunEnded&) {
      // Without this the catch-all below would report a normal exit as a run-time error.
      // ScriptExhausted is passed on likewise, and as the outer try does not catch it, it reaches
      // the caller.
      throw;
    } catch (const ScriptExhausted&) {
      throw;
    } catch (...) {
      FatalError(ctx, FailureText(std::current_exception()));
    }
  } catch (const RunEnded& end) {
    // The caller may pass null if it does not want the texts.
    if (outcome) {
      outcome->early_text = end.early_text;
      outcome->fatal_text = end.fatal_text;
    }
  }
  return 0;
}

}  // namespace tessel
