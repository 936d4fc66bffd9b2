// The one table of the main screen's commands. Each row holds a command's
// keys, when it is available, its pull-down menu items with their hot
// letters and help lines, and the function that runs it (in the folder of
// its subsystem). The main loop builds its key set and dispatches from this
// table; the pull-down menu draws, greys and hands back from it; the header
// screen passes keys on to it. To find a command's code, find its key here.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/command.h"
#include "platform/keys.h"

namespace tessel {

struct Context;

// The pull-downs, named by their titles on the menu bar.
enum class Pulldown : std::uint8_t { kNone, kFile, kEdit, kSearch, kTag, kMisc, kOptions };

// A menu text: fixed, or made from the run's state (toggles, paths).
struct MenuText {
  std::string_view fixed = {};
  std::string (*make)(const Context& ctx) = nullptr;
  std::string Of(const Context& ctx) const { return make ? make(ctx) : std::string(fixed); }
};

struct MenuItem {
  Pulldown pulldown = Pulldown::kNone;
  int row = 0;        // 3 .. 20
  MenuText label = {};    // with "~" marks, as WriteMarked writes it
  MenuText help = {};     // the help line on row 25
  std::string_view hot = {};  // hot letters (upper case) that choose the item
  // Wholly grey when nothing is tagged (it can still be chosen).
  bool needs_tags = false;
  // The key handed back; 0: the command's first key.
  KeyCode hand_back = 0;
  // The command's own keys, pressed while this item's pull-down is open,
  // are handed back as they are (a digit starts Locate with that digit).
  bool keys_choose = true;
  // Run before the command is handed back (the search items set the
  // searched field).
  void (*prepare)(Context& ctx) = nullptr;
};

// What a command needs; without it the rule takes its keys out of the key
// set (they beep) and greys its items.
enum Need : std::uint32_t {
  kNeedsNothing = 0,
  kNeedsReadWrite = 1u << 0,         // not in read-only mode
  kNeedsProcessor = 1u << 1,         // a command processor to start children
  kNeedsEditor = 1u << 2,            // an external editor was found or set
  kNeedsReplyLinker = 1u << 3,       // an external reply-linker was found or set
  kNeedsEnhancedKeyboard = 1u << 4,  // a settable repeat rate
  kNeedsHelpUnsent = 1u << 5,        // the help request goes once per run
};

struct Command {
  std::string_view name = {};  // what it does, for tests and the key table
  std::vector<KeyCode> keys = {};
  std::uint32_t needs = kNeedsNothing;
  // With shortcuts off, the key (typed, not chosen in the menu) opens this
  // pull-down instead of running the command.
  Pulldown shortcut_menu = Pulldown::kNone;
  std::vector<MenuItem> items = {};
  // Runs the command; nullptr for the commands the loop handles itself (the
  // exit keys end it).
  CommandFn run = nullptr;
  // The loop ends after this command.
  bool ends_loop = false;
  // The highlight bar stays on while it runs (a screen shown over the list
  // that names the highlighted message's place).
  bool bar_stays = false;
};

// The state the needs are checked against.
struct CommandConditions {
  bool help_request_sent = false;  // F1 works once per run
  bool enhanced_keyboard = true;   // Ctrl-K needs a settable repeat rate
  bool command_processor = true;   // a command processor to run children
  bool read_only = false;          // nothing that writes to the base
  bool editor_known = true;        // an external editor was found or set
  bool reply_linker_known = true;  // an external reply-linker was found or set

  static CommandConditions Of(const Context& ctx);
  bool Meets(std::uint32_t needs) const;
};

// The table: the rows of the pull-downs in menu order, then the keys
// without a menu item.
std::span<const Command> MainCommands();
// The row that owns a key; nullptr for a key of no command.
const Command* FindCommand(KeyCode key);
// Every key of the table, before any rule takes keys away.
KeySet BaseCommandKeys();
// The keys of the commands whose needs the conditions meet.
KeySet BuildCommandKeys(const CommandConditions& conditions);

// Alt-Q, Alt-X and Alt-F4 end the main loop.
bool IsExitKey(KeyCode code);

}  // namespace tessel
