/*
 * Builds the notice letters and the greeting that closes them as plain strings; nothing is written
 * to disk or sent here. A letter is put together from an optional folder line, a salutation, the
 * complaint and a line of thanks, with Indented closing its paragraphs by two CRs. Text quoted
 * from the message answered goes through Plain first, so that it cannot break the letter's line
 * structure. No state is kept between calls; the caller puts the control lines in front and
 * appends GreetingText last.
 */
#include "netmail/notice_letters.h"

#include <array>
#include <cstdlib>

#include "msgbase/header_tests.h"
#include "msgbase/subject_junk.h"
#include "ui/dates.h"
#include "ui/text.h"

namespace tessel {

namespace {

constexpr std::string_view kIndent = "       ";
constexpr std::string_view kParagraphEnd = "\r\r";
// Indexed by the result of WeekdayOf, so Sunday has to stay at 0. That entry also stands in when
// the date is damaged.
constexpr std::array<std::string_view, 7> kWeekdays = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                       "Thursday", "Friday", "Saturday"};
constexpr std::array<std::string_view, 12> kMonths = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

// A text of the message answered, as a letter line can carry it: control
// characters (the very ones the illegal-header scan finds) become "?", as a
// byte 0 would end the letter for every reader, CR or LF would break its
// line and a 0x01 behind them would start a control line.
std::string Plain(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    // Without the cast a signed char from 0x80 up would be negative, compare below 0x20 and turn
    // into "?". With it, accented letters in names pass unchanged, as does 0x7F.
    if (static_cast<unsigned char>(c) < 0x20)
      c = '?';
  }
  return out;
}

std::string Indented(std::string_view text) {
  return std::string(kIndent) + std::string(text) + std::string(kParagraphEnd);
}

// A name without a space comes back whole: find gives npos, and substr then takes everything.
std::string FirstName(std::string_view name) {
  return std::string(name.substr(0, name.find(' ')));
}

// The first name, in double quotes when the whole name is a handle.
std::string AddressedName(const NoticeFacts& f) {
  const std::string first = Plain(FirstName(f.name));
  return IsFromHandle(f.name) ? "\"" + first + "\"" : first;
}

// The caller chooses the line end: a blank line when the salutation follows at once, a single CR
// when more lines of the same block follow. Without a folder name the result is empty and adds no
// stray line end either.
std::string FolderLine(const NoticeFacts& f, std::string_view end) {
  if (f.folder_name.empty())
    return "";
  return " * Reply to message in \"" + Plain(f.folder_name) + "\"" + std::string(end);
}

std::string DaySuffix(int day) {
  // The days 10 to 19 skip the switch, so 11, 12 and 13 get "th". Outside them the last digit
  // decides: 21 leaves 1 and gives "21st", 30 leaves 0 and falls through to "30th".
  if (day < 10 || day >= 20) {
    switch (day % 10) {
      case 1:
        return "st";
      case 2:
        return "nd";
      case 3:
        return "rd";
    }
  }
  return "th";
}

std::string Trimmed(std::string_view text) {
  return TrimChar(text, ' ');
}

}  // namespace

// Reads month, day and year at the fixed offsets 0, 3 and 6 and does not look at the separators.
// "03-02-92" gives month 3 and day 2, and 92 goes to FullYear.
std::string LongDateText(std::string_view postdate, bool day_first) {
  const std::string date(postdate);
  const int month = std::atoi(date.substr(0, 2).c_str());
  // The size test comes first because substr throws when its start lies behind the end of the
  // text. A text too short for a field gives 0 for it.
  const int day = date.size() >= 5 ? std::atoi(date.substr(3, 2).c_str()) : 0;
  const int year = FullYear(date.size() >= 8 ? std::atoi(date.substr(6, 2).c_str()) % 100 : 0);
  // A damaged date still gives a readable text.
  const std::string weekday(kWeekdays[static_cast<std::size_t>(
      month >= 1 && month <= 12 && day >= 1 && day <= 31 ? WeekdayOf(year, month, day) : 0)]);
  // A month outside 1 to 12 falls back to January, while the day is printed as it was read.
  // "13-45-92" therefore reads "Sunday, January 45th" and the year, and no table is indexed out of
  // range.
  const std::string month_name(
      kMonths[static_cast<std::size_t>(month >= 1 && month <= 12 ? month - 1 : 0)]);
  const std::string day_text = std::to_string(day);
  if (day_first)
    return weekday + ", " + day_text + ". " + month_name + " " + std::to_string(year);
  return weekday + ", " + month_name + " " + day_text + DaySuffix(day) + ", " +
         std::to_string(year);
}

std::string GreetingText(const GreetingFacts& f) {
  std::string line = "Greetings";
  // Equal texts mean that the system has no name or location to show; the line is then just
  // "Greetings,".
  if (f.system_text != f.address_text) {
    std::string_view rest = f.system_text;
    // The address in front is cut off so that name and location remain. A system text that does
    // not begin with the address is used in full.
    if (rest.starts_with(f.address_text))
      rest.remove_prefix(f.address_text.size());
    line += " from " + Trimmed(rest);
    if (f.frontdoor)
      line += ", a FrontDoor system";
  }
  line += ",";
  return Indented(line) + std::string(kIndent) + f.first_name + ".\r";
}

std::string DatedLetter(const NoticeFacts& f, bool cynical) {
  const MsgHdr& h = f.header;
  std::string t = FolderLine(f, kParagraphEnd);
  t += Indented("Dear " + AddressedName(f) + ",");
  std::string found = "a somewhat dubiously dated message (" +
                      LongDateText(h.postdate, f.day_first) + ", " +
                      Plain(Trimmed(h.posttime)) + ") ";
  // With an empty subject the whole phrase is left out, as the sentence still reads on from the
  // date to "was found". The blank at the end of each part keeps the words apart.
  if (!h.subject.empty())
    found += "regarding \"" + Plain(StripSubjectJunk(h.subject)) + "\" ";
  found +=
      "was found.  This message originated from your system.  "
      "Please *triple check* your computer's date and time "
      "settings before posting any new messages in the future.  "
      "For the smooth operation of the network "
      "(MSGID's, events and much more) properly set "
      "system clocks are mandatory.";
  t += Indented(found);
  // The additional paragraph goes between the complaint and the thanks, so the letter still ends
  // in the same way.
  if (cynical) {
    t += Indented(
        "If you have any troubles in setting "
        "your computer's date and time have a look at "
        "your user's manual.  "
        "There are a lot of useful "
        "hints and tips waiting to be discovered by "
        "beginners like you, " +
        AddressedName(f) + ".");
  }
  t += Indented("Many thanks in advance for your understanding.");
  return t;
}

std::string HandleLetter(const NoticeFacts& f, bool cynical) {
  std::string t = FolderLine(f, kParagraphEnd);
  t += Indented("Dear \"" + Plain(f.name) + "\",");
  t += Indented(
      "in most echomail conferences name handles are not welcome.  "
      "Since grown-up's usually like to know "
      "the full and real names of the people they communicate with, "
      "it would be *very* appreciated if you decide to give up "
      "using a handle or only your first name to "
      "sign your messages.");
  if (cynical) {
    t += Indented(
        "If you feel the urgent need to keep this habit, please "
        "do so in private netmail and in echomail conferences "
        "distributed in your local net only.  "
        "For most sysops carrying echomail and nearly all "
        "conference participants messages like the ones "
        "you post are annoying.");
  }
  t += Indented("Many thanks in advance for your understanding.");
  return t;
}

// Takes no style switch: this notice exists in one wording. The header fields are quoted above the
// salutation, with illegal control characters shown as "?".
std::string IllegalHeaderLetter(const NoticeFacts& f) {
  const MsgHdr& h = f.header;
  // A single CR here, as the "Originally" lines continue the same block.
  std::string t = FolderLine(f, "\r");
  if (!h.whofrom.empty())
    t += " * Originally from ... " + Plain(h.whofrom) + "\r";
  if (!h.whoto.empty())
    t += " * Originally to ..... " + Plain(h.whoto) + "\r";
  t += " * Originally dated .. " + LongDateText(h.postdate, f.day_first) + "; " +
       Plain(Trimmed(h.posttime)) + "\r";
  if (!h.subject.empty())
    t += " * Message subject ... " + Plain(StripSubjectJunk(h.subject)) +
         std::string(kParagraphEnd);
  t += Indented("Dear " + AddressedName(f) + ",");
  t += Indented(
      "a message containing illegal "
      "characters in the message header was found. "
      "This message originated from your system. "
      "Please keep in mind that according to the "
      "technical specifications valid for Fidonet "
      "only characters in the range from 0x20 to 0x7e "
      "(that is from 32 to 126 decimal) "
      "are allowed in the \"From:\", \"To:\" or \"Subject:\" "
      "fields of a message header.");
  t += Indented("Many thanks in advance for your understanding.");
  return t;
}

}  // namespace tessel
