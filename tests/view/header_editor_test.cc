// The header editor from the header view: each kind of field with its
// checks, the flag box, the confirmations and the write of exactly one
// record.
#include <gtest/gtest.h>

#include <functional>

#include "header_session.h"
#include "platform/fake_files.h"

namespace tessel::testing {
namespace {

// Field keys of the selection phase, from the subject (where the editor
// starts in a new run) to the field wanted.
void SelectFrom9(ScriptedInput& keys, int field) {
  // At most one of the two loops sends keys: field 7 takes two Ups, field 13 four Downs, field 9
  // none. The count is right only while the selection still stands on 9, so call this straight
  // after Open.
  for (int f = 9; f > field; --f)
    keys.Key(key::kUp);
  for (int f = 9; f < field; ++f)
    keys.Key(key::kDown);
}

class HeaderEditorTest : public ::testing::Test {
 protected:
  // Builds a new session on each call, so a test may call it inside a loop. The header view is
  // switched on whatever options are passed. The records are copied before a key is played, and
  // the Enter and Alt-E queued here come ahead of the keys a test adds.
  void Open(std::vector<MsgHdr> headers = ViewHeaders(), SessionOptions options = {}) {
    options.headerview = true;
    session_ = std::make_unique<BrowserSession>(std::move(headers), options);
    log_ = session_->EnableLog();
    before_ = HeaderRecords(*session_);
    keys().Key(key::kEnter).Key(key::kAltE);
  }
  ScriptedInput& keys() { return session_->keys(); }
  // The scripts of this fixture press no exit key, so the session must report false, the value for
  // a run that was not ended by the user.
  void Run() { EXPECT_FALSE(session_->Run()); }
  // The records as they should be: the first one edited, the rest as before.
  std::vector<MsgHdrBytes> WithFirst(const std::function<void(MsgHdr&)>& edit) const {
    // Edits a copy of the snapshot, so before_ stays usable for further comparisons. Since the
    // result is compared with whole encoded records, a stray change to another field or another
    // message fails the test too.
    std::vector<MsgHdrBytes> records = before_;
    MsgHdr h = DecodeMsgHdr(records[0]).value();
    edit(h);
    records[0] = EncodeMsgHdr(h);
    return records;
  }
  std::vector<MsgHdrBytes> Records() { return HeaderRecords(*session_); }
  std::string Log() const { return FileText(log_); }

  // Null until Open has run; keys(), Run and Records all go through it.
  std::unique_ptr<BrowserSession> session_;
  std::string log_;
  std::vector<MsgHdrBytes> before_;
};

TEST_F(HeaderEditorTest, EnterTwiceWithoutAChangeWritesNothing) {
  Open();
  // The first Enter opens the subject for editing, the second accepts it as it stands, and no
  // question follows.
  keys().Key(key::kEnter).Key(key::kEnter);
  Run();
  EXPECT_TRUE(session_->Shown("No changes were made."));
  EXPECT_EQ(Records(), before_);
  EXPECT_EQ(Log(), "");
}

TEST_F(HeaderEditorTest, ANewSubjectIsWrittenAfterThePlainQuestion) {
  Open();
  ScreenBuffer editing;
  // The screen is copied while a field is still being selected, before Enter opens the subject;
  // the colour checks below depend on that moment.
  keys().Then([&] { editing = session_->Live(); }).Key(key::kEnter);
  keys().Text("  new topic ");
  // The first Enter ends the editing, the second takes the default answer of the question, the
  // capital Y.
  keys().Key(key::kEnter).Key(key::kEnter);
  Run();
  EXPECT_TRUE(session_->Shown("Write changed header back to disk [Y,n]?"));
  // The blanks around the typed text are gone and its first letter is raised: "  new topic " is
  // stored as "New topic".
  EXPECT_EQ(Records(), WithFirst([](MsgHdr& h) { h.subject = "New topic"; }));
  EXPECT_NE(Log().find("- 10:00:00  Header of message #1 was changed\r\n"), std::string::npos)
      << Log();
  // The selection: the subject's place marked red, its help on row 25.
  EXPECT_EQ(editing.At(5, 19).attr, 0x4E);
  // The marked place runs from column 5 to column 76, 72 cells, which is the full width of the
  // subject; column 4, just outside it, must keep its black background.
  EXPECT_EQ(editing.At(76, 19).attr, 0x4F);  // a blank of the place
  EXPECT_EQ(editing.At(4, 19).attr & 0xF0, 0x00);
  EXPECT_NE(editing.RowText(25).find("Brief description of message's contents"),
            std::string::npos);
  EXPECT_EQ(editing.RowText(24, 3, 76),
            "\x18 \x19 [tab] [shift tab] [home] [end] move to field  \x11\xC4\xD9 edit field  "
            "[esc] exit");
}

TEST_F(HeaderEditorTest, AChangedLinkFieldIsWrittenOnlyAfterY) {
  // Here the default is No, so Enter and N must both leave the file alone and just Y writes. Each
  // answer gets its own session through Open.
  for (KeyCode answer : {KeyCode{key::kEnter}, KeyCode{'N'}, KeyCode{'Y'}}) {
    Open();
    SelectFrom9(keys(), 7);
    keys().Key(key::kEnter);
    keys().Text("Carl");
    ScreenBuffer asked;
    // The screen is copied between the Enter that ends the editing and the answer, while the
    // question still stands on rows 24 and 25.
    keys().Key(key::kEnter).Then([&] { asked = session_->Live(); }).Char(static_cast<char>(answer));
    Run();
    EXPECT_EQ(asked.RowText(24, 4, 74),
              "You've changed fields containing links to other files in the message base.");
    EXPECT_EQ(asked.RowText(25, 8, 65),
              "Are you sure the new header should be written back to disk [y,N]?");
    EXPECT_EQ(asked.At(11, 16).attr, 0x70);  // the changed To field
    if (answer == 'Y') {
      EXPECT_EQ(Records(), WithFirst([](MsgHdr& h) { h.whoto = "Carl"; }));
    } else {
      EXPECT_EQ(Records(), before_) << int(answer);
    }
  }
}

TEST_F(HeaderEditorTest, MessageNumbersOutOfRangeOrInUseAreRefused) {
  std::vector<MsgHdr> headers = ViewHeaders();
  // A five-digit number is put in the list because the test types 32768, which needs five places.
  headers.back().msgnum = 20000;  // five digits in the field
  Open(headers);
  const std::string index = FileText(session_->dir() + "/MSGIDX.BBS");
  // The field stays open after a refusal, so the script runs on in one editing session: three
  // alarms for 0, 32768 and the empty field, one beep for the 2 that another message holds, and
  // then 15 is accepted.
  keys().Key(key::kHome).Key(key::kEnter);
  keys().Char('0').Key(key::kEnter);       // 0: alarm
  keys().Text("32768");                   // past 32767: alarm
  keys().Key(key::kEnter);
  keys().Key(key::kCtrlY).Key(key::kEnter);  // empty: alarm
  keys().Char('2').Key(key::kEnter).Char('x');  // in use: message, beep, any key
  keys().Text("15");
  keys().Key(key::kEnter).Char('Y');
  Run();
  EXPECT_EQ(session_->Alarms(), 3);
  EXPECT_EQ(session_->Beeps(), 1);
  EXPECT_TRUE(session_->Shown("This message number is already in use."));
  EXPECT_EQ(Records(), WithFirst([](MsgHdr& h) { h.msgnum = 15; }));
  // The index files and the list are left for the rebuild.
  EXPECT_EQ(FileText(session_->dir() + "/MSGIDX.BBS"), index);
  // The record on disk now says 15 while the list in memory still says 1, so the two differ until
  // the rebuild.
  EXPECT_EQ(session_->ctx().list[session_->ctx().list.first()].msgnum, 1);
}

TEST_F(HeaderEditorTest, DateAndTimeTakeTheirStoredForms) {
  Open();
  keys().Key(key::kHome).Key(key::kDown).Key(key::kEnter);
  keys().Text("12-31-00");
  // Tab accepts the date and moves on to the time, so both fields are changed in one editing pass.
  keys().Key(key::kTab);
  keys().Text("24:00");
  keys().Key(key::kEnter);  // refused: edited again
  keys().Text("9:5");
  // The first Enter accepts the time, the second answers the plain question. Date and time are not
  // link fields, so the default answer writes them.
  keys().Key(key::kEnter).Key(key::kEnter);
  Run();
  EXPECT_EQ(session_->Alarms(), 1);
  EXPECT_EQ(Records(), WithFirst([](MsgHdr& h) {
              h.postdate = "12-31-00";
              h.posttime = " 9:05";
            }));
}

TEST_F(HeaderEditorTest, NamesTakeTheNameCharacterSet) {
  for (bool wisdom : {false, true}) {
    SessionOptions options;
    options.wisdom = wisdom;
    Open(ViewHeaders(), options);
    SelectFrom9(keys(), 5);
    keys().Key(key::kEnter);
    keys().Text("J\x81rgen Koch");
    keys().Key(key::kEnter).Key(key::kEnter);
    Run();
    // With wisdom on, the byte 0x81 is dropped from the typed name and nothing takes its place;
    // with it off, the byte is stored as typed.
    const std::string name = wisdom ? "Jrgen Koch" : "J\x81rgen Koch";
    EXPECT_EQ(Records(), WithFirst([&](MsgHdr& h) { h.whofrom = name; })) << wisdom;
  }
}

TEST_F(HeaderEditorTest, NamesStartCorrectedAndLowerCaseOnesAreOfferedTheirForm) {
  std::vector<MsgHdr> headers = ViewHeaders();
  // Neither capitals nor trimmed blanks: the editor must put this right when it starts, without a
  // key typed into the field.
  headers[0].whofrom = " anna macdonald ";
  SessionOptions options;
  options.wisdom = true;
  Open(headers, options);
  SelectFrom9(keys(), 5);
  ScreenBuffer started;
  ScreenBuffer offered;
  keys().Key(key::kEnter).Then([&] { started = session_->Live(); }).Key(key::kTab);
  keys().Key(key::kTab);  // on to the To field
  keys().Text("bob brown");
  // Tab leaves the To field and brings up the offer, and Enter accepts it by its default. The next
  // Enter ends the editing, and Y is needed because To is a link field.
  keys().Key(key::kTab).Then([&] { offered = session_->Live(); }).Key(key::kEnter);
  keys().Key(key::kEnter).Char('Y');
  Run();
  EXPECT_EQ(started.RowText(15, 11, 14), "Anna MacDonald");
  EXPECT_EQ(offered.RowText(24, 30, 21), "\"Bob Brown\" suggested");
  EXPECT_EQ(offered.At(11, 16).attr, 0x70);
  EXPECT_TRUE(session_->Shown("Change it [Y,n]?"));
  // The From name is written in its corrected form although the script merely passed through it
  // with Tab.
  EXPECT_EQ(Records(), WithFirst([](MsgHdr& h) {
              h.whofrom = "Anna MacDonald";
              h.whoto = "Bob Brown";
            }));
}

TEST_F(HeaderEditorTest, AnAddressOfAnotherShapeLeavesTheOldOne) {
  Open();
  SelectFrom9(keys(), 6);
  keys().Key(key::kEnter);
  // This is typed into the origin address and has no slash, so the origin keeps its old value. Two
  // Tabs lead over the To name to the destination, where a complete address is taken.
  keys().Text("1:234");
  keys().Key(key::kTab).Key(key::kTab);
  keys().Text("3:45/6");
  keys().Key(key::kEnter).Key(key::kEnter);
  Run();
  EXPECT_EQ(Records(), WithFirst([](MsgHdr& h) {
              h.destzone = 3;
              h.destnet = 45;
              h.destnode = 6;
            }));
}

TEST_F(HeaderEditorTest, TheFolderComesFromThePickerOrATypedNumber) {
  for (bool typed : {false, true}) {
    Open();
    SelectFrom9(keys(), 4);
    keys().Key(key::kEnter);
    if (typed) {
      keys().Text("250");
      // The refused 250 stays in the field, so one Backspace leaves 25 and the next Enter is
      // accepted.
      keys().Key(key::kEnter).Key(key::kBackspace).Key(key::kEnter);  // 250 refused, 25
    } else {
      // One step down in the picker leads from folder 2, where the message lies, to folder 3.
      keys().Key(key::kDown).Key(key::kEnter);
    }
    keys().Char('Y');
    Run();
    EXPECT_EQ(session_->Alarms(), typed ? 1 : 0);
    const std::uint8_t board = typed ? 25 : 3;
    EXPECT_EQ(Records(), WithFirst([&](MsgHdr& h) { h.board = board; })) << typed;
  }
}

TEST_F(HeaderEditorTest, TheFlagBoxTogglesAndEscPutsTheFlagsBack) {
  for (bool esc : {false, true}) {
    Open();
    SelectFrom9(keys(), 13);
    ScreenBuffer box;
    ScreenBuffer after;
    // Enter opens the box with the bar on row 5, and three Downs bring it to "Private" on row 8.
    keys().Key(key::kEnter).Key(key::kDown).Key(key::kDown).Key(key::kDown);
    keys().Key(key::kSpace).Then([&] { box = session_->Live(); });
    keys().Key(esc ? key::kEsc : key::kEnter).Then([&] { after = session_->Live(); });
    if (!esc)
      keys().Char('Y');
    Run();
    // "Private" set beside "Received", the header screen follows at once.
    EXPECT_EQ(box.RowText(3, 6, 13), "Message flags");
    EXPECT_EQ(box.RowText(8, 6, 7), "Private");
    EXPECT_EQ(box.At(4, 8).ch, 0xFE);
    EXPECT_EQ(box.At(4, 9).ch, 0xFE);  // Received
    EXPECT_EQ(box.At(4, 9).attr, 0x34);
    EXPECT_EQ(box.At(4, 5).ch, ' ');
    EXPECT_EQ(box.At(3, 8).attr, session_->ctx().colours().ListColour);  // the bar
    // The flags word follows the toggle while the box is still open: 0010 for "Received" plus 0008
    // for "Private" gives 0018. Esc must bring back 0010.
    EXPECT_EQ(box.RowText(21, 72, 4), "0018");
    EXPECT_EQ(box.RowText(24, 18, 46), "Move with \x19 and \x18, use [space] to toggle flag,");
    EXPECT_EQ(box.RowText(25, 18, 45), "[enter] or [tab] to accept or [esc] to abort.");
    if (esc) {
      EXPECT_EQ(after.RowText(21, 72, 4), "0010");
      EXPECT_EQ(Records(), before_);
    } else {
      EXPECT_EQ(Records(), WithFirst([](MsgHdr& h) { h.msgattr = kMsgReceived | kMsgPrivate; }));
    }
  }
}

TEST_F(HeaderEditorTest, EscDropsEveryFieldChangedBefore) {
  Open();
  keys().Key(key::kEnter);
  keys().Text("Changed");
  // Tab has already accepted the new subject when Esc comes, so Esc has to discard accepted fields
  // as well as the one being edited.
  keys().Key(key::kTab).Key(key::kEsc);
  Run();
  EXPECT_EQ(Records(), before_);
}

TEST_F(HeaderEditorTest, TheFieldLastChosenIsWhereTheNextEditStarts) {
  Open();
  ScreenBuffer second;
  // Home chooses the message number and Esc leaves without editing it. The second Alt-E must still
  // start there and not on the subject.
  keys().Key(key::kHome).Key(key::kEsc).Key(key::kAltE).Then([&] { second = session_->Live(); });
  Run();
  EXPECT_NE(second.RowText(25).find("Message number (valid range: 1 .. 32767)"), std::string::npos);
}

TEST_F(HeaderEditorTest, AFailedWriteIsReportedAndChangesNothing) {
  Open();
  // Set after Open, so that the base is built and the snapshot taken before writes to this file
  // begin to fail.
  session_->fs().FailName(FileOp::kWrite, "MSGHDR.BBS");
  keys().Key(key::kEnter);
  keys().Text("Lost");
  keys().Key(key::kEnter).Key(key::kEnter);
  Run();
  EXPECT_TRUE(session_->Shown("Unable to write to file " + session_->dir() + "/MSGHDR.BBS"));
  EXPECT_GE(session_->Alarms(), 1);
  EXPECT_EQ(Records(), before_);
  // The log line belongs to a completed write, so a failed one must leave no trace of a change
  // there.
  EXPECT_EQ(Log().find("was changed"), std::string::npos);
  EXPECT_FALSE(session_->ended_by_fatal());
}

TEST(HeaderEditorFromListTest, AltEStartsTheEditorAndEscReturnsStraightToTheList) {
  BrowserSession session(ViewHeaders());
  ScreenBuffer editor;
  ScreenBuffer list;
  session.keys().Key(key::kAltE).Then([&] { editor = session.Live(); });
  session.keys().Key(key::kEsc).Then([&] { list = session.Live(); });
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(editor.RowText(12, 5, 10), "Message #:");
  // Row 12 held "Message #:" while the editor was up. In the list, which starts on row 2, the same
  // row shows message 11.
  EXPECT_EQ(RowNumberOf(list, 12), 11);  // the list, not the header screen
  EXPECT_EQ(BarRowOf(list), 2);
}

}  // namespace
}  // namespace tessel::testing
