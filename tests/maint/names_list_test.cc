// The names list of Alt-K: TAGNAMES.TXT read and written, the editor's
// screen and keys, the question to save, and the tagging by the names.
#include <gtest/gtest.h>


#include "maint/names_editor.h"
#include "maint/names_list.h"
#include "maint_fixture.h"

namespace tessel::testing {
namespace {

// The bytes are taken over as they are, CR and LF included, so comparing the result with an
// expected text checks the line ends too.
std::string ReadText(const std::string& path) {
  const auto bytes = FileBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

// A session whose names list file holds text (none when empty).
class NamesSession {
 public:
  // The path is set in either case, but the exists flag goes up only together with a file really
  // written, so the two agree when Alt-K is pressed. Headers given here replace the default thirty
  // plain ones.
  explicit NamesSession(const std::string& file_text, std::vector<MsgHdr> headers = PlainHeaders(30))
      : session(std::move(headers)) {
    Settings& s = session.ctx().settings;
    s.names_list_path = session.dir() + "/TAGNAMES.TXT";
    if (!file_text.empty()) {
      WriteText(s.names_list_path, file_text);
      s.names_list_exists = true;
    }
    session.EnableLog();
  }
  const std::string& path() { return session.ctx().settings.names_list_path; }
  // Until a names list has been made the pointer is null, and the answer is then an empty list.
  std::vector<std::string> Names() {
    return session.ctx().names_list ? session.ctx().names_list->names()
                                    : std::vector<std::string>{};
  }
  BrowserSession session;
};

TEST(NamesFileTest, ReadingRules) {
  // A semicolon starts a comment, even behind a name, and blanks around a name are dropped. CR LF
  // and a bare LF both end a line, and the last line needs no end at all. The long line is cut
  // after 35 characters, which falls just behind "thirty-five".
  const std::string text =
      ";\r\n"
      ";  a comment line\r\n"
      "  John Smith ; moderator\r\n"
      "Mary Major\n"
      "   \r\n"
      "A name much longer than thirty-five characters\r\n"
      "Last One";
  EXPECT_EQ(ParseNamesFile(text),
            (std::vector<std::string>{"John Smith", "Mary Major",
                                      "A name much longer than thirty-five", "Last One"}));
}

TEST(NamesFileTest, NamesSortByTheirPlainAsciiForm) {
  NamesList list;
  // The byte \x81 is the u umlaut of code page 437 and sorts as "ue": "mua" < "mueller" < "mueller
  // b" < "muf". By its raw value it would come after all the others.
  for (const char* name : {"Muf Mu", "M\x81ller", "Mua Mu", "mueller b"})
    ASSERT_TRUE(list.Add(name));
  list.Sort();
  EXPECT_EQ(list.names(),
            (std::vector<std::string>{"Mua Mu", "M\x81ller", "mueller b", "Muf Mu"}));
  // Names that differ only in case count as the same. The index passed in the last check leaves
  // that entry out of the comparison, so a name being edited does not collide with itself.
  EXPECT_FALSE(list.Add("MUA MU"));
  EXPECT_FALSE(list.IsNewName("muf mu"));
  EXPECT_TRUE(list.IsNewName("muf mu", list.IndexOf("Muf Mu")));
}

TEST(NamesListTest, FileRoundTripWithANewName) {
  // JOHN SMITH repeats John Smith in other letters and is dropped on reading, so two names are
  // there before Ins adds the third.
  NamesSession t(";\r\n  John Smith ; moderator\r\nJOHN SMITH\r\nAnna Alder\r\n");
  // Ins opens a field below the last name; Enter accepts it, Enter ends
  // the editor, Enter saves.
  t.session.keys().Key(key::kAltK).Key(key::kIns).Text("Zed Zulu").Key(key::kEnter);
  t.session.keys().Key(key::kEnter).Key(key::kEnter);
  t.session.Run();
  EXPECT_EQ(t.Names(), (std::vector<std::string>{"Anna Alder", "John Smith", "Zed Zulu"}));
  EXPECT_TRUE(t.session.Shown("Reading ASCII file " + t.path() + ", please wait."));
  EXPECT_TRUE(t.session.Shown("Save names to file " + t.path() + " [Y,n]?"));
  // The file is written anew from the list, not patched: the remark behind John Smith is gone, the
  // names come sorted and indented by two blanks, and the heading carries the session's clock,
  // which must be fixed for this comparison to hold.
  EXPECT_EQ(ReadText(t.path()),
            ";\r\n"
            "; " + t.path() + " as of Sun, 20 Dec 2026, 10:00:00\r\n"
            ";\r\n"
            "  Anna Alder\r\n"
            "  John Smith\r\n"
            "  Zed Zulu\r\n"
            ";\r\n"
            "; updated by Tessel [2.25]\r\n"
            ";\r\n");
  // Read back, the file gives the same list.
  EXPECT_EQ(ParseNamesFile(ReadText(t.path())), t.Names());
}

// The list still has two names after the edit, and no question to save appears. The change lives
// in memory while the file keeps its old bytes.
TEST(NamesListTest, EditingANameKeepsTheCountAndOffersNoSaving) {
  NamesSession t("Anna Alder\r\nJohn Smith\r\n");
  const std::string before = ReadText(t.path());
  // Down to John Smith, Alt-E, the field continues behind the text.
  t.session.keys().Key(key::kAltK).Key(key::kDown).Key(key::kAltE).Text("son").Key(key::kEnter);
  t.session.keys().Key(key::kEnter);
  t.session.Run();
  EXPECT_EQ(t.Names(), (std::vector<std::string>{"Anna Alder", "John Smithson"}));
  EXPECT_FALSE(t.session.Shown("Save names to file"));
  EXPECT_EQ(ReadText(t.path()), before);
}

TEST(NamesListTest, DuplicatesAreRefusedByInsAndAltE) {
  NamesSession t("Anna Alder\r\nJohn Smith\r\n");
  t.session.keys().Key(key::kAltK).Key(key::kIns).Text("JOHN SMITH").Key(key::kEnter);
  t.session.keys().Key(key::kAltE);
  // Both names in the list are ten characters long, so ten backspaces empty the field before the
  // duplicate is typed.
  for (int i = 0; i < 10; ++i)
    t.session.keys().Key(key::kBackspace);
  t.session.keys().Text("john smith").Key(key::kEnter).Key(key::kEsc);
  t.session.Run();
  EXPECT_EQ(t.Names(), (std::vector<std::string>{"Anna Alder", "John Smith"}));
}

TEST(NamesListTest, EscKeepsTheEditsTagsNothingAndTheNextAltKReadsTheFileAgain) {
  NamesSession t("Anna Alder\r\n");
  t.session.keys().Key(key::kAltK).Key(key::kDel).Key(key::kAltK);
  // The list emptied by Del ends the editor and tags nothing; the second
  // Alt-K reads Anna Alder back in, Ins adds another, Esc leaves.
  t.session.keys().Key(key::kIns).Text("Bob Brown").Key(key::kEnter).Key(key::kEsc);
  // The file changes between two presses of Alt-K. The next reading adds Cora Cole to what is in
  // memory: Bob Brown, who was not saved, stays, and Anna Alder is not doubled.
  t.session.keys().Then([&] { WriteText(t.path(), "Anna Alder\r\nCora Cole\r\n"); });
  t.session.keys().Key(key::kAltK).Key(key::kEsc);
  t.session.Run();
  EXPECT_EQ(t.Names(), (std::vector<std::string>{"Anna Alder", "Bob Brown", "Cora Cole"}));
  EXPECT_TRUE(TaggedRecords(t.session).empty());
}

TEST(NamesListTest, EnterTagsTheMessagesFromOrToANameOfTheList) {
  std::vector<MsgHdr> headers = PlainHeaders(30);
  // The test looks for the message's name inside the list's name, not the other way round, and
  // ignores case: "Smith" is in "John Smith", "Johnny Smith" is not. An empty name would be part
  // of every name, so it has to be ruled out separately.
  headers[3].whofrom = "Smith";      // part of "John Smith": found
  headers[5].whoto = "JOHN SMITH";
  headers[7].whofrom = "Johnny Smith";  // not part of it
  headers[9].whoto = "";             // an empty name finds nothing
  headers[9].whofrom = "Nobody";
  NamesSession t("John Smith\r\n", headers);
  t.session.ctx().list.SetTag(1, true);  // a tag already set stays
  t.session.keys().Key(key::kAltK).Key(key::kEnter);
  t.session.Run();
  EXPECT_EQ(TaggedRecords(t.session), (std::vector<std::uint32_t>{1, 3, 5}));
  // After Enter the list still counts as loaded, whereas the test above shows the file read again
  // after Esc.
  EXPECT_TRUE(t.session.ctx().names_list->loaded);
}

TEST(NamesListTest, TheEditorAsDrawn) {
  NamesSession t("Anna Alder\r\nJohn Smith\r\n");
  ScreenBuffer seen;
  // The screen is copied while the editor is open, because Run() comes back only after Esc has
  // closed it.
  t.session.keys().Key(key::kAltK).Then([&] { seen = t.session.Live(); }).Key(key::kEsc);
  t.session.Run();
  auto row = [&](int r) { return seen.RowText(r, 18, 46); };
  const std::string title = "[" + t.path() + "]";
  // The length of the session's directory can vary, so the title is compared only when the path
  // with its two brackets takes up at most 40 columns.
  if (t.path().size() <= 38) {
    EXPECT_EQ(row(6).substr(3, title.size()), title);
  }
  // Pads to the 42 columns between the borders; with the two borders and a blank on either side
  // that makes the 46 read by row(). The text must not be longer than 42, or the unsigned
  // subtraction wraps.
  auto inside = [](const std::string& text) {
    return " \xB3" + text + std::string(42 - text.size(), ' ') + "\xB3 ";
  };
  EXPECT_EQ(row(7), inside("   #  name        (maximum 35 characters)"));
  EXPECT_EQ(row(8), " \xC3" + std::string(42, '\xC4') + "\xB4 ");
  EXPECT_EQ(row(9), inside("   1  Anna Alder"));
  EXPECT_EQ(row(10), inside("   2  John Smith"));
  EXPECT_EQ(row(11), inside(""));
  EXPECT_EQ(row(19), " \xC0\xC4[2 names total]" + std::string(26, '\xC4') + "\xD9 ");
  // The first name is highlighted when the editor opens, so its row has a different colour from
  // the one below.
  EXPECT_EQ(seen.At(30, 9).attr, t.session.ctx().colours().WorkAreaColour);
  EXPECT_EQ(seen.At(30, 10).attr, t.session.ctx().colours().DialogColour);
  EXPECT_NE(seen.RowText(25).find("\x18 \x19 browse Alt-E edit Alt-U unkool [ins] new [del] "
                                  "delete \x11\xC4\xD9 done [esc] abort"),
            std::string::npos);
}

TEST(NamesListTest, AltUNormalisesTheHighlightedName) {
  NamesSession t("anna alder\r\n");
  t.session.keys().Key(key::kAltK).Key(key::kAltU).Key(key::kEsc);
  t.session.Run();
  EXPECT_EQ(t.Names(), std::vector<std::string>{"Anna Alder"});
}

// Names from the setup are taken without a file, unused slots between them are passed over, and
// the result is sorted like any other list.
TEST(NamesListTest, TheSetupsUserNamesStartTheList) {
  NamesSession t("");
  t.session.ctx().settings.own_names[0] = "Tessel Sysop";
  t.session.ctx().settings.own_names[3] = "Second Point";
  t.session.keys().Key(key::kAltK).Key(key::kEsc);
  t.session.Run();
  EXPECT_EQ(t.Names(), (std::vector<std::string>{"Second Point", "Tessel Sysop"}));
}

TEST(NamesListTest, AFileThatCannotBeWrittenTagsNothing) {
  NamesSession t("Anna Alder\r\n");
  // The one open that is let through is the read; the next, for saving, fails. The failure is
  // shown and logged, the old file survives, and the tagging that would follow is not done.
  t.session.fs().Fail(FileOp::kOpen, t.path(), 1);  // the read opens it once
  t.session.keys().Key(key::kAltK).Key(key::kIns).Text("Alice Anders").Key(key::kEnter);
  t.session.keys().Key(key::kEnter).Key(key::kEnter);
  t.session.Run();
  EXPECT_TRUE(t.session.Shown("Unable to access file " + t.path()));
  EXPECT_EQ(LogTexts(t.session), std::vector<std::string>{"? Unable to access file " + t.path()});
  EXPECT_TRUE(TaggedRecords(t.session).empty());
  EXPECT_EQ(ReadText(t.path()), "Anna Alder\r\n");
}

TEST(NamesPageTest, MovingKeys) {
  struct Case {
    KeyCode key;
    std::size_t top, selected;          // before
    std::size_t want_top, want_selected;  // after, on a list of 25
  };
  // A page shows ten rows, so on 25 names top can be at most 15. Down from 9 with top 0 leaves the
  // last row and scrolls to top 1. PgDn from top 10 has room for five rows only, and the selection
  // moves by the same five, 13 to 18, to keep its place on the page. Home and End stay within the
  // page: with top 5 they give 5 and 14.
  const Case cases[] = {
      {key::kDown, 0, 9, 1, 10},   {key::kUp, 5, 5, 4, 4},     {key::kUp, 0, 0, 0, 0},
      {key::kDown, 15, 24, 15, 24}, {key::kPgDn, 0, 3, 10, 13}, {key::kPgDn, 10, 13, 15, 18},
      {key::kPgUp, 15, 18, 5, 8},  {key::kHome, 5, 9, 5, 5},   {key::kEnd, 5, 6, 5, 14},
      {key::kCtrlHome, 15, 20, 0, 0}, {key::kCtrlEnd, 0, 2, 15, 24},
  };
  for (const Case& c : cases) {
    NamesPage page{c.top, c.selected};
    // True is expected even where nothing moves, as for Up on the first name.
    EXPECT_TRUE(page.Move(c.key, 25));
    EXPECT_EQ(page.top, c.want_top) << int(c.key) << " from " << c.selected;
    EXPECT_EQ(page.selected, c.want_selected) << int(c.key) << " from " << c.selected;
  }
}

}  // namespace
}  // namespace tessel::testing
