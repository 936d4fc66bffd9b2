// The pull-down menu: what each pull-down shows, its greying, the keys that
// move, switch and choose, the remembered position, the mouse, and the
// commands it hands back to the main loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/command_table.h"
#include "browser/menu.h"
#include "browser_session.h"
#include "core/search_state.h"

namespace tessel::testing {
namespace {

using P = Pulldown;

// Frame characters as plain ones, so the expected boxes read as text.
std::string Plain(std::string text) {
  for (char& c : text) {
    switch (static_cast<unsigned char>(c)) {
      case 0xDA: case 0xBF: case 0xC0: case 0xD9: c = '+'; break;
      case 0xC4: c = '-'; break;
      case 0xB3: c = '|'; break;
      default: break;
    }
  }
  return text;
}

std::vector<std::string> BoxText(const ScreenBuffer& image, int col1, int row1, int col2,
                                 int row2) {
  std::vector<std::string> rows;
  for (int row = row1; row <= row2; ++row)
    rows.push_back(Plain(image.RowText(row, col1, col2 - col1 + 1)));
  return rows;
}

// One letter per attribute: . status, h status highlight, x greyed, g G y
// the same on green (the highlighted item and title), s shadow.
std::string AttrMap(const ScreenBuffer& image, int col1, int col2, int row) {
  std::string map;
  for (int col = col1; col <= col2; ++col) {
    switch (image.At(col, row).attr) {
      case 0x70: map += '.'; break;
      case 0x74: map += 'h'; break;
      case 0x78: map += 'x'; break;
      case 0x20: map += 'g'; break;
      case 0x24: map += 'G'; break;
      case 0x28: map += 'y'; break;
      case 0x07: case 0x08: map += 's'; break;
      default: map += '?'; break;
    }
  }
  return map;
}

std::string Framed(const std::string& text, int inner) {
  std::string row = "| " + text;
  row.resize(static_cast<std::size_t>(inner) + 1, ' ');
  return row + "|";
}
std::string Edge(int inner) { return "+" + std::string(static_cast<std::size_t>(inner), '-') + "+"; }

// A base where every command is offered: a command processor, an editor and
// a reply-linker, one message tagged.
void OfferEverything(BrowserSession& session) {
  Settings& s = session.ctx().settings;
  s.comspec = "/bin/sh";
  s.externedit = "/usr/local/bin/bbsedit";
  s.externlink = "/usr/local/bin/linker";
  s.address_text = "2:2490/1";
  s.program_name = "Tessel";
  session.ctx().list.SetTag(session.ctx().list.first(), true);
}

TEST(MenuTest, EachPulldownShowsItsItems) {
  struct Case {
    int rights;  // Right presses from File
    int col1, row1, col2, row2;
    std::vector<std::string> inside;  // rows between the top and bottom edges
    const char* help;
  };
  const int kFile = 30, kEdit = 38, kSearch = 27, kTag = 34, kMisc = 37, kOptions = 66;
  const std::vector<Case> cases = {
      {0, 2, 2, 33, 16,
       {"Execute Editor.Bat     Alt-B", "Execute DOS command    Alt-D", "Shell to DOS           Alt-Z",
        std::string(28, '-'), "Complete reply-link    Alt-L", "Print                  Alt-P",
        "Write tagged messages  Alt-W", "Read *.MSG messages    Alt-R", std::string(28, '-'),
        "Check for new Tessel   Alt-C", "Rebuild index files    Alt-G", std::string(28, '-'),
        "Exit program           Alt-X"},
       "Execute /usr/local/bin/bbsedit"},
      {1, 9, 2, 48, 12,
       {"Edit current header            Alt-E", "Hex dump of current header     Alt-H",
        "View text of current message   Alt-T", std::string(36, '-'),
        "Change lowercase only names    Alt-N", "Remove junk from topics        Alt-J",
        std::string(36, '-'), "Set flags for tagged messages  Alt-A",
        "Forward tagged messages        Alt-V"},
       "Change the contents of the highlighted header"},
      {2, 16, 2, 44, 16,
       {"First message   Ctrl-Home", "Last  message   Ctrl-End", "Message number  0..9",
        std::string(25, '-'), "Name in \"From:\" field", "Name in \"To:\"   field",
        "Topic in \"Subject:\" field", "String in message text", std::string(25, '-'),
        "Show original message   -", "Show reply message      +", std::string(25, '-'),
        "Check for dupes     Alt-U"},
       "Locate the first message in the message base"},
      {3, 25, 2, 60, 19,
       {"Clear  all tags", "Invert all tags", "Toggle highlighted       [space]",
        std::string(32, '-'), "Tag all dubiously dated messages", "Tag all messages from handles",
        "Tag all illegal headers", "Tag all undefined messages", std::string(32, '-'),
        "Tag specific messages", "Tag according to user list Alt-K", std::string(32, '-'),
        "Locate previous tagged    Ctrl-\x1B", "Locate next tagged        Ctrl-\x1A",
        std::string(32, '-'), "Set global access filter   Alt-F"},
       "Remove all tags which previously have been set"},
      {4, 31, 2, 69, 21,
       {"Link tagged messages", "Move tagged messages", "Delete highlighted or tagged  [del]",
        std::string(35, '-'), "Program information           Alt-I",
        "Statistical overview          Alt-S", std::string(35, '-'),
        "Continuously scroll down  Ctrl-PgDn", "Continuously scroll up    Ctrl-PgUp",
        std::string(35, '-'), "Switch to hexadecimal base   Ctrl-B",
        "\x11-+ shows message text       Ctrl-H", "Switch to fast keyboard      Ctrl-K",
        "Alt-P goes to disk file      Ctrl-P", "Switch to read-only mode     Ctrl-R",
        "Alt-keys activate menu       Ctrl-S", "Turn \"wisdom\" on             Ctrl-W",
        "Turn synchronization on      Ctrl-Y"},
       "Reply-link all tagged messages regardless of subject or folder"},
      {5, 9, 2, 76, 15,
       {"-? or -help  display help screen",
        "-date        check messagebase for questionably dated messages",
        "-log         log the program's activity to FrontDoor's logfile",
        "-nomouse     disable mouse support in pulldown menu",
        "-quiet       suppress sounds, override FrontDoor's audio control",
        "-ro          open messagebase in \"read only/deny none\" mode",
        "-slow        read messagebase index file in slow mode",
        "-p<path>     open messagebase in alternate subdirectory <path>",
        "             if <path> is empty the current subdirectory is used", "",
        "Please send netmail to Tessel, 2:2/0@fidonet,",
        "if you have any questions or suggestions regarding this program."},
       "Summary of all command line parameters which optionally may be used."},
  };
  const std::vector<int> inner = {kFile, kEdit, kSearch, kTag, kMisc, kOptions};
  for (const Case& c : cases) {
    BrowserSession session(PlainHeaders(30), SessionOptions{.headerview = true});
    OfferEverything(session);
    ScreenBuffer shown;
    session.keys().Key(key::kEsc);
    for (int i = 0; i < c.rights; ++i)
      session.keys().Key(key::kRight);
    session.keys().Then([&] { shown = session.Live(); });
    EXPECT_FALSE(session.Run());
    const int w = inner[static_cast<std::size_t>(c.rights)];
    std::vector<std::string> expected = {Edge(w)};
    for (const std::string& text : c.inside)
      expected.push_back(Framed(text, w));
    expected.push_back(Edge(w));
    EXPECT_EQ(BoxText(shown, c.col1, c.row1, c.col2, c.row2), expected) << c.rights;
    EXPECT_EQ(shown.RowText(1),
              "  File   Edit   Search   Tag   Miscellaneous   Options                 2:2490/1 ");
    std::string help = c.help;
    const std::size_t left = (80 - help.size()) / 2;
    EXPECT_EQ(shown.RowText(25), std::string(left, ' ') + help + std::string(80 - left - help.size(), ' '))
        << c.rights;
  }
}

TEST(MenuTest, FilePulldownCellsWithEverythingOffered) {
  BrowserSession session(PlainHeaders(30));
  OfferEverything(session);
  ScreenBuffer shown;
  session.keys().Key(key::kEsc).Then([&] { shown = session.Live(); });
  EXPECT_FALSE(session.Run());
  // The title on green, its initial in the highlight colour.
  EXPECT_EQ(AttrMap(shown, 1, 24, 1), "..Gggg...h......h.......");
  const std::vector<std::string> expected = {
      // cols 1-36: the cleared column, the frame 2-33, the cleared column
      // 34 and the shadow 35-36.
      "..................................",  // row 2, the top edge (no shadow yet)
      "..ggggggggggggggggGgggggggGGGgGg..ss",  // row 3 highlighted, hot letters B and Alt-B
      "...........h..............hhh.h...ss",
      "....h.....................hhh.h...ss",
      "..................................ss",  // separator
      "..................h.......hhh.h...ss",
      "...h......................hhh.h...ss",
      "...h......................hhh.h...ss",
      "...h......................hhh.h...ss",
      "..................................ss",
      "...h......................hhh.h...ss",
      "......h...................hhh.h...ss",
      "..................................ss",
      "....h.....................hhh.h...ss",
      "..................................ss",  // bottom edge
  };
  for (int row = 2; row <= 16; ++row) {
    const std::string& want = expected[static_cast<std::size_t>(row - 2)];
    if (row == 2) {
      EXPECT_EQ(AttrMap(shown, 1, 34, row), want.substr(0, 34)) << row;
    } else {
      EXPECT_EQ(AttrMap(shown, 1, 36, row), want) << row;
    }
  }
  EXPECT_EQ(AttrMap(shown, 3, 36, 17), std::string(34, 's'));  // shadow under the box
}

TEST(MenuTest, ReadOnlyAndNothingTaggedGreyTheirItems) {
  SessionOptions options;
  options.read_write = false;
  BrowserSession session(PlainHeaders(30), options);
  OfferEverything(session);
  session.ctx().list.ClearTags();
  ScreenBuffer file, edit, misc;
  session.keys().Key(key::kEnter);  // the read-only warning
  session.keys().Key(key::kEsc).Then([&] { file = session.Live(); });
  session.keys().Key(key::kRight).Then([&] { edit = session.Live(); });
  session.keys().Char('M').Then([&] { misc = session.Live(); });
  EXPECT_FALSE(session.Run());
  const std::string grey(28, 'x');
  // Reply-link, import and rebuild write; "Write tagged" is dimmed for the
  // tags, its hot letters too.
  for (int row : {7, 9, 10, 13})
    EXPECT_EQ(AttrMap(file, 4, 31, row), grey) << row;
  for (int row : {4, 5, 8, 12, 15})
    EXPECT_NE(AttrMap(file, 4, 31, row), grey) << row;
  // Edit: the header editor, names, junk, flags and forwarding.
  for (int row : {4, 5})
    EXPECT_NE(AttrMap(edit, 11, 46, row), std::string(36, 'x')) << row;
  for (int row : {7, 8, 10, 11})
    EXPECT_EQ(AttrMap(edit, 11, 46, row), std::string(36, 'x')) << row;
  EXPECT_EQ(AttrMap(edit, 10, 47, 3), "g" + std::string(36, 'y') + "g");
  EXPECT_EQ(Plain(edit.RowText(25, 7, 68)),
            "Changing the contents of a message header currently is not permitted");
  // Miscellaneous: link and move (read-only and untagged), delete.
  for (int row : {4, 5})
    EXPECT_EQ(AttrMap(misc, 33, 67, row), std::string(35, 'x')) << row;
  EXPECT_EQ(AttrMap(misc, 32, 68, 3), "g" + std::string(35, 'y') + "g");
  EXPECT_NE(AttrMap(misc, 33, 67, 7), std::string(35, 'x'));
  EXPECT_EQ(misc.RowText(17, 33, 35), "Reset read-only mode         Ctrl-R");
}

// What each key does in a pull-down, as a table of positions and keys.
TEST(MenuTest, KeysMoveSwitchAndChoose) {
  struct Case {
    const char* what;
    MenuPosition from;
    KeyCode key;
    MenuStep::Kind kind;
    KeyCode handed;  // kChosen
    MenuPosition to;
  };
  const auto kStay = MenuStep::kStay;
  const auto kChosen = MenuStep::kChosen;
  const auto kLeave = MenuStep::kLeave;
  const std::vector<Case> cases = {
      {"File M switches", {P::kFile, 4}, 'M', kStay, 0, {P::kMisc, 4}},
      {"Misc M chooses", {P::kMisc, 4}, 'M', kChosen, 'M', {P::kMisc, 4}},
      {"File F is a hot letter", {P::kFile, 8}, 'F', kChosen, key::kAltB, {P::kFile, 3}},
      {"File E switches", {P::kFile, 15}, 'E', kStay, 0, {P::kEdit, 3}},
      {"Edit S switches", {P::kEdit, 4}, 'S', kStay, 0, {P::kSearch, 4}},
      {"Edit W forwards", {P::kEdit, 3}, 'W', kChosen, key::kAltV, {P::kEdit, 11}},
      {"Edit V views", {P::kEdit, 3}, 'V', kChosen, key::kAltT, {P::kEdit, 5}},
      {"Search N locates with 1", {P::kSearch, 3}, 'N', kChosen, '1', {P::kSearch, 5}},
      {"Search digit as it is", {P::kSearch, 3}, '7', kChosen, '7', {P::kSearch, 5}},
      {"Search + as it is", {P::kSearch, 3}, '+', kChosen, '+', {P::kSearch, 13}},
      {"Search S is nothing", {P::kSearch, 7}, 'S', kStay, 0, {P::kSearch, 7}},
      {"Search X texts", {P::kSearch, 3}, 'X', kChosen, 'S', {P::kSearch, 10}},
      {"Tag T chooses", {P::kTag, 3}, 'T', kChosen, 'T', {P::kTag, 12}},
      {"Tag P previous", {P::kTag, 3}, 'P', kChosen, key::kCtrlLeft, {P::kTag, 15}},
      {"Tag Ctrl-Left is nothing", {P::kTag, 3}, key::kCtrlLeft, kStay, 0, {P::kTag, 3}},
      {"Tag Alt-F as it is", {P::kTag, 3}, key::kAltF, kChosen, key::kAltF, {P::kTag, 18}},
      {"Tag Space as it is", {P::kTag, 3}, key::kSpace, kChosen, key::kSpace, {P::kTag, 5}},
      {"Misc Space is nothing", {P::kMisc, 3}, key::kSpace, kStay, 0, {P::kMisc, 3}},
      {"Misc A statistics", {P::kMisc, 3}, 'A', kChosen, key::kAltS, {P::kMisc, 8}},
      {"Misc Ctrl-H as it is", {P::kMisc, 3}, key::kCtrlH, kChosen, key::kCtrlH, {P::kMisc, 14}},
      {"Misc Del as it is", {P::kMisc, 3}, key::kDel, kChosen, key::kDel, {P::kMisc, 5}},
      {"File Alt-F4 as it is", {P::kFile, 3}, key::kAltF4, kChosen, key::kAltF4, {P::kFile, 15}},
      {"File Alt-E is nothing", {P::kFile, 3}, key::kAltE, kStay, 0, {P::kFile, 3}},
      {"File Enter", {P::kFile, 15}, key::kEnter, kChosen, key::kAltQ, {P::kFile, 15}},
      {"Esc leaves", {P::kTag, 9}, key::kEsc, kLeave, 0, {P::kTag, 9}},
      {"Down skips the separator", {P::kFile, 5}, key::kDown, kStay, 0, {P::kFile, 7}},
      {"Up wraps", {P::kFile, 3}, key::kUp, kStay, 0, {P::kFile, 15}},
      {"Down wraps", {P::kEdit, 11}, key::kDown, kStay, 0, {P::kEdit, 3}},
      {"End", {P::kMisc, 3}, key::kEnd, kStay, 0, {P::kMisc, 20}},
      {"Home", {P::kTag, 16}, key::kHome, kStay, 0, {P::kTag, 3}},
      {"Right keeps the row", {P::kFile, 5}, key::kRight, kStay, 0, {P::kEdit, 5}},
      {"Right to a gap row", {P::kFile, 12}, key::kRight, kStay, 0, {P::kEdit, 3}},
      {"Left from File wraps", {P::kFile, 3}, key::kLeft, kStay, 0, {P::kOptions, 3}},
      {"Shift-Tab to the left", {P::kSearch, 12}, key::kShiftTab, kStay, 0, {P::kEdit, 3}},
      {"Misc Tab moves down first", {P::kMisc, 13}, key::kTab, kStay, 0, {P::kOptions, 3}},
      {"Misc Shift-Tab moves up first", {P::kMisc, 14}, key::kShiftTab, kStay, 0, {P::kTag, 13}},
      {"Misc Shift-Tab from a separator row",
       {P::kMisc, 10}, key::kShiftTab, kStay, 0, {P::kTag, 8}},
      {"Options Enter is ignored", {P::kOptions, 3}, key::kEnter, kStay, 0, {P::kOptions, 3}},
      {"Options Tab to File", {P::kOptions, 3}, key::kTab, kStay, 0, {P::kFile, 3}},
      {"Options M", {P::kOptions, 3}, 'M', kStay, 0, {P::kMisc, 3}},
      {"Options T", {P::kOptions, 3}, 'T', kStay, 0, {P::kTag, 3}},
      {"Options Down is ignored", {P::kOptions, 3}, key::kDown, kStay, 0, {P::kOptions, 3}},
      {"Options Esc", {P::kOptions, 3}, key::kEsc, kLeave, 0, {P::kOptions, 3}},
  };
  for (const Case& c : cases) {
    MenuPosition position = c.from;
    const MenuStep step = MenuKey(position, c.key);
    EXPECT_EQ(step.kind, c.kind) << c.what;
    EXPECT_EQ(step.key, c.handed) << c.what;
    EXPECT_EQ(position, c.to) << c.what;
  }
}

// Enter on every item hands back the key of its command.
TEST(MenuTest, EveryItemHandsBackItsCommandsKey) {
  struct Item {
    Pulldown pulldown;
    int row;
    KeyCode key;
  };
  using namespace key;
  const std::vector<Item> items = {
      {P::kFile, 3, kAltB},       {P::kFile, 4, kAltD},       {P::kFile, 5, kAltZ},
      {P::kFile, 7, kAltL},       {P::kFile, 8, kAltP},       {P::kFile, 9, kAltW},
      {P::kFile, 10, kAltR},      {P::kFile, 12, kAltC},      {P::kFile, 13, kAltG},
      {P::kFile, 15, kAltQ},      {P::kEdit, 3, kAltE},       {P::kEdit, 4, kAltH},
      {P::kEdit, 5, kAltT},       {P::kEdit, 7, kAltN},       {P::kEdit, 8, kAltJ},
      {P::kEdit, 10, kAltA},      {P::kEdit, 11, kAltV},      {P::kSearch, 3, kCtrlHome},
      {P::kSearch, 4, kCtrlEnd},  {P::kSearch, 5, '1'},       {P::kSearch, 7, 'S'},
      {P::kSearch, 8, 'S'},       {P::kSearch, 9, 'S'},       {P::kSearch, 10, 'S'},
      {P::kSearch, 12, '-'},      {P::kSearch, 13, '+'},      {P::kSearch, 15, kAltU},
      {P::kTag, 3, 'C'},          {P::kTag, 4, 'I'},          {P::kTag, 5, kSpace},
      {P::kTag, 7, 'D'},          {P::kTag, 8, 'H'},          {P::kTag, 9, 'A'},
      {P::kTag, 10, 'U'},         {P::kTag, 12, 'T'},         {P::kTag, 13, kAltK},
      {P::kTag, 15, kCtrlLeft},   {P::kTag, 16, kCtrlRight},  {P::kTag, 18, kAltF},
      {P::kMisc, 3, 'L'},         {P::kMisc, 4, 'M'},         {P::kMisc, 5, kDel},
      {P::kMisc, 7, kAltI},       {P::kMisc, 8, kAltS},       {P::kMisc, 10, kCtrlPgDn},
      {P::kMisc, 11, kCtrlPgUp},  {P::kMisc, 13, kCtrlB},     {P::kMisc, 14, kCtrlH},
      {P::kMisc, 15, kCtrlK},     {P::kMisc, 16, kCtrlP},     {P::kMisc, 17, kCtrlR},
      {P::kMisc, 18, kCtrlS},     {P::kMisc, 19, kCtrlW},     {P::kMisc, 20, kCtrlY},
  };
  std::size_t entries = 0;
  for (const PulldownLayout& layout : PulldownLayouts())
    entries += EntriesOf(layout.id).size();
  EXPECT_EQ(entries, items.size());
  for (const Item& item : items) {
    MenuPosition position{item.pulldown, item.row};
    const MenuStep step = MenuKey(position, key::kEnter);
    EXPECT_EQ(step.kind, MenuStep::kChosen) << int(item.pulldown) << " " << item.row;
    EXPECT_EQ(step.key, item.key) << int(item.pulldown) << " " << item.row;
    // The key runs the command of that row.
    ASSERT_NE(FindCommand(step.key), nullptr);
    EXPECT_EQ(FindCommand(step.key), step.entry->command);
  }
}

// The row of the green item highlight between two columns, 0 for none.
int HighlightRow(const ScreenBuffer& image, int col) {
  for (int row = 3; row <= 21; ++row) {
    if (image.At(col, row).attr >> 4 == 2)
      return row;
  }
  return 0;
}

TEST(MenuTest, RememberedRowIsKeptAcrossPulldownsWhereItHoldsAnItem) {
  BrowserSession session(PlainHeaders(30));
  session.ctx().settings.shortcuts = false;
  std::vector<int> rows;
  auto note = [&](int col) {
    session.keys().Then([&, col] { rows.push_back(HighlightRow(session.Live(), col)); });
  };
  // Alt-M, End: row 20; Alt-E opens Edit, which has no row 20.
  session.keys().Key(key::kAltM).Key(key::kEnd);
  note(40);
  session.keys().Key(key::kEsc).Key(key::kAltE);
  note(12);
  // Down twice to row 5, then Left to File and Right twice to Search:
  // both have an item on row 5.
  session.keys().Key(key::kDown).Key(key::kDown).Key(key::kLeft);
  note(5);
  session.keys().Key(key::kRight).Key(key::kRight);
  note(20);
  session.keys().Key(key::kEsc).Key(key::kEsc);
  // The next opening is where the menu was left.
  note(20);
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(rows, (std::vector<int>{20, 3, 5, 5, 5}));
}

TEST(MenuTest, CommandsMoveTheRememberedPosition) {
  BrowserSession session(PlainHeaders(30));
  std::string highlighted;
  int search_row = 0;
  // Ctrl-K typed on the list: the menu opens on its item.
  session.keys().Key(key::kCtrlK).Key(key::kF10);
  session.keys().Then([&] { highlighted = session.Live().RowText(15, 33, 35); });
  // "+" typed: the reply item of the Search pull-down.
  session.keys().Key(key::kEsc).Char('+').Key(key::kEsc);
  session.keys().Then([&] { search_row = HighlightRow(session.Live(), 20); });
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(highlighted, "Switch to standard keyboard  Ctrl-K");
  EXPECT_EQ(search_row, 13);
  EXPECT_TRUE(session.Shown("Switch between high and low keyboard response time and repeat rate"));
}

TEST(MenuTest, ChosenCommandRunsBeforeTheNextKey) {
  BrowserSession session(PlainHeaders(30));
  std::string prompt;
  // Search, "Message number": the locate prompt with the 1 typed.
  session.keys().Key(key::kEsc).Char('s').Char('n');
  session.keys().Then([&] { prompt = session.Live().RowText(25); });
  session.keys().Text("7").Key(key::kEnter);
  EXPECT_FALSE(session.Run());
  EXPECT_NE(prompt.find("Enter message number to locate"), std::string::npos) << prompt;
  EXPECT_NE(prompt.find(" 1"), std::string::npos) << prompt;
  EXPECT_EQ(session.RowNumber(session.BarRow()), 17);
  // The menu is gone; the list shows its heading again.
  EXPECT_EQ(session.Text(51, 1, 7), "Subject");
}

TEST(MenuTest, SearchItemsPresetTheSearchedField) {
  struct Case {
    char hot;
    SearchField field;
  };
  for (const Case& c : std::vector<Case>{{'R', SearchField::kFrom},
                                         {'A', SearchField::kTo},
                                         {'J', SearchField::kSubject},
                                         {'X', SearchField::kText}}) {
    BrowserSession session(PlainHeaders(30));
    session.ctx().search.field = c.field == SearchField::kFrom ? SearchField::kText
                                                               : SearchField::kFrom;
    MenuPosition position;
    session.keys().Char('S').Char(c.hot);
    const KeyCode chosen =
        PullDownMenu(session.ctx(), BaseCommandKeys(), position, Pulldown::kNone);
    EXPECT_EQ(chosen, 'S') << c.hot;
    EXPECT_EQ(session.ctx().search.field, c.field) << c.hot;
  }
}

TEST(MenuTest, GreyedItemsHandBackOnlyWhatTheKeySetHolds) {
  BrowserSession session(PlainHeaders(30));
  KeySet read_only = BaseCommandKeys();
  read_only.Remove(key::kAltE);
  MenuPosition position;
  // Nothing tagged: "Write tagged messages" is dimmed, yet it hands back
  // Alt-W; the header editor, not in the set, hands back nothing.
  session.keys().Char('W');
  EXPECT_EQ(PullDownMenu(session.ctx(), read_only, position), key::kAltW);
  session.keys().Char('E').Char('E');
  EXPECT_EQ(PullDownMenu(session.ctx(), read_only, position), 0);
  EXPECT_EQ(position, (MenuPosition{P::kEdit, 3}));
  // The screen is left as the menu found it.
  EXPECT_EQ(session.Live(), ScreenBuffer{});
}

TEST(MenuTest, ReadOnlyHeaderEditorItemRunsNothing) {
  SessionOptions options;
  options.read_write = false;
  BrowserSession session(PlainHeaders(30), options);
  session.keys().Key(key::kEnter);  // the read-only warning
  session.keys().Key(key::kEsc).Char('E').Key(key::kEnter).Key(key::kDown);
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(session.Beeps(), 0);
  EXPECT_EQ(session.BarRow(), 3);  // the loop went on with the Down
}

TEST(MenuTest, WithShortcutsOffAltKeysOpenTheirPulldownsAndChosenCommandsStillRun) {
  BrowserSession session(PlainHeaders(30));
  session.ctx().settings.shortcuts = false;
  std::vector<int> titles;
  auto note = [&] {
    session.keys().Then([&] {
      // The title on green.
      for (int col : {3, 10, 17, 26, 32, 48}) {
        if (session.Live().At(col + 1, 1).attr >> 4 == 2)
          titles.push_back(col);
      }
    });
  };
  for (KeyCode k : {key::kAltF, key::kAltE, key::kAltS, key::kAltT, key::kAltM, key::kAltO}) {
    session.keys().Key(k);
    note();
    session.keys().Key(key::kEsc);
  }
  // Tag, then Edit, "View text": the viewer opens on message 1.
  session.keys().Key(key::kAltT).Char('E').Char('V').Key(key::kEsc);
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(titles, (std::vector<int>{3, 10, 17, 26, 32, 48}));
  EXPECT_EQ(session.ctx().current_header.msgnum, 1);
}

// The header screen passes its Alt-T on to the list's commands: there it is
// the text, whatever the shortcuts setting.
TEST(MenuTest, KeysPassedOnFromBelowRunTheirCommandsWithShortcutsOff) {
  BrowserSession session(PlainHeaders(30));
  session.ctx().settings.shortcuts = false;
  std::string row1;
  session.keys().Key(key::kDown).Then([&] {
    session.keys().Then([&] { row1 = session.Live().RowText(1, 1, 28); }).Key(key::kEsc);
    session.ctx().list_control->RunCommand(key::kAltT);
  });
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(session.ctx().current_header.msgnum, 2);
  EXPECT_NE(row1, "  File   Edit   Search   Tag");
}

// The header screen's Esc and F10: the same menu at the same remembered
// position, over the screen as it stands, which it leaves as it was.
TEST(MenuTest, MenuOpenedFromBelowSharesThePositionAndLeavesTheScreen) {
  BrowserSession session(PlainHeaders(30));
  KeyCode chosen = 0;
  bool screen_kept = false;
  session.keys().Key(key::kCtrlK).Then([&] {
    session.ctx().screen.WriteAt(1, 12, "header screen", 0x0F);
    const ScreenBuffer before = session.Live();
    session.keys().Key(key::kEnter);
    chosen = session.ctx().list_control->PullDownMenu(BaseCommandKeys());
    screen_kept = session.Live() == before;
  });
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(chosen, key::kCtrlK);
  EXPECT_TRUE(screen_kept);
}

// The mouse stands in for the cursor keys, Enter and Esc: moving it down
// moves the highlight, sideways switches pull-downs, the left button
// chooses, the right one leaves.
TEST(MenuTest, MouseMovesChoosesAndLeaves) {
  BrowserSession session(PlainHeaders(30));
  session.keys().SetMousePresent(true);
  session.ctx().keyboard.set_mouse_enabled(true);
  // A click that came and went before the program looked: the button is
  // up again, its press counted.
  auto at = [](int col0, int row0, bool left_click = false, bool right_click = false) {
    MouseState m;
    m.col0 = col0;
    m.row0 = row0;
    m.left_presses = left_click ? 1 : 0;
    m.right_presses = right_click ? 1 : 0;
    return m;
  };
  int parked_row = 0;
  std::string hex_title;
  // A scripted pointer is given in parked terms: each read parks it on its
  // own cell. The pauses keep one movement from arriving within the read
  // of the last.
  auto step = [&](const MouseState& m) { session.keys().Mouse(m).DelayMs(100); };
  // Right click on the list: Esc, the menu, parked on File (3, 3).
  step(at(0, 1, false, true));
  session.keys().Then([&] { parked_row = session.keys().parked_row0(); });
  // Seven columns right: Edit, parked on (10, 3); three rows down: "Hex
  // dump"; a left click there.
  step(at(9, 2));
  step(at(9, 5));
  step(at(9, 3, true));
  session.keys().Then([&] { hex_title = Plain(session.Live().RowText(7, 5, 40)); });
  session.keys().Key(key::kEsc);
  // A right click in the menu leaves it without a command.
  session.keys().Key(key::kEsc);
  step(at(9, 3, false, true));
  session.keys().Key(key::kDown);
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(parked_row, 2);
  EXPECT_EQ(hex_title, "+-[hex dump of header #1]---------------");
  EXPECT_EQ(session.BarRow(), 3);
}

TEST(MenuTest, WithoutTheMouseSettingTheButtonsDoNothing) {
  BrowserSession session(PlainHeaders(30));
  session.keys().SetMousePresent(true);
  session.ctx().keyboard.set_mouse_enabled(false);
  MouseState right;
  right.right = true;
  right.right_presses = 1;
  session.keys().Mouse(right).Key(key::kDown);
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(session.BarRow(), 3);
  EXPECT_EQ(session.Text(51, 1, 7), "Subject");
}

}  // namespace
}  // namespace tessel::testing
