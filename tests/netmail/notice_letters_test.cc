// The letters of the notices, line by line, for a sender with a real name
// and one signing with a handle.
#include "netmail/notice_letters.h"

#include <gtest/gtest.h>

#include <string>

namespace tessel {
namespace {

// Compares the generated letters character by character with their expected text, since line ends,
// indents and blank lines are part of the result. Facts supplies one message header and a folder
// name, and a test changes or empties single fields to see which line or clause goes with them.
// The name to greet is kept apart from the header's sender: the first is used in the salutation,
// the second only in the quoted header lines. The letter functions work on these facts alone, so
// no rig or file is needed.
NoticeFacts Facts(std::string name) {
  NoticeFacts f;
  f.name = std::move(name);
  f.folder_name = "Sysop chat";
  f.header.whofrom = "JOHN smith";
  f.header.whoto = "All\x84";
  f.header.subject = "Re: Hello";
  f.header.postdate = "03-02-92";
  f.header.posttime = " 9:05";
  return f;
}

// The input is month-day-year with two digits each: "03-02-92" is March 2nd, 1992, while 05 as a
// year means 2005. The cases 11 to 13 guard the exception in the endings, where the last digit
// alone would give 11st, 12nd and 13rd; 21, 22 and 23 follow the last digit again. The day-first
// form has a full stop and no ending.
TEST(NoticeLettersTest, LongDates) {
  struct Case {
    const char* postdate;
    bool day_first;
    const char* text;
  } cases[] = {
      {"03-02-92", false, "Monday, March 2nd, 1992"},
      {"03-02-92", true, "Monday, 2. March 1992"},
      {"01-21-05", false, "Friday, January 21st, 2005"},  // a year of this century
      {"12-31-99", false, "Friday, December 31st, 1999"},
      {"12-11-99", false, "Saturday, December 11th, 1999"},
      {"12-12-99", false, "Sunday, December 12th, 1999"},
      {"12-13-99", false, "Monday, December 13th, 1999"},
      {"12-01-99", false, "Wednesday, December 1st, 1999"},
      {"12-03-99", false, "Friday, December 3rd, 1999"},
      {"12-22-99", false, "Wednesday, December 22nd, 1999"},
      {"12-23-99", false, "Thursday, December 23rd, 1999"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LongDateText(c.postdate, c.day_first), c.text) << c.postdate;
  // A damaged date reads as something, never past a table.
  EXPECT_FALSE(LongDateText("xx-yy-zz", false).empty());
  // Month 13, day 40 and no year at all: the values must not be used as table positions unchecked.
  EXPECT_FALSE(LongDateText("13-40-", true).empty());
}

TEST(NoticeLettersTest, DatedLetterForARealNameAndForAHandle) {
  // The facts are tidied on their way into the text: " 9:05" loses its leading blank, and the
  // subject "Re: Hello" is quoted as "Hello".
  const std::string body =
      "a somewhat dubiously dated message (Monday, March 2nd, 1992, 9:05) regarding \"Hello\" "
      "was found.  This message originated from your system.  Please *triple check* your "
      "computer's date and time settings before posting any new messages in the future.  For "
      "the smooth operation of the network (MSGID's, events and much more) properly set system "
      "clocks are mandatory.\r\r";
  // A name of two words counts as a real one and is greeted by its first word, "Dear John".
  EXPECT_EQ(DatedLetter(Facts("John Smith"), false),
            " * Reply to message in \"Sysop chat\"\r\r"
            "       Dear John,\r\r"
            "       " +
                body + "       Many thanks in advance for your understanding.\r\r");
  // A single word counts as a handle and is greeted in quotes. Emptying the folder name drops the
  // reply line at the top, and emptying the subject drops the "regarding" clause without leaving a
  // double blank. The second argument adds the paragraph about the manual, which uses the same
  // quoted form.
  NoticeFacts handle = Facts("Johnny");
  handle.folder_name.clear();
  handle.header.subject.clear();
  EXPECT_EQ(DatedLetter(handle, true),
            "       Dear \"Johnny\",\r\r"
            "       a somewhat dubiously dated message (Monday, March 2nd, 1992, 9:05) was "
            "found.  This message originated from your system.  Please *triple check* your "
            "computer's date and time settings before posting any new messages in the future.  "
            "For the smooth operation of the network (MSGID's, events and much more) properly "
            "set system clocks are mandatory.\r\r"
            "       If you have any troubles in setting your computer's date and time have a look "
            "at your user's manual.  There are a lot of useful hints and tips waiting to be "
            "discovered by beginners like you, \"Johnny\".\r\r"
            "       Many thanks in advance for your understanding.\r\r");
}

TEST(NoticeLettersTest, HandleLetter) {
  EXPECT_EQ(HandleLetter(Facts("Johnny"), true),
            " * Reply to message in \"Sysop chat\"\r\r"
            "       Dear \"Johnny\",\r\r"
            "       in most echomail conferences name handles are not welcome.  Since grown-up's "
            "usually like to know the full and real names of the people they communicate with, "
            "it would be *very* appreciated if you decide to give up using a handle or only your "
            "first name to sign your messages.\r\r"
            "       If you feel the urgent need to keep this habit, please do so in private "
            "netmail and in echomail conferences distributed in your local net only.  For most "
            "sysops carrying echomail and nearly all conference participants messages like the "
            "ones you post are annoying.\r\r"
            "       Many thanks in advance for your understanding.\r\r");
  // In this letter even a name of two words is quoted in full, because the letter is about the
  // name itself. With false the paragraph starting "If you feel" has to be missing.
  const std::string plain = HandleLetter(Facts("John Smith"), false);
  EXPECT_NE(plain.find("       Dear \"John Smith\",\r\r"), std::string::npos);
  EXPECT_EQ(plain.find("If you feel"), std::string::npos);
}

TEST(NoticeLettersTest, IllegalHeaderLetter) {
  // The quoted lines end in a single CR, and the last one in two, which makes the blank line
  // before the salutation. The byte 0x84 is passed on unchanged so that the sender can find it;
  // only control characters are replaced.
  EXPECT_EQ(IllegalHeaderLetter(Facts("John Smith")),
            " * Reply to message in \"Sysop chat\"\r"
            " * Originally from ... JOHN smith\r"
            " * Originally to ..... All\x84\r"
            " * Originally dated .. Monday, March 2nd, 1992; 9:05\r"
            " * Message subject ... Hello\r\r"
            "       Dear John,\r\r"
            "       a message containing illegal characters in the message header was found. "
            "This message originated from your system. Please keep in mind that according to the "
            "technical specifications valid for Fidonet only characters in the range from 0x20 "
            "to 0x7e (that is from 32 to 126 decimal) are allowed in the \"From:\", \"To:\" or "
            "\"Subject:\" fields of a message header.\r\r"
            "       Many thanks in advance for your understanding.\r\r");
  NoticeFacts bare = Facts("Johnny");
  bare.folder_name.clear();
  bare.header.whofrom.clear();
  bare.header.whoto.clear();
  bare.header.subject.clear();
  bare.day_first = true;
  // An empty field drops its whole line, and only the date remains. The blank line belongs to the
  // subject line and goes with it, so one CR stands before "Dear". The 74 characters are the 51 of
  // the date line and the 23 of the salutation.
  EXPECT_EQ(IllegalHeaderLetter(bare).substr(0, 74),
            " * Originally dated .. Monday, 2. March 1992; 9:05\r"
            "       Dear \"Johnny\",\r\r");
}

TEST(NoticeLettersTest, ControlCharactersOfTheHeaderCannotBreakTheLetter) {
  // A byte 0 would end the netmail for every reader, a CR would start a
  // line of its own and 0x01 behind it a control line.
  NoticeFacts f = Facts("Bob\r\x01" "FLAGS DIR");
  // The length 10 is needed to carry the zero and "Hacker" behind it into the string.
  f.header.whofrom = std::string("Bob\0Hacker", 10);
  f.header.whoto = "All\r\x01INTL 1:1/1 2:2/2";
  f.header.subject = "Tab\there\nand BEL\x07";
  // The literal is split because 9 is a hexadecimal digit and would otherwise be read as part of
  // the escape.
  f.header.posttime = "\x01" "9:05";
  f.folder_name = "Sysop\x1A chat";
  const std::string illegal = IllegalHeaderLetter(f);
  EXPECT_EQ(illegal.substr(0, illegal.find("       a message")),
            " * Reply to message in \"Sysop? chat\"\r"
            " * Originally from ... Bob?Hacker\r"
            " * Originally to ..... All??INTL 1:1/1 2:2/2\r"
            " * Originally dated .. Monday, March 2nd, 1992; ?9:05\r"
            " * Message subject ... Tab?here?and BEL?\r\r"
            "       Dear Bob??FLAGS,\r\r");
  const std::string handle = HandleLetter(f, false);
  EXPECT_EQ(handle.substr(0, handle.find("       in most")),
            " * Reply to message in \"Sysop? chat\"\r\r"
            "       Dear \"Bob??FLAGS DIR\",\r\r");
  const std::string dated = DatedLetter(f, false);
  EXPECT_NE(dated.find("(Monday, March 2nd, 1992, ?9:05) regarding \"Tab?here?and BEL?\" was"),
            std::string::npos);
  // A sweep over the whole of each letter, in case a field gets in at a place not compared above.
  // CR is the only control character the letters use themselves; the cast keeps bytes above 0x7F
  // from counting as negative.
  for (const std::string& letter : {illegal, handle, dated}) {
    for (char c : letter)
      EXPECT_TRUE(static_cast<unsigned char>(c) >= 0x20 || c == '\r') << letter;
  }
}

TEST(NoticeLettersTest, Greetings) {
  struct Case {
    // The first text is the own address, optionally followed by a system name; the second is the
    // address to take off its front. If nothing is left, as in the first case, the greeting stays
    // plain and the FrontDoor remark is dropped although its flag is set.
    GreetingFacts facts;
    const char* text;
  } cases[] = {
      {{"2:2490/1", "2:2490/1", true, "Tessel"}, "       Greetings,\r\r       Tessel.\r"},
      {{"2:2490/1 Tessel BBS (Hamburg)", "2:2490/1", false, "Tessel"},
       "       Greetings from Tessel BBS (Hamburg),\r\r       Tessel.\r"},
      {{"2:2490/1 Tessel BBS (Hamburg)", "2:2490/1", true, "Tessel"},
       "       Greetings from Tessel BBS (Hamburg), a FrontDoor system,\r\r       Tessel.\r"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GreetingText(c.facts), c.text);
}

}  // namespace
}  // namespace tessel
