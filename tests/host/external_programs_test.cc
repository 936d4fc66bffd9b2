// The shell, the typed command, the editor and the reply-linker: what the
// terminal shows around the child, the log lines, the header file closed
// while it runs and reopened after it, the headers it added, and
// LASTREAD.BBS followed with synchronized on.
#include "host/external_programs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser_session.h"
#include "maint_fixture.h"
#include "msgbase/lastread.h"
#include "platform/files.h"

namespace tessel::testing {
namespace {

constexpr const char* kEditor = "/usr/local/bin/bbsedit";

// A session with a command processor, an editor and a reply-linker.
struct ChildSession {
  explicit ChildSession(std::vector<MsgHdr> headers = PlainHeaders(30)) : session(headers) {
    Settings& s = session.ctx().settings;
    s.comspec = "/bin/sh";
    s.externedit = kEditor;
    s.externlink = "'/opt/rarevir/tsutil' link -t -a";
    s.program_name = "Tessel";
    session.ctx().swap_available = true;
    session.EnableLog();
  }
  BrowserSession session;
};

// Headers appended behind the program's back, as an editor would save new
// messages.
std::vector<MsgHdr> NewHeaders(int first, int count, int board = 2) {
  std::vector<MsgHdr> headers = PlainHeaders(first + count - 1);
  headers.erase(headers.begin(), headers.begin() + (first - 1));
  for (MsgHdr& h : headers)
    h.board = static_cast<std::uint8_t>(board);
  return headers;
}

TEST(DosCommandTest, TheCommandRunsWithItsLinesAndTheScreenComesBack) {
  ChildSession child;
  BrowserSession& session = child.session;
  ScreenBuffer before;
  bool header_open_meanwhile = true;
  bool suspended_meanwhile = false;
  session.system().on_command = [&](const std::string&) {
    header_open_meanwhile = session.ctx().header_file->is_open();
    suspended_meanwhile = session.display().suspended();
  };
  session.keys().Key(key::kDown).Then([&] { before = session.Live(); });
  session.keys().Key(key::kAltD);
  session.keys().Text("ls -l /srv").Key(key::kEnter);
  session.keys().Char('q');  // the "Press any key" after the command
  std::string field_row;
  session.keys().Then([&] { field_row = session.Live().RowText(25); });
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(session.system().commands, std::vector<std::string>{"ls -l /srv"});
  EXPECT_FALSE(header_open_meanwhile);
  EXPECT_TRUE(suspended_meanwhile);
  EXPECT_FALSE(session.display().suspended());
  EXPECT_EQ(session.display().suspended_text(),
            "\n executing ls -l /srv \n\n\n [Press any key to return to Tessel: ] <back 3><clear>");
  ASSERT_GE(session.display().suspended_attrs().size(), 2u);
  EXPECT_EQ(session.display().suspended_attrs()[1].second, 0x17);
  EXPECT_EQ(session.keys().suspended_keys(), 1);
  EXPECT_EQ(LogTexts(session), (std::vector<std::string>{": Executing \"ls -l /srv\"",
                                                          ": Back from \"ls -l /srv\""}));
  // Back on the same screen, the base open for browsing again.
  EXPECT_EQ(session.display().image(), before);
  EXPECT_TRUE(session.ctx().header_file->is_open());
  EXPECT_FALSE(session.ctx().header_file->writable());
  EXPECT_EQ(session.ctx().settings.dos_command, "ls -l /srv");
}

TEST(DosCommandTest, TheFieldKeepsTheLastCommandAndEscRunsNothing) {
  ChildSession child;
  BrowserSession& session = child.session;
  session.ctx().settings.dos_command = "'/usr/bin/less' '/var/log/fd.log'";
  std::string field;
  session.keys().Key(key::kAltD).Then([&] { field = session.Live().RowText(25, 2, 50); });
  session.keys().Key(key::kEsc);
  // An empty field runs nothing either.
  session.keys().Key(key::kAltD).Key(key::kHome).Key(key::kCtrlY).Key(key::kEnter);
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(field, "DOS command: '/usr/bin/less' '/var/log/fd.log'\xB0\xB0\xB0\xB0");
  EXPECT_TRUE(session.system().commands.empty());
  EXPECT_TRUE(LogTexts(session).empty());
}

TEST(ShellTest, TheShellGetsItsPromptOnceAndNoKeyIsAwaited) {
  ChildSession child;
  BrowserSession& session = child.session;
  session.ctx().settings.prompt = "$p$g";
  std::vector<std::string> prompts;
  session.system().on_command = [&](const std::string&) {
    prompts.push_back(*session.system().GetEnv("PROMPT"));
  };
  session.keys().Key(key::kAltZ).Key(key::kAltZ).Key(key::kDown);
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(session.system().commands, (std::vector<std::string>{"", ""}));
  const std::string prompt = "Type \"Exit\" to return to Tessel$_$_$p$g";
  EXPECT_EQ(prompts, (std::vector<std::string>{prompt, prompt}));
  EXPECT_EQ(session.keys().suspended_keys(), 0);
  EXPECT_EQ(LogTexts(session), (std::vector<std::string>{": Shelling to DOS", ": Back from DOS",
                                                          ": Shelling to DOS", ": Back from DOS"}));
  EXPECT_EQ(session.BarRow(), 3);  // the Down after the shells reached the list
}

// A command processor that cannot be started runs nothing: no key is
// awaited over output that never came, the operator is told, and the log
// does not claim a return from it.
TEST(ChildProgramTest, AProcessorThatCannotStartIsToldNotLoggedAsRun) {
  ChildSession child;
  BrowserSession& session = child.session;
  session.system().command_status = kCommandNotStarted;
  std::vector<std::string> boxes;
  auto note_box = [&] {
    session.keys().Then([&] { boxes.push_back(session.Live().RowText(10, 10, 63)); });
  };
  session.keys().Key(key::kAltD).Text("ls").Key(key::kEnter);
  note_box();
  session.keys().Key(key::kEnter).Key(key::kAltZ);
  note_box();
  session.keys().Key(key::kEnter).Key(key::kDown);
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(session.keys().suspended_keys(), 0);
  EXPECT_EQ(session.display().suspended_text().find("Press any key"), std::string::npos);
  const std::string box = "The \"COMSPEC\" environment variable is required to shell to DOS.";
  EXPECT_EQ(boxes, (std::vector<std::string>{box, box}));
  const std::string missing = "? Missing the \"COMSPEC\" environment variable";
  EXPECT_EQ(LogTexts(session), (std::vector<std::string>{": Executing \"ls\"", missing,
                                                          ": Shelling to DOS", missing}));
  EXPECT_EQ(session.BarRow(), 3);
}

TEST(ChildProgramTest, HeadersTheChildAppendedJoinTheListOnce) {
  ChildSession child;
  BrowserSession& session = child.session;
  session.system().on_command = [&](const std::string&) {
    session.AppendRecords(NewHeaders(31, 3));
  };
  session.keys().Key(key::kAltZ).Key(key::kAltZ).Key(key::kCtrlEnd);
  EXPECT_FALSE(session.Run());
  // Each run appends what lies beyond the records the list knows.
  EXPECT_EQ(session.ctx().list.size(), 36u);
  EXPECT_EQ(session.RowNumber(session.BarRow()), 33);
}

// Another program holds the base for writing when the child ends: the keys
// that write are refused and row 1 says read-only at once, on the list and
// on the header screen the shell was started from.
TEST(ChildProgramTest, ABaseLockedMeanwhileIsBrowsedReadOnly) {
  for (const bool from_header_screen : {false, true}) {
    ChildSession child;
    BrowserSession& session = child.session;
    session.ctx().settings.headerview = from_header_screen;
    session.system().on_command = [&](const std::string&) {
      session.HoldHeaderFileElsewhere();
    };
    std::string heading;
    if (from_header_screen)
      session.keys().Key(key::kEnter);
    session.keys().Key(key::kAltZ).Then([&] { heading = session.Live().RowText(1, 72, 8); });
    session.keys().Key(key::kDel);
    EXPECT_FALSE(session.Run());
    EXPECT_FALSE(session.ended_by_fatal());
    EXPECT_FALSE(session.ctx().settings.accessmode);
    EXPECT_EQ(heading, "Date R/O") << from_header_screen;
    EXPECT_EQ(session.Beeps(), 1) << from_header_screen;  // Del is refused now
  }
}

TEST(ChildProgramTest, AHeaderFileThatCannotBeReopenedEndsTheRun) {
  ChildSession child;
  BrowserSession& session = child.session;
  session.system().on_command = [&](const std::string&) {
    session.fs().FailName(FileOp::kOpen, "MSGHDR.BBS");
  };
  session.keys().Key(key::kAltZ);
  EXPECT_FALSE(session.Run());
  EXPECT_TRUE(session.ended_by_fatal());
  EXPECT_TRUE(
      session.Shown("Unable to open file " + session.dir() + "/MSGHDR.BBS after DOS command"));
}

TEST(ReplyLinkerTest, RunsWithoutAKeyAndStartsTheLogAnew) {
  ChildSession child;
  BrowserSession& session = child.session;
  session.keys().Key(key::kAltL).Key(key::kDown);
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(session.system().commands,
            std::vector<std::string>{"'/opt/rarevir/tsutil' link -t -a"});
  EXPECT_EQ(session.keys().suspended_keys(), 0);
  EXPECT_EQ(session.display().suspended_text(), "");
  const std::vector<std::string> log = LogTexts(session);
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0], ": Complete reply-linking via external program");
  EXPECT_EQ(log[1].substr(0, 2), "--");  // the log header once more
  EXPECT_EQ(log[2], ": Back from external reply-linking program");
}

// 50 users of the board, user u's pointer of folder b being u * 1000 + b.
std::vector<std::uint8_t> FiftyUsers() {
  std::vector<std::uint8_t> data;
  for (int user = 0; user < 50; ++user) {
    for (int folder = 1; folder <= 200; ++folder) {
      const int v = user * 1000 + folder;
      data.push_back(static_cast<std::uint8_t>(v & 0xFF));
      data.push_back(static_cast<std::uint8_t>(v >> 8));
    }
  }
  return data;
}

void WriteLastRead(BrowserSession& session, const std::vector<std::uint8_t>& data) {
  ASSERT_TRUE(WriteWholeFile(session.fs(), session.dir() + "/LASTREAD.BBS", data).ok());
}

TEST(EditorTest, SynchronizedHandsThePositionOverAndFollowsItBack) {
  ChildSession child;
  BrowserSession& session = child.session;
  session.ctx().settings.synchronized = true;
  const std::vector<std::uint8_t> users = FiftyUsers();
  WriteLastRead(session, users);
  std::optional<std::uint16_t> pointer_seen;
  session.system().on_command = [&](const std::string&) {
    pointer_seen = ReadFirstLastRead(session.fs(), session.dir(), 2);
    // The reader moves on to message 20 and saves two new messages.
    ASSERT_TRUE(WriteFirstLastRead(session.fs(), session.dir(), 2, 20).ok());
    session.AppendRecords(NewHeaders(31, 2));
  };
  session.keys().Key(key::kDown).Key(key::kDown).Key(key::kAltB).Key(key::kDown);
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(session.system().commands, std::vector<std::string>{kEditor});
  EXPECT_EQ(pointer_seen, 3);
  // The list follows the editor to message 20 (the Down after went to 21).
  EXPECT_EQ(session.RowNumber(session.BarRow()), 21);
  EXPECT_EQ(session.ctx().list.count(), 32);
  EXPECT_EQ(LogTexts(session),
            (std::vector<std::string>{": Executing " + std::string(kEditor),
                                      ": Back from " + std::string(kEditor),
                                      ": 2 new messages were created while executing " +
                                          std::string(kEditor)}));
  // Only folder 2's pointer of the first user changed.
  std::vector<std::uint8_t> expected = users;
  expected[2] = 20;
  expected[3] = 0;
  EXPECT_EQ(FileBytes(session.dir() + "/LASTREAD.BBS"), expected);
  EXPECT_EQ(session.keys().suspended_keys(), 0);
}

TEST(EditorTest, WithoutSynchronizationLastReadIsNotTouched) {
  ChildSession child;
  BrowserSession& session = child.session;
  const std::vector<std::uint8_t> users = FiftyUsers();
  WriteLastRead(session, users);
  std::optional<std::uint16_t> pointer_seen;
  session.system().on_command = [&](const std::string&) {
    pointer_seen = ReadFirstLastRead(session.fs(), session.dir(), 2);
    session.AppendRecords(NewHeaders(31, 1));
  };
  session.keys().Key(key::kAltB);
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(pointer_seen, 2);
  EXPECT_EQ(FileBytes(session.dir() + "/LASTREAD.BBS"), users);
  EXPECT_EQ(session.BarRow(), 2);
  EXPECT_EQ(LogTexts(session).back(),
            ": One new message has been created while executing " + std::string(kEditor));
}

TEST(EditorTest, APointerLeftAloneOrNotInTheListKeepsTheList) {
  for (std::uint16_t left : {std::uint16_t{0}, std::uint16_t{4}, std::uint16_t{9999}}) {
    ChildSession child;
    BrowserSession& session = child.session;
    session.ctx().settings.synchronized = true;
    WriteLastRead(session, FiftyUsers());
    session.system().on_command = [&](const std::string&) {
      if (left != 0) {
        ASSERT_TRUE(WriteFirstLastRead(session.fs(), session.dir(), 2, left).ok());
      }
    };
    session.keys().Key(key::kDown).Key(key::kDown).Key(key::kDown).Key(key::kAltB);
    EXPECT_FALSE(session.Run());
    EXPECT_EQ(session.RowNumber(session.BarRow()), 4) << left;
    EXPECT_EQ(session.Shown("Unable to locate message #9999"), left == 9999) << left;
  }
}

// From the header screen the editor gets the position, but the screen stays
// on its message: the list does not follow the pointer back.
TEST(EditorTest, FromTheHeaderScreenThePointerIsHandedOverNotFollowed) {
  ChildSession child;
  BrowserSession& session = child.session;
  session.ctx().settings.synchronized = true;
  session.ctx().settings.headerview = true;
  WriteLastRead(session, FiftyUsers());
  std::optional<std::uint16_t> pointer_seen;
  session.system().on_command = [&](const std::string&) {
    pointer_seen = ReadFirstLastRead(session.fs(), session.dir(), 2);
    ASSERT_TRUE(WriteFirstLastRead(session.fs(), session.dir(), 2, 20).ok());
    session.AppendRecords(NewHeaders(31, 1));
  };
  long shown_after = 0;
  session.keys().Key(key::kDown).Key(key::kDown).Key(key::kEnter).Key(key::kAltB);
  session.keys().Then([&] { shown_after = session.ctx().current_header.msgnum; });
  session.keys().Key(key::kEnter);  // back to the list
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(pointer_seen, 3);
  EXPECT_EQ(shown_after, 3);
  EXPECT_EQ(session.RowNumber(session.BarRow()), 3);
  EXPECT_EQ(session.ctx().list.size(), 31u);
  EXPECT_EQ(LogTexts(session).back(),
            ": One new message has been created while executing " + std::string(kEditor));
}

TEST(EditorTest, AMissingLastReadFileOnlySkipsTheSynchronisation) {
  ChildSession child;
  BrowserSession& session = child.session;
  session.ctx().settings.synchronized = true;
  session.keys().Key(key::kAltB);
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(session.system().commands, std::vector<std::string>{kEditor});
  EXPECT_FALSE(session.fs().Exists(session.dir() + "/LASTREAD.BBS"));
  EXPECT_EQ(session.Alarms(), 0);
}

}  // namespace
}  // namespace tessel::testing
