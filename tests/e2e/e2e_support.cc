/*
 * Drives a terminal program through tmux and reads back what it displays, leaves on disk and costs
 * in CPU time. A test's SetUp makes a temporary directory, MakeBase fills it and StartShell opens
 * a shell there; StartOnBase chains these steps and types the command line from TesselLine.
 * Captured panes go through Columns for plain text or ParseEscapes for colours, while the waiting
 * helpers poll until a deadline. The fixture shares its directory, INI path, saved terminal
 * settings and a marker counter between calls, and NoteTerminalSettings has to run before the
 * program starts for ExpectShellRestored to have something to compare.
 */
#include "tests/e2e/e2e_support.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

#include "tests/support/file_contents.h"

namespace tessel::e2e {

namespace {

namespace fs = std::filesystem;

// The fields of /proc/<pid>/stat behind the command name: [0] is the state
// (field 3 of the file), [1] the parent pid, [11] utime, [12] stime.
std::vector<std::string> StatFields(const std::string& stat, std::string* name) {
  std::vector<std::string> fields;
  std::size_t open = stat.find('(');
  // A command name may itself contain parentheses or spaces, so the name runs to the last ')'. In
  // "12 (a) b) S 1" the name is "a) b" and the fields start at "S".
  std::size_t close = stat.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open)
    return fields;
  if (name != nullptr)
    *name = stat.substr(open + 1, close - open - 1);
  std::istringstream rest(stat.substr(close + 1));
  std::string field;
  while (rest >> field)
    fields.push_back(field);
  return fields;
}

// Applies one SGR parameter list to a cell look.
void ApplySgr(const std::string& params, CellLook& look) {
  std::vector<int> codes;
  std::string item;
  std::istringstream in(params);
  while (std::getline(in, item, ';')) {
    // Sub-parameters ("4:1") count as their leading number.
    codes.push_back(item.empty() ? 0 : std::atoi(item.c_str()));
  }
  // An empty list, as in ESC [ m, means the same as a single 0: reset.
  if (codes.empty())
    codes.push_back(0);
  for (std::size_t i = 0; i < codes.size(); ++i) {
    int c = codes[i];
    if (c == 0) {
      look = CellLook{};
    } else if (c == 1) {
      look.bold = true;
    } else if (c == 4) {
      look.underline = true;
    } else if (c == 5) {
      look.blink = true;
    } else if (c == 7) {
      look.reverse = true;
    } else if (c == 22) {
      look.bold = false;
    } else if (c == 24) {
      look.underline = false;
    } else if (c == 25) {
      look.blink = false;
    } else if (c == 27) {
      look.reverse = false;
    } else if (c >= 30 && c <= 37) {
      look.fg = c - 30;
    } else if (c >= 40 && c <= 47) {
      look.bg = c - 40;
    } else if (c >= 90 && c <= 97) {
      // Bright colours follow the eight normal ones: code 91 gives 91 - 90 + 8 = 9.
      look.fg = c - 90 + 8;
    } else if (c >= 100 && c <= 107) {
      look.bg = c - 100 + 8;
    } else if (c == 39) {
      look.fg = -1;
    } else if (c == 49) {
      look.bg = -1;
    } else if ((c == 38 || c == 48) && i + 1 < codes.size()) {
      int value = -1;
      if (codes[i + 1] == 5 && i + 2 < codes.size()) {
        value = codes[i + 2];
        i += 2;
      } else if (codes[i + 1] == 2 && i + 4 < codes.size()) {
        value = 256;  // a direct colour: some colour, whichever
        i += 4;
      }
      (c == 38 ? look.fg : look.bg) = value;
    }
  }
}

}  // namespace

std::string BuiltProgram(const std::string& relative) {
  return std::string(TESSEL_BINARY_DIR) + "/" + relative;
}

std::vector<std::string> RowCells(const std::string& row) {
  std::vector<std::string> cells;
  for (unsigned char c : row) {
    // UTF-8 continuation bytes have the form 10xxxxxx and join the cell before them. A
    // continuation byte at the very start has no such cell and gets its own.
    if ((c & 0xC0) == 0x80 && !cells.empty()) {
      cells.back() += static_cast<char>(c);
    } else {
      cells.emplace_back(1, static_cast<char>(c));
    }
  }
  return cells;
}

// The result has exactly `width` cells: positions outside the row read as blanks, so a row
// captured without trailing spaces still compares equal. Columns("abc", 3, 4) visits indexes 2 to
// 5 and yields "c" and three spaces.
std::string Columns(const std::string& row, int col, int width) {
  std::vector<std::string> cells = RowCells(row);
  std::string out;
  for (int i = col - 1; i < col - 1 + width; ++i) {
    out += (i >= 0 && i < static_cast<int>(cells.size())) ? cells[i] : " ";
  }
  return out;
}

bool WaitForCells(const TmuxSession& pane, int row, int col, const std::string& text,
                  std::chrono::milliseconds timeout) {
  // Width counts cells, not bytes, so text with multi-byte characters covers the right number of
  // columns.
  int width = static_cast<int>(RowCells(text).size());
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    std::vector<std::string> rows = pane.Capture();
    // The size test comes first because a capture may hold fewer rows than asked for. `row` must
    // be at least 1, as row - 1 is the index.
    if (static_cast<int>(rows.size()) >= row && Columns(rows[row - 1], col, width) == text) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

bool WaitForScreen(const TmuxSession& pane, const std::vector<std::string>& rows,
                   std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (pane.Capture() == rows)
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

PaneLook ParseEscapes(const std::string& escapes) {
  // Starts with one row, so empty input gives one empty row and a final newline leaves an empty
  // row at the end.
  PaneLook rows(1);
  // The current attributes live outside the loop and a newline does not reset them: a colour set
  // on one row holds on the next until another SGR changes it.
  CellLook look;
  for (std::size_t i = 0; i < escapes.size();) {
    unsigned char c = static_cast<unsigned char>(escapes[i]);
    if (c == '\n') {
      rows.emplace_back();
      ++i;
    } else if (c == 0x1B && i + 1 < escapes.size() && escapes[i + 1] == '[') {
      std::size_t end = i + 2;
      // A control sequence ends at its first byte from 0x40 to 0x7E. Those ending in something
      // other than 'm' are skipped without effect; an unfinished one runs to the end of input and
      // stops the loop.
      while (end < escapes.size() && (escapes[end] < 0x40 || escapes[end] > 0x7E))
        ++end;
      if (end < escapes.size() && escapes[end] == 'm') {
        ApplySgr(escapes.substr(i + 2, end - i - 2), look);
      }
      i = end + 1;
    } else if (c == 0x1B && i + 1 < escapes.size() && escapes[i + 1] == ']') {
      // An operating-system command (a hyperlink): up to BEL or ESC backslash.
      std::size_t end = escapes.find_first_of("\a\x1b", i + 2);
      if (end == std::string::npos)
        break;
      i = end + (escapes[end] == '\a' ? 1 : 2);
    } else if (c == 0x1B) {
      // Selecting a character set takes three bytes, such as ESC ( B; other escapes are taken as
      // two.
      i += (i + 1 < escapes.size() && escapes[i + 1] == '(') ? 3 : 2;
    } else if ((c & 0xC0) == 0x80 && !rows.back().empty()) {
      rows.back().back().text += static_cast<char>(c);
      ++i;
    } else {
      CellLook cell = look;
      cell.text = std::string(1, static_cast<char>(c));
      rows.back().push_back(cell);
      ++i;
    }
  }
  return rows;
}

double ProcessCpuSeconds(int pid) {
  std::string stat = ReadWholeFile("/proc/" + std::to_string(pid) + "/stat");
  std::vector<std::string> fields = StatFields(stat, nullptr);
  // Index 12 is the highest one read below, so a short or unreadable stat line returns -1 instead
  // of a time.
  if (fields.size() < 13)
    return -1;
  // Both values are clock ticks: 150 + 50 ticks at 100 per second make 2.0 seconds.
  double ticks = std::stod(fields[11]) + std::stod(fields[12]);
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

bool WaitProcessEnded(int pid, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    std::vector<std::string> fields =
        StatFields(ReadWholeFile("/proc/" + std::to_string(pid) + "/stat"), nullptr);
    // A zombie keeps its /proc entry until its parent reaps it, so waiting for the entry to vanish
    // could outlast the process itself.
    if (fields.empty() || fields[0] == "Z" || fields[0] == "X")
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

int ChildNamed(int parent, const std::string& name) {
  std::error_code error;
  // With the error code, a /proc that can't be opened gives an empty loop and the result 0 instead
  // of an exception.
  for (const auto& entry : fs::directory_iterator("/proc", error)) {
    std::string pid = entry.path().filename().string();
    if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos)
      continue;
    std::string comm;
    std::vector<std::string> fields = StatFields(ReadWholeFile("/proc/" + pid + "/stat"), &comm);
    // Linux cuts the command name of a program to 15 characters, so a longer `name` would not
    // match.
    if (fields.size() > 1 && comm == name && std::atoi(fields[1].c_str()) == parent) {
      return std::atoi(pid.c_str());
    }
  }
  return 0;
}

std::map<std::string, std::string> DirectorySnapshot(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    // Directories themselves are not recorded, so an empty one added or removed leaves the
    // snapshot equal.
    if (entry.is_regular_file())
      files[entry.path().string()] = ReadWholeFile(entry.path());
  }
  return files;
}

std::string ReadWholeFile(const std::string& path) {
  return testing::FileText(path);
}

void E2eTest::SetUp() {
  // A skip or failed assertion returns from here with dir_ still empty, which is how TearDown
  // knows there is nothing to delete.
  if (std::getenv("TESSEL_SKIP_E2E") != nullptr)
    GTEST_SKIP() << "TESSEL_SKIP_E2E is set";
  if (std::system("tmux -V >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "tmux is not installed";
  std::string pattern = "/tmp/tessel-e2e-XXXXXX";
  // mkdtemp replaces the X's inside `pattern` itself, so the string holds the real path
  // afterwards.
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  dir_ = pattern;
}

void E2eTest::TearDown() {
  if (!dir_.empty()) {
    std::error_code error;
    fs::remove_all(dir_, error);
  }
}

int BarRow(const TmuxSession& pane) {
  const PaneLook look = ParseEscapes(pane.CaptureEscapes());
  // Looks at screen rows 2 to 24 at most and leaves out the last parsed row. The first cell
  // decides: background 1 is SGR 41, red. A hit at index 11 is returned as row 12.
  for (std::size_t row = 1; row + 1 < look.size() && row < 24; ++row) {
    if (!look[row].empty() && look[row][0].bg == 1)
      return static_cast<int>(row) + 1;
  }
  return 0;
}

bool WaitForBar(const TmuxSession& pane, int row, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < end) {
    if (BarRow(pane) == row)
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

void BaseBytes::Append(MsgHdr h, const std::string& text) {
  // Must be computed before the loop extends txt: the new text starts right behind the blocks
  // already there, which relies on txt holding whole blocks.
  h.startblock = static_cast<std::uint16_t>(txt.size() / kMsgTxtBlockSize);
  // Rounds up: with 255 bytes to a block, 600 bytes give (600 + 254) / 255 = 3 blocks, and empty
  // text gives 0.
  h.numblocks = static_cast<std::uint16_t>((text.size() + txt::kTextMax - 1) / txt::kTextMax);
  for (std::size_t at = 0; at < text.size(); at += txt::kTextMax) {
    const MsgTxtBlockBytes block = EncodeMsgTxtBlock(MakeTextBlock(text.substr(at)));
    txt.append(block.begin(), block.end());
  }
  const MsgHdrBytes raw = EncodeMsgHdr(h);
  hdr.append(raw.begin(), raw.end());
  const MsgIdxBytes entry = EncodeMsgIdx(IndexEntryFor(h));
  idx.append(entry.begin(), entry.end());
  const MsgToIdxBytes name = EncodeMsgToIdx(MsgToIdx{ToIdxName(h)});
  toidx.append(name.begin(), name.end());
}

std::string E2eTest::MakeBase(int messages) {
  std::string command = QuoteForShell(BuiltProgram("tools/mkbase/tessel-mkbase")) + " --messages " +
                        std::to_string(messages) + " --folders 12 --seed 7 " +
                        QuoteForShell(base_dir()) + " >/dev/null";
  // A failure here is recorded but does not end the test, and ini_ is set regardless.
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  ini_ = base_dir() + "/tessel.ini";
  EXPECT_TRUE(fs::exists(ini_)) << ini_;
  return ini_;
}

std::vector<MsgHdr> E2eTest::BaseHeaders() const {
  std::string bytes = ReadWholeFile(base_dir() + "/MSGHDR.BBS");
  std::vector<MsgHdr> headers;
  // A partial record at the end of the file is ignored. Records that fail to decode are left out,
  // so a position in the result equals the record number as long as all of them decode.
  for (std::size_t at = 0; at + kMsgHdrSize <= bytes.size(); at += kMsgHdrSize) {
    auto record = std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()) + at, kMsgHdrSize);
    auto header = DecodeMsgHdr(record);
    if (header.ok())
      headers.push_back(*header);
  }
  return headers;
}

std::unique_ptr<TmuxSession> E2eTest::StartShell(int width, int height) {
  auto shell = std::make_unique<TmuxSession>(
      "bash --norc --noprofile -i", width, height,
      std::vector<std::pair<std::string, std::string>>{{"PS1", "e2e$ "},
                                                       {"HISTFILE", "/dev/null"},
                                                       {"INPUTRC", "/dev/null"},
                                                       {"LANG", "C.UTF-8"}});
  EXPECT_TRUE(shell->WaitFor("e2e$")) << shell->Dump();
  // The shell does the sum, so the typed line can't be mistaken for its output: with marker_ at 1
  // the screen first shows "ready-$((1+1))", and "ready-2" appears once the command has run.
  Run(*shell,
      "cd " + QuoteForShell(dir_) + " && echo ready-$((" + std::to_string(++marker_) + "+1))");
  EXPECT_TRUE(shell->WaitFor("ready-" + std::to_string(marker_ + 1))) << shell->Dump();
  return shell;
}

// Returns without waiting for the command; callers wait for some text it produces.
void E2eTest::Run(TmuxSession& shell, const std::string& command_line) {
  shell.SendText(command_line);
  shell.SendKeys("Enter");
}

// `prefix` is handed to env, so it may hold options such as "-u SHELL" ahead of the assignments.
// The ';' lets the echo run after a failure too, and the typed "rc=$?" does not match a wait for
// "rc=0".
std::string E2eTest::TesselLine(const std::string& prefix, const std::string& args) const {
  // FD would point the program at a mailer's setup; the tests use the INI only.
  return "env -u FD " + prefix + " " + QuoteForShell(BuiltProgram("app/tessel")) +
         (args.empty() ? "" : " " + args) + "; echo \"rc=$?\"";
}

std::unique_ptr<TmuxSession> E2eTest::StartOnBase(int width, int height,
                                                  const std::string& extra_env) {
  // A base made earlier is kept, so a test can call MakeBase, change the files and then start on
  // them.
  if (ini_.empty())
    MakeBase();
  auto shell = StartShell(width, height);
  NoteTerminalSettings(*shell);
  Run(*shell, TesselLine("TESSEL_INI=" + QuoteForShell(ini_) + " " + extra_env));
  // In a smaller pane there is no wait, and the caller has to find out itself when the program is
  // ready.
  if (width >= 80 && height >= 25) {
    EXPECT_TRUE(shell->WaitFor("F10 Menu")) << shell->Dump();
  }
  return shell;
}

std::string E2eTest::SaveStty(TmuxSession& shell, const std::string& name) {
  std::string path = dir_ + "/" + name;
  // The marker is printed after both stty calls succeed, so the files are complete when they are
  // read.
  int mark = ++marker_;
  Run(shell, "stty -g > " + QuoteForShell(path) + " && stty -a > " +
                 QuoteForShell(path + ".words") + " && echo saved-$((" + std::to_string(mark) +
                 "+1))");
  EXPECT_TRUE(shell.WaitFor("saved-" + std::to_string(mark + 1))) << shell.Dump();
  return ReadWholeFile(path);
}

void E2eTest::NoteTerminalSettings(TmuxSession& shell) {
  stty_before_ = SaveStty(shell, "stty.before");
}

void E2eTest::ExpectShellRestored(TmuxSession& shell) {
  // Has to stop here on failure: SaveStty types into the pane, and a program still running would
  // receive those keys.
  ASSERT_TRUE(shell.WaitFor("rc=0")) << "tessel did not end with status 0:\n" << shell.Dump();
  EXPECT_FALSE(shell.AlternateScreen()) << "still on the alternate screen";
  EXPECT_TRUE(shell.CursorVisible()) << "cursor left hidden";
  std::string after = SaveStty(shell, "stty.after");
  EXPECT_FALSE(after.empty()) << "the shell did not answer:\n" << shell.Dump();
  if (!stty_before_.empty()) {
    EXPECT_EQ(after, stty_before_) << "terminal settings differ from those before the start";
  }
  std::istringstream words(ReadWholeFile(dir_ + "/stty.after.words"));
  std::vector<std::string> flags;
  for (std::string word; words >> word;) {
    // Whole words are compared because stty -a shows a disabled flag with a leading minus: "-echo"
    // must not count as "echo". The ';' ending some words is removed first.
    if (!word.empty() && word.back() == ';')
      word.pop_back();
    flags.push_back(word);
  }
  for (const char* wanted : {"echo", "icanon", "isig", "icrnl", "opost"}) {
    EXPECT_NE(std::find(flags.begin(), flags.end(), wanted), flags.end())
        << "terminal left without " << wanted;
  }
}

}  // namespace tessel::e2e
