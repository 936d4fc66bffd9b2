/*
 * Feeds scripted keys, mouse states, delays and breaks to the keyboard readers and checks the
 * codes they return, the beeps, the flushes and the time that passes. Script entries are queued
 * before the call under test and play out while it polls or waits, so keys meant to arrive
 * together go in one burst, and keys queued separately can survive a flush. Time comes from a
 * virtual clock, which lets waits be checked to the millisecond. One test replaces the script with
 * a pipe carrying terminal mouse reports. Input left over in a loop would shift the next case, so
 * the loops use up what they queue.
 */
#include "ui/keyboard.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/terminal_input.h"

namespace tessel {
namespace {

class KeyboardTest : public ::testing::Test {
 protected:
  // Makes a mouse state current before the reader looks at it.
  void SetMouse(const MouseState& state) {
    // This call only queues the state; the zero wait below plays it.
    input_.Mouse(state);
    input_.Wait(0);
  }
  // The count runs on through a whole test, so later expectations include earlier beeps unless
  // ClearSounds() is called in between.
  int Beeps() const {
    int n = 0;
    for (const std::string& s : display_.sounds())
      n += s == "beep";
    return n;
  }

  // Members are built in this order, and later ones are given earlier ones: input_ and screen_
  // take clock_, screen_ also takes display_, and keyboard_ takes input_ and screen_. Keep the
  // order, or a constructor gets an object that is not built yet.
  VirtualClock clock_;
  ScriptedInput input_{clock_};
  HeadlessDisplay display_;
  Screen screen_{display_, clock_};
  Keyboard keyboard_{input_, screen_};
};

TEST_F(KeyboardTest, CommandReadersUpperCaseOnlyAToZAndTheEditReaderNothing) {
  struct Case {
    std::uint8_t ch;
    KeyCode command;
  };
  // '`' and '{' are the neighbours of 'a' and 'z' in ASCII, so they catch a range that is one too
  // wide. The two codes above 127 must come back unchanged.
  const Case cases[] = {{'a', 'A'}, {'z', 'Z'}, {'A', 'A'},   {'`', '`'},  {'{', '{'},
                        {'1', '1'}, {' ', ' '}, {0x84, 0x84}, {0xE1, 0xE1}};
  for (const Case& c : cases) {
    // One copy for each of the three readers, in the order they are called below. Above 127 the
    // command reader passes over its copy and needs the '#' to return; without it, it would also
    // take the copy meant for ReadEditKey.
    input_.Raw({c.ch, 0}).Raw({c.ch, 0});
    if (c.ch > 127)
      input_.Char('#');
    input_.Raw({c.ch, 0});
    const KeyRead from_set = keyboard_.ReadKeyFromSet(KeySet::All());
    EXPECT_EQ(from_set.code, c.command) << int{c.ch};
    EXPECT_FALSE(from_set.extended);
    if (c.ch > 127) {
      // Typed text above 127 is no command: passed over with a beep.
      EXPECT_EQ(keyboard_.ReadCommandKey(40, 12), '#') << int{c.ch};
    } else {
      EXPECT_EQ(keyboard_.ReadCommandKey(40, 12), c.command) << int{c.ch};
    }
    const KeyRead edit = keyboard_.ReadEditKey();
    EXPECT_EQ(edit.code, c.ch);
    EXPECT_FALSE(edit.extended);
  }
  EXPECT_EQ(Beeps(), 2);  // one for each typed letter above 127
}

// Code page 437 letters share their codes with extended keys (90h is Alt-Q):
// typed, they must never run the command of that key.
TEST_F(KeyboardTest, ReadCommandKeyBeepsForTypedLettersThatLookLikeCommands) {
  // 0x8F is 143, the code that the extended key with scan code 15 gives. Both letters are skipped
  // with a beep before 'n' is returned as 'N'.
  input_.Raw({0x90, 0}).Raw({0x8F, 0}).Char('n');
  EXPECT_EQ(keyboard_.ReadCommandKey(1, 2), 'N');
  EXPECT_EQ(Beeps(), 2);
}

TEST_F(KeyboardTest, ReadKeyFromSetBeepsForKeysOutsideTheSetAndFlushes) {
  // The 'x', F1 and 'n' each beep. The typed 'y' matches the 'Y' in the set because the reader
  // raises letters to upper case before it looks them up. Only the burst puts a second key behind
  // the answer in time for the closing flush.
  input_.Char('x').Key(key::kF1).Char('n').Burst({'y', 'q'});
  const KeyRead read = keyboard_.ReadKeyFromSet(KeySet{'Y'});
  EXPECT_EQ(read.code, 'Y');
  EXPECT_EQ(Beeps(), 3);
  EXPECT_EQ(input_.flushes(), 2);    // before and after
  EXPECT_EQ(input_.discarded(), 1);  // the 'q' typed with the answer
  EXPECT_TRUE(input_.empty());
}

TEST_F(KeyboardTest, ExtendedKeysGiveTheirCodesInEveryReader) {
  struct Case {
    std::uint8_t scan;
    KeyCode code;
  };
  // Scan codes below 128 give scan + 128, so 15 becomes 143. From 128 on that would leave the byte
  // range, and the code is scan + 6 instead: 128 becomes 134 and 140 becomes 146.
  const Case cases[] = {
      {scan::kCtrlPgUp, 138}, {scan::kCtrlPgDn, 246}, {128, 134},  // Alt-9
      {scan::kF1, 187},       {scan::kDown, 208},     {15, 143},  {140, 146},
  };
  for (const Case& c : cases) {
    input_.Extended(c.scan).Extended(c.scan).Extended(c.scan);
    const KeyRead from_set = keyboard_.ReadKeyFromSet(KeySet::All());
    EXPECT_EQ(from_set.code, c.code) << int{c.scan};
    EXPECT_TRUE(from_set.extended);
    EXPECT_EQ(keyboard_.ReadCommandKey(40, 12), c.code) << int{c.scan};
    const KeyRead edit = keyboard_.ReadEditKey();
    EXPECT_EQ(edit.code, c.code) << int{c.scan};
    EXPECT_TRUE(edit.extended);
  }
}

// Each scan code followed by '#': an ignored scan code lets '#' through.
TEST_F(KeyboardTest, ReadCommandKeyIgnoresScanCodesOutsideItsList) {
  struct Case {
    std::uint8_t scan;
    KeyCode code;  // '#' when the scan code is ignored
  };
  // Neighbouring rows sit on both sides of a range's edge: 25 gives 153 while 26 is ignored, and
  // 140 gives 146 while 141 is ignored.
  const Case cases[] = {
      {1, '#'},  {14, '#'}, {15, 143}, {16, 144},  {25, 153},  {26, '#'},  {29, '#'},  {30, 158},
      {38, 166}, {39, '#'}, {43, '#'}, {44, 172},  {50, 178},  {51, '#'},  {58, '#'},  {59, 187},
      {68, 196}, {69, '#'}, {70, '#'}, {71, 199},  {73, 201},  {74, '#'},  {75, 203},  {76, '#'},
      {77, 205}, {78, '#'}, {79, 207}, {127, 255}, {128, 134}, {140, 146}, {141, '#'}, {255, '#'},
  };
  for (const Case& c : cases) {
    input_.Extended(c.scan).Char('#');
    EXPECT_EQ(keyboard_.ReadCommandKey(40, 12), c.code) << int{c.scan};
    // An accepted scan code leaves its '#' in the script, and it has to be read here or the next
    // case would start with it. It was queued outside a burst, so ReadCommandKey did not drop it
    // as a waiting key.
    if (c.code != '#') {
      EXPECT_EQ(keyboard_.ReadCommandKey(40, 12), '#');
    }
  }
  // Ignored scan codes are silent, unlike typed letters above 127, which beep.
  EXPECT_EQ(Beeps(), 0);
  EXPECT_TRUE(input_.empty());
}

TEST_F(KeyboardTest, LowScanCodesBeepInReadKeyFromSetUnlessInTheSet) {
  // This reader has no list of scan codes to ignore: 1 and 14 become 129 and 142, are not in the
  // set, and beep.
  input_.Extended(1).Extended(14).Key(key::kEnter);
  EXPECT_EQ(keyboard_.ReadKeyFromSet(KeySet{key::kEnter}).code, key::kEnter);
  EXPECT_EQ(Beeps(), 2);

  input_.Extended(1);
  const KeyRead read = keyboard_.ReadKeyFromSet(KeySet{129});
  EXPECT_EQ(read.code, 129);
  EXPECT_TRUE(read.extended);
  EXPECT_EQ(Beeps(), 2);
}

TEST_F(KeyboardTest, ReadCommandKeyDiscardsOneMoreWaitingKey) {
  // The burst makes all three keys wait at once. The first read takes Down and drops just 'x', so
  // Up is still there. The 'q' comes later and is not waiting when Up is read, so it survives.
  input_.Burst({key::kDown, 'x', key::kUp}).Char('q');
  EXPECT_EQ(keyboard_.ReadCommandKey(40, 12), key::kDown);
  EXPECT_EQ(keyboard_.ReadCommandKey(40, 12), key::kUp);  // 'x' was dropped
  EXPECT_EQ(keyboard_.ReadCommandKey(40, 12), 'Q');
  // The extra key is dropped without a flush, which would have taken Up as well.
  EXPECT_EQ(input_.flushes(), 0);
}

TEST_F(KeyboardTest, ReadEditKeyNeitherFlushesNorDropsKeys) {
  // Two zero bytes are a typed character 0, not an extended key. The extended flag tells the two
  // kinds apart.
  input_.Burst({'a', 'b'}).Raw({0, 0});
  EXPECT_EQ(keyboard_.ReadEditKey().code, 'a');
  EXPECT_EQ(keyboard_.ReadEditKey().code, 'b');
  const KeyRead zero = keyboard_.ReadEditKey();  // a lone character 0
  EXPECT_EQ(zero.code, 0);
  EXPECT_FALSE(zero.extended);
  EXPECT_EQ(input_.flushes(), 0);
}

// The delay keeps the callback for the blocking wait (a poll runs none).
TEST_F(KeyboardTest, ReadersPresentTheScreenBeforeTheyBlock) {
  screen_.WriteAt(1, 3, "shown", 0x07);
  std::string seen;
  // The text is captured while the reader is blocked; looking after it returned would not prove
  // that the screen was shown in time. WriteAt takes column then row, Text takes row then column
  // and length.
  input_.DelayMs(1).Then([&] { seen = display_.Text(3, 1, 5); }).Char('y');
  keyboard_.ReadKeyFromSet(KeySet::All());
  EXPECT_EQ(seen, "shown");
}

TEST_F(KeyboardTest, WaitForKeyRunsOutAfterItsHalfSecondSteps) {
  // The argument counts steps of 500 ms: 10 steps make 5000 ms, and the call with 0 below adds
  // nothing.
  keyboard_.WaitForKey(10);
  EXPECT_EQ(clock_.MonotonicMs(), 5000u);
  keyboard_.WaitForKey(0);
  EXPECT_EQ(clock_.MonotonicMs(), 5000u);
  EXPECT_GE(display_.presents(), 1);
}

TEST_F(KeyboardTest, WaitForKeyEndsAtTheStepAKeyCameInAndFlushesIt) {
  input_.DelayMs(1200).Char('a').Char('b');
  keyboard_.WaitForKey(10);
  // The key comes at 1200 ms, inside the third step, and is noticed when that step ends at 1500
  // ms.
  EXPECT_EQ(clock_.MonotonicMs(), 1500u);
  EXPECT_EQ(input_.discarded(), 1);
  // 'b' is still in the script: it was never typed.
  EXPECT_EQ(keyboard_.ReadEditKey().code, 'b');
}

TEST_F(KeyboardTest, WaitForKeyIgnoresMouseMovement) {
  MouseState moved;
  moved.col0 = 5;
  // The movement at 300 ms must not shorten the wait: both steps run out, 2 * 500 = 1000 ms.
  input_.DelayMs(300).Mouse(moved);
  keyboard_.WaitForKey(2);
  EXPECT_EQ(clock_.MonotonicMs(), 1000u);
}

TEST_F(KeyboardTest, YesNoAnswers) {
  struct Case {
    bool default_yes;
    bool accept_all;
    std::vector<KeyCode> keys;
    Answer answer;
    int beeps;
  };
  // Enter gives the default. Without accept_all, a key that is no answer beeps and the question
  // goes on waiting. With accept_all the first key decides: anything but Enter or Y means No
  // without a beep, even Esc and even when the default is Yes.
  const Case cases[] = {
      {true, false, {key::kEnter}, Answer::kYes, 0},
      {true, false, {'y'}, Answer::kYes, 0},
      {true, false, {'Y'}, Answer::kYes, 0},
      {true, false, {'n'}, Answer::kNo, 0},
      {true, false, {key::kEsc}, Answer::kEsc, 0},
      {true, false, {'x', key::kF1, 'n'}, Answer::kNo, 2},
      {false, false, {key::kEnter}, Answer::kNo, 0},
      {false, false, {'y'}, Answer::kYes, 0},
      {false, false, {'N'}, Answer::kNo, 0},
      {false, false, {key::kEsc}, Answer::kEsc, 0},
      {false, false, {' ', 'y'}, Answer::kYes, 1},
      {true, true, {key::kEnter}, Answer::kYes, 0},
      {true, true, {'y'}, Answer::kYes, 0},
      {true, true, {'x'}, Answer::kNo, 0},
      {true, true, {key::kEsc}, Answer::kNo, 0},
      {true, true, {key::kF1}, Answer::kNo, 0},
      {false, true, {key::kEnter}, Answer::kNo, 0},
      {false, true, {'Y'}, Answer::kYes, 0},
      {false, true, {'n'}, Answer::kNo, 0},
  };
  for (const Case& c : cases) {
    // The display outlives the loop pass, so beeps of earlier cases would be counted again.
    display_.ClearSounds();
    for (KeyCode k : c.keys)
      input_.Key(k);
    const std::string question = c.default_yes ? "Save it [Y,n]?" : "Save it [y,N]?";
    EXPECT_EQ(keyboard_.AskYesNo(question, c.default_yes, c.accept_all), c.answer)
        << question << " accept_all " << c.accept_all << " first key " << int{c.keys[0]};
    EXPECT_EQ(Beeps(), c.beeps) << int{c.keys[0]};
    EXPECT_TRUE(input_.empty());
  }
}

TEST_F(KeyboardTest, YesNoShowsTheQuestionOnTheMessageLine) {
  const std::string question = "Save new settings to /bbs/tessel.ini [Y,n]?";
  std::string seen;
  input_.DelayMs(1).Then([&] { seen = display_.Text(25); }).Key(key::kEnter);
  keyboard_.AskYesNo(question, true);
  // The question has 43 characters, so (80 - 43) / 2 = 18 cells stay free on the left and it
  // starts in column 19. The odd cell goes to the right.
  const int col = (80 - static_cast<int>(question.size())) / 2 + 1;
  EXPECT_EQ(seen.substr(static_cast<std::size_t>(col - 1), question.size()), question);
  EXPECT_EQ(display_.Attr(col, 25), 0x70);
  EXPECT_EQ(input_.flushes(), 2);
}

// Cells count from 0 here, while Keyboard's own arguments count from 1. The flags mean a button
// held down; a click that is already over has to be set through the press counters.
MouseState At(int col0, int row0, bool left = false, bool right = false) {
  MouseState m;
  m.col0 = col0;
  m.row0 = row0;
  m.left = left;
  m.right = right;
  return m;
}

// Parking cell (40, 12) is pointer cell (39, 11) counted from 0. Each mouse
// state is followed by the key '#', which comes through when the mouse
// gives no key.
TEST_F(KeyboardTest, MouseTranslation) {
  keyboard_.set_mouse_enabled(true);
  input_.SetMousePresent(true);
  struct Case {
    const char* what;
    MouseState mouse;
    KeyCode code;
  };
  MouseState clicked = At(39, 11);
  clicked.left_presses = 1;  // pressed and released between two looks
  // The distances differ by direction: Down needs three rows, Up one, Right five columns and Left
  // three. Moving down is tested before the buttons and before sideways motion, as the last two
  // rows show.
  const Case cases[] = {
      {"at the parking cell", At(39, 11), '#'},
      {"left button", At(39, 11, true), key::kEnter},
      {"left click already released", clicked, key::kEnter},
      {"right button", At(39, 11, false, true), key::kEsc},
      {"both buttons", At(39, 11, true, true), '#'},
      {"three rows below", At(39, 14), key::kDown},
      {"two rows below", At(39, 13), '#'},
      {"one row above", At(39, 10), key::kUp},
      {"five columns right", At(44, 11), key::kRight},
      {"four columns right", At(43, 11), '#'},
      {"three columns left", At(36, 11), key::kLeft},
      {"two columns left", At(37, 11), '#'},
      {"below wins over the button", At(39, 14, true), key::kDown},
      {"below wins over sideways", At(50, 20), key::kDown},
  };
  for (const Case& c : cases) {
    SetMouse(At(39, 11));             // at rest on the parking cell
    input_.Mouse(c.mouse).Char('#');  // moved or clicked after parking
    const std::uint64_t before = clock_.MonotonicMs();
    EXPECT_EQ(keyboard_.ReadCommandKey(40, 12), c.code) << c.what;
    EXPECT_EQ(input_.parked_col0(), 39);
    EXPECT_EQ(input_.parked_row0(), 11);
    const bool button = c.code == key::kEnter || c.code == key::kEsc;
    // A button key costs 200 ms and clears the press counters. A count left behind would be taken
    // for a new click, since the counter alone is enough to give Enter.
    if (button) {
      EXPECT_EQ(clock_.MonotonicMs() - before, 200u) << c.what;
      EXPECT_EQ(input_.Mouse().left_presses, 0) << c.what;
      EXPECT_EQ(input_.Mouse().right_presses, 0) << c.what;
    }
    // The mouse key left '#' in the script. ReadKeyFromSet returns it although the pointer or
    // button state has not changed, which shows that this reader takes no keys from the mouse.
    if (c.code != '#') {
      EXPECT_EQ(keyboard_.ReadKeyFromSet(KeySet::All()).code, '#');  // no mouse here
    }
    EXPECT_TRUE(input_.empty()) << c.what;
  }
}

// The pointer stays where the motion took it; the next read parks it
// again, so it gives no second cursor key.
TEST_F(KeyboardTest, ARestingPointerGivesOneCursorKey) {
  keyboard_.set_mouse_enabled(true);
  input_.SetMousePresent(true);
  SetMouse(At(39, 11));
  input_.Mouse(At(39, 14)).Char('q');
  std::vector<KeyCode> codes;
  // The limit of five reads ends the loop if the pointer wrongly keeps giving Down.
  for (int i = 0; i < 5 && (codes.empty() || codes.back() != 'Q'); ++i)
    codes.push_back(keyboard_.ReadCommandKey(40, 12));
  EXPECT_EQ(codes, (std::vector<KeyCode>{key::kDown, 'Q'}));
}

// On a terminal, a click between two looks is only in the press counters.
// A chord of both buttons gives no key and must not leave its presses
// behind: a later single click is a click again.
TEST(KeyboardOnTerminalInputTest, ClickAfterBothButtonsGivesEnter) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // ASSERT_EQ needs a function that returns void, and on failure it leaves just this lambda, not
  // the test.
  auto type = [&](std::string_view bytes) {
    ASSERT_EQ(write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  };
  VirtualClock clock;
  HeadlessDisplay display;
  Screen screen(display, clock);
  TerminalInput input(fds[0]);
  input.SetMousePresent(true);
  Keyboard keyboard(input, screen);
  keyboard.set_mouse_enabled(true);

  // In these reports 0 is the left button and 2 the right, M is a press and m a release. Position
  // 40;12 counts from 1 and is the parking cell, so no cursor key can come from it.
  type("\x1b[<0;40;12M\x1b[<2;40;12M#");  // both buttons down, then a key
  EXPECT_EQ(keyboard.ReadCommandKey(40, 12), '#');
  type("\x1b[<0;40;12m\x1b[<2;40;12m");   // both released
  // Press and release arrive together, so no button is held when the reader looks. A right press
  // left over from the chord would make this look like both buttons again.
  type("\x1b[<0;40;12M\x1b[<0;40;12m#");  // a left click, then a key
  EXPECT_EQ(keyboard.ReadCommandKey(40, 12), key::kEnter);
  type("\x1b[<2;40;12M\x1b[<2;40;12m#");  // a right click, then a key
  EXPECT_EQ(keyboard.ReadCommandKey(40, 12), key::kEsc);
  close(fds[0]);
  close(fds[1]);
}

TEST_F(KeyboardTest, MouseIsIgnoredWhenOffOrAbsent) {
  input_.SetMousePresent(true);
  // A pointer nine rows below the parking row with the left button held would give a key if the
  // reader looked at it.
  SetMouse(At(39, 20, true));
  input_.Char('k');
  EXPECT_FALSE(keyboard_.MouseReset());
  EXPECT_EQ(keyboard_.ReadCommandKey(40, 12), 'K');  // mouse not enabled

  keyboard_.set_mouse_enabled(true);
  input_.SetMousePresent(false);
  input_.Char('m');
  EXPECT_FALSE(keyboard_.MouseReset());
  EXPECT_EQ(keyboard_.ReadCommandKey(40, 12), 'M');  // no mouse reported
  EXPECT_FALSE(keyboard_.MouseClickIn(1, 1, 80, 25));

  input_.SetMousePresent(true);
  EXPECT_TRUE(keyboard_.MouseReset());
}

TEST_F(KeyboardTest, MousePositionAndClicks) {
  keyboard_.set_mouse_enabled(true);
  input_.SetMousePresent(true);
  keyboard_.MouseMoveTo(66, 19);
  EXPECT_EQ(input_.parked_col0(), 65);
  EXPECT_EQ(input_.parked_row0(), 18);

  SetMouse(At(44, 24, true));
  int col = 0;
  int row = 0;
  keyboard_.MousePosition(&col, &row);
  EXPECT_EQ(col, 45);
  EXPECT_EQ(row, 25);
  // The arguments are left, top, right and bottom, counted from 1 with the edges included. The
  // pointer is at (45, 25), so the next two calls miss by one column and by one row.
  EXPECT_TRUE(keyboard_.MouseClickIn(43, 25, 48, 25));
  EXPECT_FALSE(keyboard_.MouseClickIn(46, 25, 48, 25));
  EXPECT_FALSE(keyboard_.MouseClickIn(43, 24, 48, 24));
  SetMouse(At(44, 24, true, true));  // both buttons: not a left click
  EXPECT_FALSE(keyboard_.MouseClickIn(43, 25, 48, 25));
  SetMouse(At(44, 24));
  EXPECT_FALSE(keyboard_.MouseClickIn(43, 25, 48, 25));
}

TEST_F(KeyboardTest, WaitForKeyOrClickEndsAtAClickInTheRectangleOrAKey) {
  keyboard_.set_mouse_enabled(true);
  input_.SetMousePresent(true);
  MouseState outside = At(10, 24);
  outside.left_presses = 1;
  MouseState inside = At(44, 24);
  inside.left_presses = 1;  // pressed and released before the look
  // The first click is in the right row but in column 11, outside 43 to 48, so the wait must go on
  // to the second.
  input_.DelayMs(1).Mouse(outside).DelayMs(1).Mouse(inside);
  EXPECT_TRUE(keyboard_.WaitForKeyOrClick(43, 25, 48, 25));
  EXPECT_EQ(input_.Mouse().left_presses, 0);  // reported once
  EXPECT_FALSE(keyboard_.MouseClickIn(43, 25, 48, 25));

  input_.DelayMs(1).Char('x');
  EXPECT_FALSE(keyboard_.WaitForKeyOrClick(43, 25, 48, 25));
  EXPECT_EQ(keyboard_.ReadEditKey().code, 'x');  // the key is left waiting
}

// Thrown by the break callbacks to leave a reader that would otherwise carry on; the readers must
// let it through.
struct BreakSeen {};

TEST_F(KeyboardTest, BreakCallsTheCallbackAfterTheWait) {
  int calls = 0;
  keyboard_.set_on_break([&] {
    ++calls;
    throw BreakSeen{};
  });
  input_.Break().Char('a');
  EXPECT_THROW(keyboard_.ReadKeyFromSet(KeySet::All()), BreakSeen);
  EXPECT_EQ(calls, 1);
  // The script holds one break, yet the callback runs again: the request stays pending after the
  // first call. The wait ends after one 500 ms step instead of four.
  EXPECT_THROW(keyboard_.WaitForKey(4), BreakSeen);  // timed waits check it too
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(clock_.MonotonicMs(), 500u);
}

TEST_F(KeyboardTest, BreakCallbackThatWaitsItselfIsNotCalledAgain) {
  int calls = 0;
  keyboard_.set_on_break([&] {
    ++calls;
    // This wait finds the same break still pending. Without a guard against re-entry it would call
    // the callback again, and so on without end.
    keyboard_.WaitForKey(2);  // a pause inside the fatal path
    throw BreakSeen{};
  });
  input_.Break().Char('a');
  EXPECT_THROW(keyboard_.ReadKeyFromSet(KeySet::All()), BreakSeen);
  EXPECT_EQ(calls, 1);
}

// A held button gives a key at every read without waiting; the break must
// still be seen.
TEST_F(KeyboardTest, BreakEndsTheCommandReaderWhileAButtonIsHeld) {
  keyboard_.set_mouse_enabled(true);
  input_.SetMousePresent(true);
  int calls = 0;
  keyboard_.set_on_break([&] {
    ++calls;
    throw BreakSeen{};
  });
  input_.Break().Mouse(At(39, 11, true));
  // Plays the break and the held button now, so the reader starts with both already in place.
  input_.Wait(0);
  ASSERT_TRUE(input_.BreakRequested());
  EXPECT_THROW(keyboard_.ReadCommandKey(40, 12), BreakSeen);
  EXPECT_EQ(calls, 1);
}

TEST_F(KeyboardTest, BreakWithoutCallbackReadsOn) {
  // With no callback set, the break does not end the read, and the next key is returned as usual.
  input_.Break().Char('a');
  EXPECT_EQ(keyboard_.ReadKeyFromSet(KeySet::All()).code, 'A');
}

TEST_F(KeyboardTest, TypematicIsOnlyRecorded) {
  EXPECT_TRUE(keyboard_.EnhancedKeyboard());
  EXPECT_FALSE(keyboard_.fast_typematic());
  keyboard_.SetTypematic(true);
  EXPECT_TRUE(keyboard_.fast_typematic());
}

}  // namespace
}  // namespace tessel
