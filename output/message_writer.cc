#include "output/message_writer.h"

#include "core/settings.h"
#include "msgbase/name_rules.h"
#include "msgbase/subject_junk.h"
#include "view/header_texts.h"

namespace tessel {
namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr char kFormFeed = '\x0C';
constexpr std::size_t kFlagTextMax = 36;
// A break character at this distance from the printable width or closer
// ends the printed line.
constexpr int kWrapReserve = 7;
constexpr int kDatePadTo = 9;

// Sprint commands stand between 0Fh and 0Eh.
constexpr std::string_view kBeginGroup = "\x0F" "BEGIN GROUP\x0E";
constexpr std::string_view kEndGroup = "\x0F" "END GROUP\x0E";
constexpr std::string_view kLinePrinter = "\x0F" "FONT LINEPRINTER\x0E";
constexpr std::string_view kEndFont = "\x0F" "ENDF\x0E";
constexpr std::string_view kIndexOn = "\x02\x04";
constexpr std::string_view kIndexOff = "\x0E\x0E";
constexpr char kSprintTab = '\x06';

bool IsBreakCharacter(std::uint8_t c) {
  return c == ' ' || c == '!' || c == '-' || c == '.' || c == '?';
}

}  // namespace

SubjectLine SubjectLineOf(const MsgHdr& header) {
  if (HasFlag(header.msgattr, kMsgNetmail) && HasFlag(header.netattr, kNetFileAttach))
    return {"File(s): ", header.subject};
  return {"Subject: ", StripSubjectJunk(header.subject)};
}

void MessageWriter::SprintPrologue() {
  Put("\x0F" "FORMAT STANDARD.FMT\x0E\r\n");
  Put("\x0F" "STYLE Paper 297 mm,PaperWidth 210 mm,LeftMargin 25 mm,"
      "RightMargin 25 mm,TopMargin 20 mm,BottomMargin 35 mm,WidowPrevent 3\x0E\r\n");
  Put("\x0BR 75,T 7\r\n");
  Put("\x0F" "BEGIN FOOTER\x0E\r\n");
  Put("\x06\x0F" "FONT LINEPRINTER\x0E\xC4 \x16PAGE, t=\"%d\"\x0E \xC4\x0F" "ENDF\x0E\x06\r\n");
  Put("\x0F" "END FOOTER\x0E\r\n");
}

void MessageWriter::SprintEpilogue() {
  Put("\x0C\r\n");
  Put("\x0F" "BEGIN FOOTER\x0E\r\n");
  Put("\x0F" "END FOOTER\x0E\r\n");
  Put("\x06\x02Index of users and topics\x0E\x06\r\n\r\n\r\n");
}

void MessageWriter::Margin() {
  if (setup_.printer && setup_.left_margin > 0)
    out_.append(static_cast<std::size_t>(setup_.left_margin), ' ');
}

void MessageWriter::HeaderLineEnd() {
  Put(kCrLf);
  ++lines_;
}

void MessageWriter::TextLineEnd() {
  Put(kCrLf);
  ++lines_;
  Margin();
  if (setup_.printer && lines_ >= setup_.printable_lines) {
    Put(kFormFeed);
    for (int i = 0; i < setup_.top_margin; ++i)
      Put(kCrLf);
    Margin();
    lines_ = setup_.top_margin;
  }
}

char MessageWriter::Translated(std::uint8_t byte) const {
  return static_cast<char>(setup_.translation != nullptr ? (*setup_.translation)[byte] : byte);
}

std::string MessageWriter::NumberAndDate(const MsgHdr& header) const {
  std::string line = "#" + std::to_string(header.msgnum);
  const std::size_t digits = line.size() - 1;
  line.append(digits <= 4 ? static_cast<std::size_t>(kDatePadTo) - line.size() : 3, ' ');
  line += PostingDateText(header, setup_.country);
  if (IsQuestionableDate(header.postdate, setup_.valid))
    line += " [?]";
  return line;
}

std::string MessageWriter::NameNotes(const MsgHdr& header, const std::string& name,
                                     const std::string& address) const {
  std::string notes;
  if (NameNeedsNormalising(name)) {
    const std::string normalised = NormalisedName(name);
    if (normalised != name)
      notes += " (" + normalised + ")";
  }
  if (HasFlag(header.msgattr, kMsgNetmail))
    notes += " (" + address + ")";
  return notes;
}

void MessageWriter::WriteMessage(const MsgHdr& header, std::string_view folder_name,
                                 const AddressTexts& addresses, std::string_view text) {
  if (setup_.sprint) {
    SprintHeader(header, folder_name, addresses);
    SprintText(text);
    Put(kCrLf);
    Put(kCrLf);
    return;
  }
  PlainHeader(header, folder_name, addresses);
  PlainText(text);
  if (setup_.printer) {
    Put(kFormFeed);
  } else {
    Put(kCrLf);
    Put(kCrLf);
  }
}

void MessageWriter::PlainHeader(const MsgHdr& header, std::string_view folder_name,
                                const AddressTexts& addresses) {
  for (int i = 0; i < setup_.top_margin; ++i)
    Put(kCrLf);
  lines_ = setup_.top_margin;

  Margin();
  Put(NumberAndDate(header));
  if (folder_name != kUndefinedFolder) {
    Put("  [");
    Put(folder_name);
    Put("]");
  }
  HeaderLineEnd();

  const auto name_line = [&](std::string_view label, const std::string& name,
                             const std::string& address) {
    Margin();
    Put(label);
    Put(setup_.names_on);
    Put(name);
    Put(setup_.names_off);
    Put(NameNotes(header, name, address));
    HeaderLineEnd();
  };
  name_line("From:    ", header.whofrom, addresses.origin);
  name_line("To:      ", header.whoto, addresses.destination);

  const SubjectLine subject = SubjectLineOf(header);
  Margin();
  Put(subject.label);
  Put(subject.text);
  HeaderLineEnd();

  const std::string flags = Cut(ShortFlagText(header), kFlagTextMax);
  if (!flags.empty()) {
    Margin();
    Put("Flags:   ");
    Put(setup_.flags_on);
    Put(flags);
    Put(setup_.flags_off);
    HeaderLineEnd();
  }

  Margin();
  out_.append(static_cast<std::size_t>(std::max(setup_.printable_width, 0)), '-');
  // The rule's line end starts the first text line, margin included.
  TextLineEnd();
}

void MessageWriter::PlainText(std::string_view text) {
  const bool suppress = setup_.suppress_kludges;
  bool kludge = false;
  int col = 0;
  for (const char ch : text) {
    const auto c = static_cast<std::uint8_t>(ch);
    const bool hidden = kludge && suppress;
    if (c == 0x00 || c == 0x0A || c == 0x8D)
      continue;
    if (c == 0x01) {
      kludge = true;
      if (!suppress) {
        ++col;
        if (setup_.printer)
          Put(setup_.flags_on);
        Put('@');
      }
      continue;
    }
    if (c == 0x0D) {
      if (!hidden) {
        if (kludge && setup_.printer)
          Put(setup_.flags_off);
        TextLineEnd();
      }
      kludge = false;
      col = 0;
      continue;
    }
    if (hidden)
      continue;
    ++col;
    if (IsBreakCharacter(c)) {
      if (col < setup_.printable_width - kWrapReserve) {
        Put(ch);
      } else {
        if (c != ' ')
          Put(ch);
        TextLineEnd();
        col = 0;
      }
    } else if (c == '@') {
      Put('@');
    } else {
      Put(Translated(c));
    }
  }
}

void MessageWriter::SprintHeader(const MsgHdr& header, std::string_view folder_name,
                                 const AddressTexts& addresses) {
  Put(kBeginGroup);
  Put(kCrLf);

  Put(NumberAndDate(header));
  if (folder_name != kUndefinedFolder) {
    Put(kSprintTab);
    Put(kLinePrinter);
    Put("[");
    Put(folder_name);
    Put("]");
    Put(kEndFont);
  }
  Put(kCrLf);

  const auto name_line = [&](std::string_view label, const std::string& name,
                             const std::string& address) {
    Put(label);
    Put(kIndexOn);
    Put(name);
    Put(kIndexOff);
    Put(NameNotes(header, name, address));
    Put(kCrLf);
  };
  name_line("From:    ", header.whofrom, addresses.origin);
  name_line("To:      ", header.whoto, addresses.destination);

  const SubjectLine subject = SubjectLineOf(header);
  Put(subject.label);
  Put(kIndexOn);
  Put(subject.text);
  if (!setup_.reply_linked) {
    Put(kIndexOff);
    const std::string chain = ReplyChainText(header, setup_.hex, ReplyChainStyle::kPrint);
    if (!chain.empty()) {
      Put(kSprintTab);
      Put(kLinePrinter);
      Put(chain);
      Put(kEndFont);
    }
  }
  Put(kCrLf);

  const std::string flags = Cut(ShortFlagText(header), kFlagTextMax);
  if (!flags.empty()) {
    Put("Flags:   \x05");
    Put(flags);
    Put("\x0E");
    Put(kCrLf);
  }

  Put(kLinePrinter);
  Put("\x0F> \xC4\x0E");
  Put(kEndFont);
  Put(kCrLf);
}

void MessageWriter::SprintText(std::string_view text) {
  const bool suppress = setup_.suppress_kludges;
  bool kludge = false;
  bool group_open = true;
  for (const char ch : text) {
    const auto c = static_cast<std::uint8_t>(ch);
    const bool hidden = kludge && suppress;
    if (c == 0x00 || c == 0x0A || c == 0x8D)
      continue;
    if (c == 0x01) {
      kludge = true;
      if (!suppress)
        Put(kLinePrinter);
      continue;
    }
    if (c == 0x0D) {
      if (!hidden) {
        if (kludge) {
          Put(kEndFont);
        } else if (group_open) {
          Put(kCrLf);
          Put(kEndGroup);
          group_open = false;
        }
        Put(kCrLf);
      }
      kludge = false;
      continue;
    }
    if (hidden)
      continue;
    if (c == '@') {
      Put("@@");
    } else if (IsBreakCharacter(c)) {
      Put(ch);
    } else {
      Put(Translated(c));
    }
  }
  // A text without an ordinary line end would leave its group open, and
  // the group would take in every message that follows.
  if (group_open) {
    Put(kCrLf);
    Put(kEndGroup);
  }
}

}  // namespace tessel
