#include "output/message_writer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstring>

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

// What the text rules do with a byte.
enum class ByteClass : std::uint8_t {
  kOrdinary,  // written (translated), one column
  kSkipped,   // 00h, 0Ah, 8Dh: nothing
  kKludge,    // 01h: a control line begins
  kLineEnd,   // 0Dh
  kBreak,     // blank ! - . ?: a line may end behind it
  kAt,        // "@": written as it is
};

constexpr std::array<ByteClass, 256> kByteClasses = [] {
  std::array<ByteClass, 256> classes{};
  classes[0x00] = classes[0x0A] = classes[0x8D] = ByteClass::kSkipped;
  classes[0x01] = ByteClass::kKludge;
  classes[0x0D] = ByteClass::kLineEnd;
  for (char c : {' ', '!', '-', '.', '?'})
    classes[static_cast<std::uint8_t>(c)] = ByteClass::kBreak;
  classes['@'] = ByteClass::kAt;
  return classes;
}();

// The bytes that end a run of written text wherever they stand.
constexpr std::array<bool, 256> kEndsRun = [] {
  std::array<bool, 256> ends{};
  for (std::size_t c = 0; c < ends.size(); ++c)
    ends[c] = kByteClasses[c] != ByteClass::kOrdinary && kByteClasses[c] != ByteClass::kBreak;
  return ends;
}();

static_assert(std::endian::native == std::endian::little,
              "the byte search reads eight bytes as one little-endian word");

// The next byte at or after i that the text rules treat otherwise than an
// ordinary byte or a break character; text.size() when there is none. An
// "@" counts only when at_counts: without a character table it is written
// like any other byte. Eight bytes are looked at a time for the first one
// below 0Eh, 8Dh or "@" (the lowest byte of such a mask is exact: a borrow
// only runs upwards).
std::size_t NextSpecialByte(std::string_view text, std::size_t i, bool at_counts) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kHighs = 0x8080808080808080ull;
  const auto equal = [](std::uint64_t x, std::uint8_t v) {
    const std::uint64_t y = x ^ (kOnes * v);
    return (y - kOnes) & ~y & kHighs;
  };
  const auto special = [at_counts](char ch) {
    const auto c = static_cast<std::uint8_t>(ch);
    return kEndsRun[c] && (at_counts || c != '@');
  };
  const std::size_t n = text.size();
  while (n - i >= 8) {
    std::uint64_t x;
    std::memcpy(&x, text.data() + i, sizeof x);
    std::uint64_t found = ((x - kOnes * 0x0E) & ~x & kHighs) | equal(x, 0x8D);
    if (at_counts)
      found |= equal(x, '@');
    if (found == 0) {
      i += 8;
      continue;
    }
    i += static_cast<std::size_t>(std::countr_zero(found)) / 8;
    if (special(text[i]))
      return i;
    ++i;  // a tab or another control byte: written like any other
  }
  for (; i < n; ++i) {
    if (special(text[i]))
      return i;
  }
  return n;
}

}  // namespace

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
  if (!setup_.printer)
    return;
  Margin();
  // The printable lines lie below the top margin: counted from the top of
  // the page they would leave the top margin's lines again at the bottom.
  if (lines_ - setup_.top_margin >= setup_.printable_lines) {
    Put(kFormFeed);
    for (int i = 0; i < setup_.top_margin; ++i)
      Put(kCrLf);
    Margin();
    lines_ = setup_.top_margin;
  }
}

void MessageWriter::WriteRun(std::string_view run) {
  if (setup_.translation == nullptr) {
    out_.append(run);
    return;
  }
  // Break characters keep their bytes; the others are translated.
  for (const char ch : run) {
    const auto c = static_cast<std::uint8_t>(ch);
    Put(kByteClasses[c] == ByteClass::kBreak ? ch : Translated(c));
  }
}

char MessageWriter::Translated(std::uint8_t byte) const {
  return static_cast<char>(setup_.translation != nullptr ? (*setup_.translation)[byte] : byte);
}

void MessageWriter::PutNumberAndDate(const MsgHdr& header) {
  char number[8];
  const char* end = std::to_chars(number, number + sizeof number, header.msgnum).ptr;
  const auto digits = static_cast<std::size_t>(end - number);
  Put('#');
  out_.append(number, digits);
  out_.append(digits <= 4 ? static_cast<std::size_t>(kDatePadTo) - 1 - digits : 3, ' ');
  Put(PostingDateText(header, setup_.country));
  // The list holds a day's messages side by side.
  if (header.postdate != last_date_) {
    last_date_ = header.postdate;
    last_date_questionable_ = IsQuestionableDate(header.postdate, setup_.valid);
  }
  if (last_date_questionable_)
    Put(" [?]");
}

const std::string& MessageWriter::FlagText(const MsgHdr& header) {
  // A handful of flag combinations make up a whole base.
  const auto key = static_cast<std::uint16_t>(header.msgattr << 8 | header.netattr);
  auto [at, added] = flags_.try_emplace(key);
  if (added)
    at->second = Cut(ShortFlagText(header), kFlagTextMax);
  return at->second;
}

const std::string& MessageWriter::CleanSubject(const std::string& subject) {
  // Subjects repeat along threads: each is cleaned once.
  if (subjects_.size() > kCacheEntries)
    subjects_.clear();
  auto [at, added] = subjects_.try_emplace(subject);
  if (added)
    at->second = StripSubjectJunk(subject);
  return at->second;
}

void MessageWriter::PutNameNotes(const MsgHdr& header, const std::string& name,
                                 const std::string& address) {
  if (NameNeedsNormalising(name)) {
    const std::string normalised = NormalisedName(name);
    if (normalised != name) {
      Put(" (");
      Put(normalised);
      Put(")");
    }
  }
  if (HasFlag(header.msgattr, kMsgNetmail)) {
    Put(" (");
    Put(address);
    Put(")");
  }
}

void MessageWriter::PutSubjectLine(const MsgHdr& header) {
  if (HasFlag(header.msgattr, kMsgNetmail) && HasFlag(header.netattr, kNetFileAttach)) {
    Put("File(s): ");
    Put(header.subject);
  } else {
    Put("Subject: ");
    Put(CleanSubject(header.subject));
  }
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
  PutNumberAndDate(header);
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
    PutNameNotes(header, name, address);
    HeaderLineEnd();
  };
  name_line("From:    ", header.whofrom, addresses.origin);
  name_line("To:      ", header.whoto, addresses.destination);

  Margin();
  PutSubjectLine(header);
  HeaderLineEnd();

  const std::string& flags = FlagText(header);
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

void MessageWriter::WriteSegment(std::string_view segment, int& col, int wrap_at) {
  // Break characters before the wrap column go out like any other byte;
  // at or behind it the first one ends the printed line.
  for (;;) {
    const auto free = static_cast<std::size_t>(std::max(wrap_at - 1 - col, 0));
    if (segment.size() <= free) {
      WriteRun(segment);
      col += static_cast<int>(segment.size());
      return;
    }
    std::size_t j = free;
    // ("@" stands in a segment only where it is written as it is.)
    while (j < segment.size() &&
           kByteClasses[static_cast<std::uint8_t>(segment[j])] != ByteClass::kBreak) {
      ++j;
    }
    WriteRun(segment.substr(0, j));
    col += static_cast<int>(j);
    if (j == segment.size())
      return;
    if (segment[j] != ' ')
      Put(segment[j]);
    TextLineEnd();
    col = 0;
    segment.remove_prefix(j + 1);
  }
}

void MessageWriter::PlainText(std::string_view text) {
  const bool suppress = setup_.suppress_kludges;
  const int wrap_at = setup_.printable_width - kWrapReserve;
  bool kludge = false;
  int col = 0;
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    if (kludge && suppress) {
      // Nothing of a suppressed control line is written, its end included.
      const std::size_t end = text.find(kCR, i);
      if (end == std::string_view::npos)
        return;
      kludge = false;
      col = 0;
      i = end + 1;
      continue;
    }
    // Ordinary bytes and break characters go out a stretch at a time.
    const std::size_t special = NextSpecialByte(text, i, setup_.translation != nullptr);
    if (special > i) {
      WriteSegment(text.substr(i, special - i), col, wrap_at);
      i = special;
      continue;
    }
    switch (kByteClasses[static_cast<std::uint8_t>(text[i])]) {
      case ByteClass::kOrdinary:
      case ByteClass::kBreak:
        break;  // never special
      case ByteClass::kSkipped:
        break;
      case ByteClass::kKludge:
        kludge = true;
        if (!suppress) {
          ++col;
          if (setup_.printer)
            Put(setup_.flags_on);
          Put('@');
        }
        break;
      case ByteClass::kLineEnd:
        if (kludge && setup_.printer)
          Put(setup_.flags_off);
        TextLineEnd();
        kludge = false;
        col = 0;
        break;
      case ByteClass::kAt:
        ++col;
        Put('@');
        break;
    }
    ++i;
  }
}

void MessageWriter::SprintHeader(const MsgHdr& header, std::string_view folder_name,
                                 const AddressTexts& addresses) {
  Put(kBeginGroup);
  Put(kCrLf);

  PutNumberAndDate(header);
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
    PutNameNotes(header, name, address);
    Put(kCrLf);
  };
  name_line("From:    ", header.whofrom, addresses.origin);
  name_line("To:      ", header.whoto, addresses.destination);

  const bool files =
      HasFlag(header.msgattr, kMsgNetmail) && HasFlag(header.netattr, kNetFileAttach);
  Put(files ? "File(s): " : "Subject: ");
  Put(kIndexOn);
  Put(files ? header.subject : CleanSubject(header.subject));
  // The subject's index entry is closed in either order: left open, it
  // would take in the lines behind it up to the next 0Eh, and the index of
  // topics would list flag words and font commands.
  Put(kIndexOff);
  if (!setup_.reply_linked) {
    const std::string chain = ReplyChainText(header, setup_.hex, ReplyChainStyle::kPrint);
    if (!chain.empty()) {
      Put(kSprintTab);
      Put(kLinePrinter);
      Put(chain);
      Put(kEndFont);
    }
  }
  Put(kCrLf);

  const std::string& flags = FlagText(header);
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
