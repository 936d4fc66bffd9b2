// The letters of the netmail notices: to the senders of questionably
// dated messages, of messages signed with a handle, and of headers with
// characters the network does not allow; and the greeting every letter of
// the program ends with. Lines end with CR, paragraphs with CR CR.
#pragma once

#include <string>
#include <string_view>

#include "msgbase/records.h"

namespace tessel {

// What a letter says about the message it answers.
struct NoticeFacts {
  std::string name;         // the sender, normalised; "[no name]" for none
  std::string folder_name;  // empty for an undefined folder
  MsgHdr header;            // whofrom, whoto, subject, postdate, posttime
  // The date reads day first ("Monday, 2. March 1992"): the country writes
  // dates day first and the sender lives in the own zone.
  bool day_first = false;
};

// Who the greeting comes from.
struct GreetingFacts {
  std::string system_text;   // the own address and " name (location)"
  std::string address_text;  // the own address alone
  bool frontdoor = false;    // the configuration came from the mailer's setup
  std::string first_name;    // the system operator's
};

// The weekday, day, month and full year of a stored MM-DD-YY date:
// "Monday, 2. March 1992" day first, else "Monday, March 2nd, 1992".
std::string LongDateText(std::string_view postdate, bool day_first);

// "Greetings from <system>, a FrontDoor system," and the operator's first
// name.
std::string GreetingText(const GreetingFacts& facts);

std::string DatedLetter(const NoticeFacts& facts, bool cynical);
std::string HandleLetter(const NoticeFacts& facts, bool cynical);
std::string IllegalHeaderLetter(const NoticeFacts& facts);

inline constexpr std::string_view kDatedSubject = "Please check your system's date and time";
inline constexpr std::string_view kHandleSubject = "No handles, please!";
inline constexpr std::string_view kIllegalSubject =
    "No illegal characters in Fidonet message headers, please!";

}  // namespace tessel
