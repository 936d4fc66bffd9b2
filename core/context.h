// The one context object of a run: it owns the settings, the message list,
// the open header file, the screen, the keyboard, the log and the search
// state, and refers to the platform seams (files, system, clock, display,
// input). Commands get it by reference; there is no other program state, so
// a test can run two programs side by side.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/list_control.h"
#include "core/log.h"
#include "core/search_state.h"
#include "core/settings.h"
#include "core/tag_criteria.h"
#include "msgbase/header_file.h"
#include "msgbase/header_tests.h"
#include "msgbase/msg_list.h"
#include "msgbase/records.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/screen_buffer.h"
#include "platform/system.h"
#include "ui/dates.h"
#include "ui/keyboard.h"
#include "ui/screen.h"

namespace tessel {

class NamesList;

inline constexpr std::string_view kProgramTitle = "Tessel [2.25]";
// The compilation date as a day number (19 October 1991): the information
// screen shows it, and start-up refuses a system date before it.
inline constexpr DayNumber kCompilationDay = 33163;

struct Context {
  // The seams must outlive the context. The keyboard's Control-Break hook
  // ends the run through FatalError("Control-Break was pressed").
  Context(FileSystem& fs, System& system, Clock& clock, Display& display, InputSource& input);
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  FileSystem& fs;
  System& system;
  Clock& clock;
  Display& display;
  InputSource& input;

  Screen screen;
  Keyboard keyboard;
  CountryInfo country;

  Settings settings;
  CommandLine flags;
  std::vector<std::string> arguments;  // the command line as given
  Log log;

  MsgList list;
  // MSGHDR.BBS; created by start-up once the base directory is known, open
  // from the start of the main loop to its end.
  std::unique_ptr<HeaderFile> header_file;
  // The single header buffer the commands share.
  MsgHdr current_header;
  SearchState search;
  TagCriteria tag_criteria;
  // The folder last chosen in the folder picker or set by a command, 0 for
  // none: the tag criteria's folder, the move command's source folder and
  // the folder of the statistics' verbose report are this one value.
  int selected_folder = 0;
  PrintLayout print_layout;
  // Set by the browser while its list exists.
  ListControl* list_control = nullptr;

  // The desktop image (title bar, background) that a fatal message is shown
  // over.
  ScreenBuffer desktop;
  DayNumber today = 0;
  std::uint32_t start_ticks = 0;  // timer count noted after the log header

  // Child programs: the swap facility always works here.
  std::string swap_file;
  bool swap_available = false;
  bool prompt_changed = false;

  // Messages moved to other folders (and forwarded) this run: the index
  // files are rebuilt at exit when any were.
  long moved_messages = 0;
  // Messages deleted this run, by the delete command, the header view and
  // the netmail notices.
  long deleted_messages = 0;
  long forwarded_messages = 0;
  // Headers whose To name the name correction changed this run:
  // MSGTOIDX.BBS still names them as they were, so the index files are
  // rebuilt at exit for them too.
  long renamed_addressees = 0;
  bool help_request_sent = false;
  // The last MSGID serial written this run: every netmail, forwarded or
  // copied message (netmail/ and maint/) takes a later one, so no two
  // share an identifier even when written in the same second.
  std::uint32_t last_msgid_serial = 0;
  // The header editor's chosen field (0-based, subject first): the editor
  // is opened anew for every header but takes up where it was left for the
  // whole run.
  int header_editor_field = 8;
  // The names list of Alt-K (maint/names_list.h): it lives for the run, so
  // names typed but not saved are there at the next Alt-K; made by its
  // first use.
  std::shared_ptr<NamesList> names_list;
  // The global filter's swap file while a filter is active, else empty.
  std::string filter_file;
  // The full list, parked here while the filter makes a subset of it the
  // list; the browser appends arriving messages past both lists' records.
  MsgList full_list;
  bool filter_active() const { return !filter_file.empty(); }
  // The full list while a filter shows a subset of it, else null: what must
  // see the whole base (the reply links a delete takes out) looks there too.
  const MsgList* parked_list() const { return filter_active() ? &full_list : nullptr; }
  // The highest header record that either list holds: messages that other
  // programs add come after it.
  std::int64_t HighestKnownRecord() const {
    return filter_active() ? std::max(list.HighestRecno(), full_list.HighestRecno())
                           : list.HighestRecno();
  }
  // Switches the terminal's mouse reporting once the mouse setting is known
  // (unset in tests).
  std::function<void(bool)> set_mouse_reporting;

  // Whether the display is monochrome.
  bool monochrome() const { return screen.monochrome(); }
  const ColourScheme& colours() const { return screen.colours(); }
};

// The valid posting-date range of the questionable-date test: as the list's
// date range dialog left it, else 1 January 1991 to the system date.
ValidDateRange ValidDatesOf(const Context& ctx);

}  // namespace tessel
