// The main screen's commands, one row each: keys, needs, menu items and the
// function that runs it. Rows follow the pull-downs (File, Edit, Search,
// Tag, Miscellaneous), then the keys that have no menu item.
#include "browser/command_table.h"

#include <array>

#include "browser/list_commands.h"
#include "browser/menu.h"
#include "core/context.h"
#include "host/external_programs.h"
#include "host/program_info.h"
#include "maint/delete.h"
#include "maint/duplicates.h"
#include "maint/forward.h"
#include "maint/header_cleanup.h"
#include "maint/import.h"
#include "netmail/requests.h"
#include "maint/move.h"
#include "maint/names_command.h"
#include "maint/reply_link.h"
#include "maint/write_tagged.h"
#include "output/print.h"
#include "select/global_filter.h"
#include "select/search.h"
#include "select/tag_dialog.h"
#include "select/tag_scans.h"
#include "stats/folder_statistics.h"
#include "view/flag_changes.h"
#include "view/header_view.h"
#include "view/hex_dump.h"

namespace tessel {
namespace {

using P = Pulldown;

// Shared by the help functions for header editing, name clean-up and junk removal, so all three
// give the same reason in read-only mode.
constexpr std::string_view kReadOnlyHeaderHelp =
    "Changing the contents of a message header currently is not permitted";
// Shown by DosCommandHelp and ShellHelp when comspec is empty, the same test that makes
// CommandConditions::Of report no command processor.
constexpr std::string_view kNoComspecHelp =
    "This command is not available: missing \"COMSPEC\" in the DOS environment";
// Kept as raw bytes in one place because EnterLabel and EnterHelp both build their text around it.
// It counts as three characters when the label is lined up.
constexpr std::string_view kEnterGlyph = "\x11\xC4\xD9";
// Exclusive limit for quoting the names list path in NamesListHelp. The text before the path has
// 39 characters and the longest path quoted has 39, so that help line stays within 78 characters.
constexpr std::size_t kShortPathMax = 40;

// A true accessmode means read-write. CommandConditions::Of stores the inverse of the same setting
// as read_only, so the help texts and the availability of the commands follow one flag.
bool ReadWrite(const Context& ctx) { return ctx.settings.accessmode; }
// Returns a reference into the settings, not a copy, so it must not be kept longer than the
// context it came from.
const std::string& ProgramName(const Context& ctx) { return ctx.settings.program_name; }

// The menu label of the version check: the program name stands at column 18
// over the blanks of the item.
std::string CheckForNewLabel(const Context& ctx) {
  // Longer names are cut to eight characters, so they cannot push the key name at the end of the
  // label to the right.
  std::string name = ProgramName(ctx).substr(0, 8);
  // Nine is one more than the cut above, which leaves at least one blank before the key name. A
  // six-letter name gets three blanks and an eight-letter name gets one. With the 14 characters in
  // front, the key name starts after 23 characters (tildes not counted), as in the other File
  // labels.
  name.resize(9, ' ');
  return "~C~heck for new " + name + "~Alt~-~C~";
}

// The highlighted letter changes with the editor, F for Fm.Exe and B for Editor.Bat. The table row
// therefore lists both letters, "BF", whichever label is showing.
std::string EditorLabel(const Context& ctx) {
  return ctx.settings.editor_is_fm ? "Execute ~F~m.Exe         ~Alt~-~B~"
                                   : "Execute Editor.~B~at     ~Alt~-~B~";
}
std::string EditorHelp(const Context& ctx) {
  // The same test as editor_known in CommandConditions::Of, so this text appears exactly when the
  // editor requirement fails.
  if (ctx.settings.externedit.empty())
    return "This command is not available: Editor.Bat was not found in the DOS path";
  return "Execute " + ctx.settings.externedit;
}
std::string DosCommandHelp(const Context& ctx) {
  // The string_view has to be turned into a std::string by hand, since C++ has no implicit
  // conversion between the two.
  if (ctx.settings.comspec.empty())
    return std::string(kNoComspecHelp);
  return "Execute a single DOS command from within " + ProgramName(ctx);
}
// One branch is a std::string and the other a literal. The conditional operator converts the
// literal, so the explicit std::string around the constant is what makes the two branches agree.
std::string ShellHelp(const Context& ctx) {
  return ctx.settings.comspec.empty() ? std::string(kNoComspecHelp) : "Temporary shell to DOS";
}
// An empty externlink is also what clears reply_linker_known, so the first text goes with a failed
// reply-linker requirement.
std::string ReplyLinkHelp(const Context& ctx) {
  return ctx.settings.externlink.empty()
             ? "This command currently is not available"
             : "Re-establish the reply links by calling an external program of your choice";
}
// Both labels highlight a P, in the middle of "Export" or at the start of "Print", so the single
// hot letter "P" in the table row fits either. A new wording has to keep that letter highlighted.
std::string PrintLabel(const Context& ctx) {
  return ctx.settings.print2file ? "Ex~p~ort to ASCII file   ~Alt~-~P~"
                                 : "~P~rint                  ~Alt~-~P~";
}
// Follows the same print2file flag as PrintLabel, so label and help describe the same destination.
// Here the flag's present state is named, while PrintTargetLabel names the state after a switch.
std::string PrintHelp(const Context& ctx) {
  return ctx.settings.print2file
             ? "Export the currently highlighted or all tagged messages to an ASCII file"
             : "Print the currently highlighted or all tagged messages";
}
std::string CheckForNewHelp(const Context& ctx) {
  return "Check from a system of your choice if a new version of " + ProgramName(ctx) +
         " is available";
}
// The two other exit keys are written out in the text and not taken from the table. A change to
// the keys of the "exit" row has to be repeated here.
std::string ExitHelp(const Context& ctx) {
  return "Exit from " + ProgramName(ctx) + " and return to DOS (Alt-Q or Alt-F4 do the same)";
}

// The result depends on the access mode at the moment of the call. The table stores the function
// and not its text, so the help can change after a switch to or from read-only mode.
std::string EditHeaderHelp(const Context& ctx) {
  return ReadWrite(ctx) ? "Change the contents of the highlighted header"
                        : std::string(kReadOnlyHeaderHelp);
}
std::string NamesHelp(const Context& ctx) {
  return ReadWrite(ctx) ? "Change the kool dudes' names to a somewhat less insulting form"
                        : std::string(kReadOnlyHeaderHelp);
}
std::string JunkHelp(const Context& ctx) {
  return ReadWrite(ctx)
             ? "Remove \"Re:\", \"(R)\" and similar useless junk from the message topics"
             : std::string(kReadOnlyHeaderHelp);
}
// Has a read-only text of its own, because the command changes flags and the shared constant
// speaks of header contents.
std::string FlagsHelp(const Context& ctx) {
  return ReadWrite(ctx) ? "Change the message and netmail flags for all tagged messages"
                        : "Changing the message and netmail flags currently is not permitted";
}
std::string ForwardHelp(const Context& ctx) {
  return ReadWrite(ctx) ? "Forward the tagged messages to an other folder of your choice"
                        : "Message forwarding currently is not available";
}

// The four search items sit in one table row with one key and one run function. The field written
// by these small functions is what tells the items apart, so a further search item needs its own
// preset as well as its own menu row.
void PresetFrom(Context& ctx) { ctx.search.field = SearchField::kFrom; }
void PresetTo(Context& ctx) { ctx.search.field = SearchField::kTo; }
void PresetSubject(Context& ctx) { ctx.search.field = SearchField::kSubject; }
void PresetText(Context& ctx) { ctx.search.field = SearchField::kText; }

// Both wordings highlight the same r in "according", which matches the hot letter "R" of the table
// row. The choice depends only on whether a names list exists, not on the length of its path.
std::string NamesListLabel(const Context& ctx) {
  return ctx.settings.names_list_exists ? "Tag acco~r~ding to name list ~Alt~-~K~"
                                        : "Tag acco~r~ding to user list ~Alt~-~K~";
}
std::string NamesListHelp(const Context& ctx) {
  const Settings& s = ctx.settings;
  // Two things must hold before the path is quoted: the list exists and its path has at most 39
  // characters. A path of exactly 40 already gets the general text below.
  if (s.names_list_exists && s.names_list_path.size() < kShortPathMax)
    return "Tag messages to or from names found in " + s.names_list_path;
  return "Tag messages to or from all users found in FrontDoor's setup";
}
// An empty filter_file stands for "no filter set", so the label offers to set one; otherwise it
// offers to reset it. The l of "filter" is highlighted in both, in line with the hot letter "L".
std::string FilterLabel(const Context& ctx) {
  return ctx.filter_file.empty() ? "Set global access fi~l~ter   ~Alt~-~F~"
                                 : "Reset global access fi~l~ter ~Alt~-~F~";
}
std::string FilterHelp(const Context& ctx) {
  return ctx.filter_file.empty() ? "Specify which messages should be displayed by the program"
                                 : "Return to the full, unfiltered message base";
}

// Like the other toggle labels below, this names what the key will do and not the present state:
// with hexnumbers on it offers decimal. Both texts are padded so that the key name starts after 29
// characters, tildes not counted: 22 plus 7 blanks, or 26 plus 3.
std::string NumberBaseLabel(const Context& ctx) {
  return ctx.settings.hexnumbers ? "Switch to decimal base       ~Ctrl~-~B~"
                                 : "Switch to hexadecimal base   ~Ctrl~-~B~";
}
// The glyph is made a std::string first because a string_view cannot be joined to a literal with
// +. Its three bytes count towards the 29 characters before the key name: 3 + 19 + 7 blanks for
// text, 3 + 21 + 5 for header.
std::string EnterLabel(const Context& ctx) {
  return std::string(kEnterGlyph) + (ctx.settings.headerview
                                         ? " shows message text       ~Ctrl~-~H~"
                                         : " shows message header     ~Ctrl~-~H~");
}
// The wording does not depend on the context. The parameter is there, unnamed, so that the
// function has the same signature as the others stored as .make in the table.
std::string EnterHelp(const Context&) {
  return "Toggle the action of pressing " + std::string(kEnterGlyph) +
         " to show message header or message text";
}
// With the fast keyboard on, the label offers the standard one. The row for this item needs an
// enhanced keyboard, so Ctrl-K drops out of the key set without one, whatever this label says.
std::string KeyboardLabel(const Context& ctx) {
  return ctx.settings.fastkeyboard ? "Switch to standard keyboard  ~Ctrl~-~K~"
                                   : "Switch to fast keyboard      ~Ctrl~-~K~";
}
// Reads the flag the other way round from PrintLabel: while print2file is on, Alt-P exports to a
// file and this label offers the printer.
std::string PrintTargetLabel(const Context& ctx) {
  return ctx.settings.print2file ? "Alt-P goes to printer        ~Ctrl~-~P~"
                                 : "Alt-P goes to disk file      ~Ctrl~-~P~";
}
// Offers the opposite of the current mode. Its table row has no read-write requirement, which is
// what lets Ctrl-R lead back out of read-only mode.
std::string AccessLabel(const Context& ctx) {
  return ReadWrite(ctx) ? "Switch to read-only mode     ~Ctrl~-~R~"
                        : "Reset read-only mode         ~Ctrl~-~R~";
}
// Describes the mode that the switch leads to, so it has to be chosen by the same test as
// AccessLabel.
std::string AccessHelp(const Context& ctx) {
  return ReadWrite(ctx) ? "Re-open messagebase files in \"read only/deny none\" mode"
                        : "Re-open messagebase files in \"deny write/read write access\" mode";
}
// While shortcuts is on, Alt keys run commands directly and the label offers menu activation
// instead. Some Alt-key rows in the table carry a shortcut_menu that names a pull-down for their
// key.
std::string ShortcutsLabel(const Context& ctx) {
  return ctx.settings.shortcuts ? "Alt-keys activate menu       ~Ctrl~-~S~"
                                : "Alt-keys are shortcuts       ~Ctrl~-~S~";
}
std::string WisdomLabel(const Context& ctx) {
  return ctx.settings.wisdom ? "Turn \"wisdom\" off            ~Ctrl~-~W~"
                             : "Turn \"wisdom\" on             ~Ctrl~-~W~";
}
// Padded like the other toggles: 24 characters and 5 blanks for "off", 23 and 6 for "on", so the
// key name does not move when the setting changes.
std::string SynchronizedLabel(const Context& ctx) {
  return ctx.settings.synchronized ? "Turn synchronization off     ~Ctrl~-~Y~"
                                   : "Turn synchronization on      ~Ctrl~-~Y~";
}

// Gives all ten digits to the one row that locates a message by number, so FindCommand leads each
// of them to the same command.
std::vector<KeyCode> Digits() {
  std::vector<KeyCode> keys;
  for (KeyCode k = '0'; k <= '9'; ++k)
    keys.push_back(k);
  return keys;
}

// No key may appear in two rows, because FindCommand keeps one command per key. Within a
// pull-down, row numbers and hot letters must not repeat either; the same letter in another
// pull-down is fine. The fields must be given in the order Command declares them, as designated
// initialisers require. Where a row has several keys, an item can name one of them, as the reply
// chain items do with '-' and '+'. The exit row sets ends_loop and gives no run function, so it
// has to be recognised before anything is run.
std::vector<Command> BuildTable() {
  using namespace key;
  // Toggles have no hot letter: only their Ctrl keys choose them.
  return {
      // File.
      {.name = "external editor",
       .keys = {kAltB},
       .needs = kNeedsProcessor | kNeedsEditor,
       .items = {{P::kFile, 3, {.make = EditorLabel}, {.make = EditorHelp}, "BF"}},
       .run = EditorCommand},
      {.name = "one DOS command",
       .keys = {kAltD},
       .needs = kNeedsProcessor,
       .items = {{P::kFile, 4, {"Execute ~D~OS command    ~Alt~-~D~"}, {.make = DosCommandHelp},
                  "D"}},
       .run = DosCommandCommand},
      {.name = "shell to DOS",
       .keys = {kAltZ},
       .needs = kNeedsProcessor,
       .items = {{P::kFile, 5, {"S~h~ell to DOS           ~Alt~-~Z~"}, {.make = ShellHelp}, "H"}},
       .run = ShellCommand},
      {.name = "external reply-linking",
       .keys = {kAltL},
       .needs = kNeedsProcessor | kNeedsReadWrite | kNeedsReplyLinker,
       .items = {{P::kFile, 7, {"Complete reply-~l~ink    ~Alt~-~L~"}, {.make = ReplyLinkHelp},
                  "L"}},
       .run = ReplyLinkerCommand},
      {.name = "print or export",
       .keys = {kAltP},
       .items = {{P::kFile, 8, {.make = PrintLabel}, {.make = PrintHelp}, "P"}},
       .run = PrintMessagesCommand},
      {.name = "write tagged messages",
       .keys = {kAltW},
       .items = {{P::kFile, 9, {"~W~rite tagged messages  ~Alt~-~W~"},
                  {"Export the tagged messages in QuickBBS or *.MSG format"}, "W", true}},
       .run = WriteTaggedMessagesCommand},
      {.name = "read *.MSG messages",
       .keys = {kAltR},
       .needs = kNeedsReadWrite,
       .items = {{P::kFile, 10, {"~R~ead *.MSG messages    ~Alt~-~R~"},
                  {"Import messages in Fidonet standard *.MSG format to a folder of your choice"},
                  "R"}},
       .run = ImportMsgFilesCommand},
      {.name = "check for a new version",
       .keys = {kAltC},
       .items = {{P::kFile, 12, {.make = CheckForNewLabel}, {.make = CheckForNewHelp}, "C"}},
       .run = CheckForNewVersionCommand},
      {.name = "rebuild the index files",
       .keys = {kAltG},
       .needs = kNeedsReadWrite,
       .items = {{P::kFile, 13, {"Reb~u~ild index files    ~Alt~-~G~"},
                  {"Reorganize all index files (useful after deleting, moving or forwarding)"},
                  "U"}},
       .run = RebuildIndexCommand},
      {.name = "exit",
       .keys = {kAltQ, kAltX, kAltF4},
       .items = {{P::kFile, 15, {"E~x~it program           ~Alt~-~X~"}, {.make = ExitHelp}, "X"}},
       .ends_loop = true},

      // Edit.
      {.name = "edit the header",
       .keys = {kAltE},
       .needs = kNeedsReadWrite,
       .shortcut_menu = P::kEdit,
       .items = {{P::kEdit, 3, {"~E~dit current header            ~Alt~-~E~"},
                  {.make = EditHeaderHelp}, "E"}},
       .run = EditHeaderCommand},
      {.name = "hex dump of the header",
       .keys = {kAltH},
       .items = {{P::kEdit, 4, {"~H~ex dump of current header     ~Alt~-~H~"},
                  {"Show highlighted header in hexadecimal format"}, "H"}},
       .run = HeaderDumpCommand},
      {.name = "message text",
       .keys = {kAltT},
       .shortcut_menu = P::kTag,
       .items = {{P::kEdit, 5, {"~V~iew text of current message   ~Alt~-~T~"},
                  {"Show text of highlighted message; optionally in hexadecimal format"}, "V"}},
       .run = MessageTextCommand},
      {.name = "normalise lower-case names",
       .keys = {kAltN},
       .needs = kNeedsReadWrite,
       .items = {{P::kEdit, 7, {"Change lowercase only ~n~ames    ~Alt~-~N~"}, {.make = NamesHelp},
                  "N"}},
       .run = NameCleanupCommand},
      {.name = "remove junk from subjects",
       .keys = {kAltJ},
       .needs = kNeedsReadWrite,
       .items = {{P::kEdit, 8, {"Remove ~j~unk from topics        ~Alt~-~J~"}, {.make = JunkHelp},
                  "J"}},
       .run = JunkCleanupCommand},
      {.name = "set flags of tagged messages",
       .keys = {kAltA},
       .needs = kNeedsReadWrite,
       .items = {{P::kEdit, 10, {"Set fl~a~gs for tagged messages  ~Alt~-~A~"}, {.make = FlagsHelp},
                  "A", true}},
       .run = ChangeFlagsCommand},
      {.name = "forward tagged messages",
       .keys = {kAltV},
       .needs = kNeedsReadWrite,
       .items = {{P::kEdit, 11, {"For~w~ard tagged messages        ~Alt~-~V~"},
                  {.make = ForwardHelp}, "W", true}},
       .run = ForwardCommand},

      // Search.
      {.name = "first message",
       .keys = {kCtrlHome},
       .items = {{P::kSearch, 3, {"F~i~rst message   ~Ctrl~-~Home~"},
                  {"Locate the first message in the message base"}, "I"}},
       .run = FirstMessageCommand},
      {.name = "last message",
       .keys = {kCtrlEnd},
       .items = {{P::kSearch, 4, {"~L~ast  message   ~Ctrl~-~End~"},
                  {"Locate the last message in the message base"}, "L"}},
       .run = LastMessageCommand},
      {.name = "locate by number",
       .keys = Digits(),
       .items = {{P::kSearch, 5, {"Message ~n~umber  ~0~..~9~"},
                  {"Locate a specific message by number"}, "N", false, '1'}},
       .run = LocateCommand},
      {.name = "search and replace",
       .keys = {'S'},
       .items = {{P::kSearch, 7, {"Name in \"F~r~om:\" field"},
                  {"Search for part of or whole \"From:\" field; optionally search and replace"},
                  "R", false, 0, false, PresetFrom},
                 {P::kSearch, 8, {"N~a~me in \"To:\"   field"},
                  {"Search for part of or whole \"To:\" field; optionally search and replace"},
                  "A", false, 0, false, PresetTo},
                 {P::kSearch, 9, {"Topic in \"Sub~j~ect:\" field"},
                  {"Search for part of or whole message topic; optionally search and replace"},
                  "J", false, 0, false, PresetSubject},
                 {P::kSearch, 10, {"String in message te~x~t"},
                  {"Search for a string in the message text"}, "X", false, 0, false,
                  PresetText}},
       .run = SearchCommand},
      {.name = "reply chain",
       .keys = {'-', '+'},
       .items = {{P::kSearch, 12, {"Show original message   ~-~"},
                  {"Locate the previous message in the current reply chain"}, "", false, '-'},
                 {P::kSearch, 13, {"Show reply message      ~+~"},
                  {"Locate the next message in the current reply chain"}, "", false, '+'}},
       .run = ReplyChainCommand},
      {.name = "check for duplicates",
       .keys = {kAltU},
       .items = {{P::kSearch, 15, {"Check for d~u~pes     ~Alt~-~U~"},
                  {"Search and tag duplicate messages"}, "U"}},
       .run = DuplicateCheckCommand},

      // Tag.
      {.name = "clear all tags",
       .keys = {'C'},
       .items = {{P::kTag, 3, {"~C~lear  all tags"},
                  {"Remove all tags which previously have been set"}, "C"}},
       .run = ClearTagsCommand},
      {.name = "invert all tags",
       .keys = {'I'},
       .items = {{P::kTag, 4, {"~I~nvert all tags"},
                  {"Toggle all tags which previously have been set"}, "I"}},
       .run = InvertTagsCommand},
      {.name = "toggle the tag",
       .keys = {kSpace},
       .items = {{P::kTag, 5, {"To~g~gle highlighted       [~space~]"},
                  {"Toggle (switch on or off) tag of the currently highlighted message"}, "G"}},
       .run = ToggleTagCommand},
      {.name = "tag questionable dates",
       .keys = {'D'},
       .items = {{P::kTag, 7, {"Tag all dubiously ~d~ated messages"},
                  {"Tag questionably dated messages; optionally select first and last valid date"},
                  "D"}},
       .run = DateScanCommand},
      {.name = "tag handles",
       .keys = {'H'},
       .items = {{P::kTag, 8, {"Tag all messages from ~h~andles"},
                  {"Tag all messages which obviously were written by handle users"}, "H"}},
       .run = HandleScanCommand},
      {.name = "tag illegal headers",
       .keys = {'A'},
       .items = {{P::kTag, 9, {"Tag all illeg~a~l headers"},
                  {"Tag all messages containing illegal characters in the header fields"}, "A"}},
       .run = IllegalHeaderScanCommand},
      {.name = "tag undefined folders",
       .keys = {'U'},
       .items = {{P::kTag, 10, {"Tag all ~u~ndefined messages"},
                  {"Tag all messages belonging to an undefined folder"}, "U"}},
       .run = UndefinedFolderScanCommand},
      {.name = "tag by criteria",
       .keys = {'T'},
       .items = {{P::kTag, 12, {"~T~ag specific messages"},
                  {"Specify a combination of \"From:\", \"To:\", \"Subject:\", date and folder to "
                   "tag"},
                  "T"}},
       .run = TagByCriteriaCommand},
      {.name = "tag by the names list",
       .keys = {kAltK},
       .items = {{P::kTag, 13, {.make = NamesListLabel}, {.make = NamesListHelp}, "R"}},
       .run = NamesListCommand},
      {.name = "previous tagged",
       .keys = {'P', kCtrlLeft},
       .items = {{P::kTag, 15, {"Locate previous tagged    ~Ctrl~-~\x1B~"},
                  {"Locate the previous message which has been tagged"}, "P", false, kCtrlLeft,
                  false}},
       .run = PreviousTaggedCommand},
      {.name = "next tagged",
       .keys = {'N', kCtrlRight},
       .items = {{P::kTag, 16, {"Locate next tagged        ~Ctrl~-~\x1A~"},
                  {"Locate the next message which has been tagged"}, "N", false, kCtrlRight,
                  false}},
       .run = NextTaggedCommand},
      {.name = "global access filter",
       .keys = {kAltF},
       .shortcut_menu = P::kFile,
       .items = {{P::kTag, 18, {.make = FilterLabel}, {.make = FilterHelp}, "L"}},
       .run = GlobalFilterCommand},

      // Miscellaneous.
      {.name = "reply-link tagged messages",
       .keys = {'L'},
       .needs = kNeedsReadWrite,
       .items = {{P::kMisc, 3, {"~L~ink tagged messages"},
                  {"Reply-link all tagged messages regardless of subject or folder"}, "L", true}},
       .run = ReplyLinkCommand},
      {.name = "move tagged messages",
       .keys = {'M'},
       .needs = kNeedsReadWrite,
       .items = {{P::kMisc, 4, {"~M~ove tagged messages"},
                  {"Move all tagged messages to an other mail folder"}, "M", true}},
       .run = MoveCommand},
      {.name = "delete",
       .keys = {kDel},
       .needs = kNeedsReadWrite,
       .items = {{P::kMisc, 5, {"~D~elete highlighted or tagged  [~del~]"},
                  {"Delete the currently highlighted or all tagged messages"}, "D"}},
       .run = DeleteCommand},
      {.name = "program information",
       .keys = {kAltI},
       .items = {{P::kMisc, 7, {"Program ~i~nformation           ~Alt~-~I~"},
                  {"Display program information, RAM, harddisk and message base status"}, "I"}},
       .run = ProgramInfoCommand,
       .bar_stays = true},
      {.name = "folder statistics",
       .keys = {kAltS},
       .shortcut_menu = P::kSearch,
       .items = {{P::kMisc, 8, {"St~a~tistical overview          ~Alt~-~S~"},
                  {"Create statistical chart and optionally verbose report of a selected folder"},
                  "A"}},
       .run = FolderStatisticsCommand},
      {.name = "scroll down continuously",
       .keys = {kCtrlPgDn},
       .items = {{P::kMisc, 10, {"Continuously scroll do~w~n  ~Ctrl~-~PgDn~"},
                  {"Automatically scroll down in adjustable scrolling speed"}, "W"}},
       .run = AutoScrollDownCommand},
      {.name = "scroll up continuously",
       .keys = {kCtrlPgUp},
       .items = {{P::kMisc, 11, {"Continuously scroll ~u~p    ~Ctrl~-~PgUp~"},
                  {"Automatically scroll up in adjustable scrolling speed"}, "U"}},
       .run = AutoScrollUpCommand},
      {.name = "number base",
       .keys = {kCtrlB},
       .items = {{P::kMisc, 13, {.make = NumberBaseLabel},
                  {"Toggles if numbers are shown in decimal or in hexadecimal form"}, ""}},
       .run = ToggleNumberBaseCommand},
      {.name = "what Enter shows",
       .keys = {kCtrlH},
       .items = {{P::kMisc, 14, {.make = EnterLabel}, {.make = EnterHelp}, ""}},
       .run = ToggleHeaderViewCommand},
      {.name = "fast keyboard",
       .keys = {kCtrlK},
       .needs = kNeedsEnhancedKeyboard,
       .items = {{P::kMisc, 15, {.make = KeyboardLabel},
                  {"Switch between high and low keyboard response time and repeat rate"}, ""}},
       .run = ToggleFastKeyboardCommand},
      {.name = "print to file",
       .keys = {kCtrlP},
       .items = {{P::kMisc, 16, {.make = PrintTargetLabel},
                  {"Toggles if output of Alt-P goes to the printer or to a disk file"}, ""}},
       .run = TogglePrintToFileCommand},
      {.name = "access mode",
       .keys = {kCtrlR},
       .items = {{P::kMisc, 17, {.make = AccessLabel}, {.make = AccessHelp}, ""}},
       .run = ToggleAccessCommand},
      {.name = "shortcuts",
       .keys = {kCtrlS},
       .items = {{P::kMisc, 18, {.make = ShortcutsLabel},
                  {"Toggle Alt-keys to act as command shortcuts or to activate this pulldown "
                   "menu"},
                  ""}},
       .run = ToggleShortcutsCommand},
      {.name = "wisdom",
       .keys = {kCtrlW},
       .items = {{P::kMisc, 19, {.make = WisdomLabel},
                  {"Toggles red question marks and checking for valid characters while editing"},
                  ""}},
       .run = ToggleWisdomCommand},
      {.name = "lastread synchronisation",
       .keys = {kCtrlY},
       .items = {{P::kMisc, 20, {.make = SynchronizedLabel},
                  {"Toggles if the lastread pointers will be synchronized with the external "
                   "editor"},
                  ""}},
       .run = ToggleSynchronizedCommand},

      // Keys without a menu item.
      {.name = "next line", .keys = {kTab, kDown}, .run = LineDownCommand},
      {.name = "previous line", .keys = {kShiftTab, kUp}, .run = LineUpCommand},
      {.name = "first row of the page", .keys = {kHome}, .run = RowHomeCommand},
      {.name = "last row of the page", .keys = {kEnd}, .run = RowEndCommand},
      {.name = "previous page", .keys = {kPgUp}, .run = PageUpCommand},
      {.name = "next page", .keys = {kPgDn}, .run = PageDownCommand},
      {.name = "header view or message text", .keys = {kEnter}, .run = EnterCommand},
      {.name = "help request",
       .keys = {kF1},
       .needs = kNeedsHelpUnsent,
       .run = HelpRequestCommand},
      {.name = "pull-down menu", .keys = {kEsc, kF10}, .run = PullDownMenuCommand},
      {.name = "Miscellaneous menu", .keys = {kAltM}, .run = MiscMenuCommand},
      {.name = "Options menu", .keys = {kAltO}, .run = OptionsMenuCommand},
  };
}

}  // namespace

// Takes a snapshot: each condition is copied into a bool, so a later change to the settings shows
// only after another call. Empty path settings count as "not available"; whether the named
// programs really exist is not tested here.
CommandConditions CommandConditions::Of(const Context& ctx) {
  CommandConditions c;
  c.help_request_sent = ctx.help_request_sent;
  c.enhanced_keyboard = ctx.keyboard.EnhancedKeyboard();
  c.command_processor = !ctx.settings.comspec.empty();
  // Inverted, because the setting is true for read-write access while the condition is true for
  // read-only.
  c.read_only = !ctx.settings.accessmode;
  c.editor_known = !ctx.settings.externedit.empty();
  c.reply_linker_known = !ctx.settings.externlink.empty();
  return c;
}

// Each bit in needs is one requirement, and all those set must hold. Conditions that are not asked
// for are ignored, so needs of 0 passes even when everything is unavailable. Example: external
// reply-linking asks for a processor, read-write access and a reply-linker; with the first and
// last present but read_only true, the fourth test returns false. A new requirement bit has no
// effect until it gets a test here.
bool CommandConditions::Meets(std::uint32_t needs) const {
  // This condition and read_only are true when something is forbidden, while the other four are
  // true when something is present. That is why these two are tested without a negation.
  if ((needs & kNeedsHelpUnsent) && help_request_sent)
    return false;
  if ((needs & kNeedsEnhancedKeyboard) && !enhanced_keyboard)
    return false;
  if ((needs & kNeedsProcessor) && !command_processor)
    return false;
  if ((needs & kNeedsReadWrite) && read_only)
    return false;
  if ((needs & kNeedsEditor) && !editor_known)
    return false;
  if ((needs & kNeedsReplyLinker) && !reply_linker_known)
    return false;
  return true;
}

// The returned span does not own the rows. It stays valid after the call because the table behind
// it is a static that lives until the program ends.
std::span<const Command> MainCommands() {
  // Built on the first call and constant from then on, so the rows never move. FindCommand relies
  // on this when it stores pointers to them.
  static const std::vector<Command> table = BuildTable();
  return table;
}

// Looks a key up in an index built once from the table and returns null for a key that no row
// names. Conditions are not consulted: Alt-E is found in read-only mode too. A caller that needs
// to know whether the command can run has to check its needs or use the set from BuildCommandKeys.
const Command* FindCommand(KeyCode key) {
  static const std::array<const Command*, 256> by_key = [] {
    // The empty braces set all 256 slots to null. Without them the slots of keys that have no
    // command would hold indeterminate pointers.
    std::array<const Command*, 256> index{};
    // The reference matters: a copy of the row would be gone after each turn of the loop and its
    // stored address would dangle.
    for (const Command& command : MainCommands()) {
      // A row with several keys fills several slots with the same pointer. If two rows named the
      // same key, the later row would silently replace the earlier one.
      for (KeyCode k : command.keys)
        index[k] = &command;
    }
    return index;
  }();
  // There is no range check, so the key code must be below 256, the size of the index.
  return by_key[key];
}

// Collects the keys of the whole table and ignores needs, so a key added to a row is included
// without any change here.
KeySet BaseCommandKeys() {
  KeySet keys;
  for (const Command& command : MainCommands()) {
    for (KeyCode k : command.keys)
      keys.Add(k);
  }
  return keys;
}

// Starts from an empty set and adds the keys of each row whose needs are met, so a key is offered
// only through its own row. Example: if only the command processor is missing, four keys stay out:
// Alt-B, Alt-D, Alt-Z and Alt-L. In read-only mode with all else available, eleven stay out.
KeySet BuildCommandKeys(const CommandConditions& conditions) {
  KeySet keys;
  for (const Command& command : MainCommands()) {
    // A row is taken or skipped as a whole. Keys that should depend on different conditions
    // therefore need separate rows.
    if (!conditions.Meets(command.needs))
      continue;
    for (KeyCode k : command.keys)
      keys.Add(k);
  }
  return keys;
}

// The answer comes from the ends_loop mark in the table, which only the "exit" row sets, so Alt-Q,
// Alt-X and Alt-F4 give true. Another exit key is added to that row and not here.
bool IsExitKey(KeyCode code) {
  const Command* command = FindCommand(code);
  // The null test must come first, since any key without a command, such as an unused letter,
  // reaches this point with a null pointer.
  return command != nullptr && command->ends_loop;
}

}  // namespace tessel
