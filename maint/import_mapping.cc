/*
 * Turns the bytes of one *.MSG file into the header and text of a base message and tells whether
 * the base holds the same message. ImportedHeader draws on ParseMsgDate for the date and on
 * ApplyIntlZones for the zones, and its result is what ImportedKeys compares. The key set is
 * filled once by FromBase, asked with Find, and kept current with Add. The test compares stored
 * text, so cuts, blanks and digit counts made while mapping decide whether two messages are equal.
 */
#include "maint/import_mapping.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <vector>

#include "core/settings.h"
#include "msgbase/header_file.h"
#include "msgbase/header_reader.h"
#include "msgbase/subject_junk.h"
#include "ui/dates.h"
#include "ui/numbers.h"
#include "ui/text.h"

namespace tessel {

namespace {

// The INTL line is looked for only this far into the text.
constexpr std::size_t kIntlSearch = 80;

// A decimal number of the whole text (after leading blanks); nullopt for
// anything else.
std::optional<unsigned> Number(std::string_view text) {
  while (!text.empty() && text.front() == ' ')
    text.remove_prefix(1);
  unsigned value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Digits followed by anything else are refused too: "12a" reads as 12 but stops short of the
  // end. A sign, an empty text or a value too large for unsigned also gives nullopt.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size())
    return std::nullopt;
  return value;
}

// The text before the first `sep` (the whole text without one); the rest
// behind it.
std::string_view TakeUntil(std::string_view& text, char sep) {
  const std::size_t at = text.find(sep);
  std::string_view head = text.substr(0, at);
  // Without a separator nothing is left, so further calls return empty text and Number gives
  // nullopt, which ParseMsgDate turns into 0.
  text = at == std::string_view::npos ? std::string_view() : text.substr(at + 1);
  return head;
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ')
    text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ')
    text.remove_suffix(1);
  return text;
}

bool SameNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return UpperChar(x) == UpperChar(y);
         });
}

std::optional<std::uint8_t> Zone(std::string_view text) {
  std::optional<unsigned> zone = Number(text.substr(0, 3));
  // The limit keeps the cast from wrapping: "300" gives nullopt and not 44.
  if (!zone || *zone > 255)
    return std::nullopt;
  return static_cast<std::uint8_t>(*zone);
}

}  // namespace

bool IsMailerTraffic(std::string_view from) {
  const std::string upper = UpperText(from);
  return upper == "ARCMAIL" || upper == "MAKENL" || upper.starts_with("TICK");
}

// Takes the parts off the front one by one: "05 Jan 93  21:07:33" gives day 5, month 1, year 93,
// then hour 21 and minute 7, so "01-05-93" and "21:07". A part that is no number counts as 0;
// nothing is reported.
PostedAt ParseMsgDate(std::string_view date_text) {
  std::string text = StripUntil(date_text, "0123456789");
  // A view into text, which has to stay alive and unchanged while the parts are taken.
  std::string_view rest = text;
  const unsigned day = Number(TakeUntil(rest, ' ').substr(0, 3)).value_or(0);
  const std::string_view month_name = TakeUntil(rest, ' ').substr(0, 3);
  int month = 0;
  for (int m = 1; m <= 12; ++m) {
    // Month m starts at character (m - 1) * 3 of the names, so March is compared with characters 6
    // to 8. Case counts.
    if (kMonthNames.substr(static_cast<std::size_t>(m - 1) * 3, 3) == month_name)
      month = m;
  }
  // Four digits for a year written whole; years since 1900 ("126") keep
  // their last two digits too.
  const unsigned year = Number(TakeUntil(rest, ' ').substr(0, 4)).value_or(0);
  PostedAt at;
  at.postdate = NumberText(month, 2) + "-" + NumberText(static_cast<int>(day % 100), 2) + "-" +
                NumberText(static_cast<int>(year % 100), 2);

  // The blanks at the end matter: in "21:07 " the minute would otherwise be "07 ", which Number
  // refuses.
  rest = TrimBlanks(rest);
  const unsigned hour = Number(TakeUntil(rest, ':')).value_or(0) % 100;
  const std::size_t colon = rest.find(':');
  // With seconds the minute ends at the next colon ("07:33" gives 7); without them it is the whole
  // rest.
  const unsigned minute =
      Number(colon == std::string_view::npos ? rest : rest.substr(0, colon)).value_or(0) % 100;
  // An hour below 10 gets a blank, not a zero: " 9:05". Key takes the time as it stands, so
  // another form would no longer match stored messages.
  at.posttime =
      (hour < 10 ? " " : "") + std::to_string(hour) + ":" + NumberText(static_cast<int>(minute), 2);
  return at;
}

void ApplyIntlZones(std::string_view text, std::uint8_t* destzone, std::uint8_t* origzone) {
  // Only the mark must lie within this stretch; the addresses are read from the full text and may
  // run past it.
  std::string_view head = text.substr(0, kIntlSearch);
  const std::size_t at = head.find("\x01INTL");
  if (at == std::string_view::npos)
    return;
  // Behind the mark and the one character after it, to the end of the
  // line (the origin's zone lies behind the first blank).
  std::string_view rest = text.substr(std::min(text.size(), at + 6));
  rest = rest.substr(0, rest.find_first_of("\r\n"));
  rest = TrimBlanks(rest);
  // The two zones are judged apart, so an unusable destination zone still lets the origin zone be
  // set.
  if (std::optional<std::uint8_t> zone = Zone(rest.substr(0, rest.find(':'))))
    *destzone = *zone;
  const std::size_t blank = rest.find(' ');
  if (blank == std::string_view::npos)
    return;
  rest = TrimBlanks(rest.substr(blank + 1));
  if (std::optional<std::uint8_t> zone = Zone(rest.substr(0, rest.find(':'))))
    *origzone = *zone;
}

MsgHdr ImportedHeader(const MsgFileHeader& file, std::string_view text, int folder,
                      std::uint8_t own_zone, bool from_netmail_folder,
                      const ImportOptions& options) {
  MsgHdr h;
  h.board = static_cast<std::uint8_t>(folder);
  h.destnet = file.dest_net;
  h.destnode = file.dest_node;
  h.orignet = file.orig_net;
  h.orignode = file.orig_node;
  // The own zone goes in first, as ApplyIntlZones writes only the zones it can read.
  h.destzone = own_zone;
  h.origzone = own_zone;
  ApplyIntlZones(text, &h.destzone, &h.origzone);
  // Cut before the duplicate test: a name of 40 characters has to be compared in the 35 the base
  // would store.
  h.whoto = Cut(file.to, hdr::kNameMax);
  h.whofrom = Cut(file.from, hdr::kNameMax);
  const bool attach = (file.attribute & kMsgFileAttached) != 0;
  h.subject = Cut(attach ? file.subject : StripSubjectJunk(file.subject), hdr::kSubjectMax);
  const PostedAt at = ParseMsgDate(file.date_text);
  h.postdate = at.postdate;
  h.posttime = at.posttime;

  // Returns before the flag table, so the file's own flags and the netmail flag are left out of a
  // message marked for echomail export.
  if (options.mark_echomail) {
    h.msgattr = kMsgLocal | kMsgEchoPendingExport;
    return h;
  }
  struct Bit {
    std::uint16_t file;
    std::uint8_t* field;
    std::uint8_t mask;
  } const bits[] = {
      {kMsgFileReceived, &h.msgattr, kMsgReceived},   {kMsgFileLocal, &h.msgattr, kMsgLocal},
      {kMsgFilePrivate, &h.msgattr, kMsgPrivate},     {kMsgFileCrash, &h.netattr, kNetCrash},
      {kMsgFileAttached, &h.netattr, kNetFileAttach}, {kMsgFileKillSent, &h.netattr, kNetKillSent},
  };
  // The file keeps its flags in one word, the base in two fields: a received crash message sets
  // kMsgReceived in msgattr and kNetCrash in netattr. Flags without a row are dropped.
  for (const Bit& bit : bits) {
    if (file.attribute & bit.file)
      *bit.field |= bit.mask;
  }
  if (from_netmail_folder)
    h.msgattr |= kMsgNetmail;
  return h;
}

std::string MsgFileText(std::span<const std::uint8_t> file) {
  // Also keeps the iterator below from passing the end of a file shorter than its header.
  if (file.size() <= kMsgFileHeaderSize)
    return "";
  auto first = file.begin() + kMsgFileHeaderSize;
  auto end = std::find(first, file.end(), std::uint8_t{0});
  return std::string(first, end);
}

std::string ImportedKeys::Key(const MsgHdr& h) {
  // Built in place: the base's every header passes through here.
  std::string key;
  // The 20 covers what follows the three texts: three zeros, 8 characters of date, a zero, 5 of
  // time, a zero and the folder byte, 19 in all.
  key.reserve(h.whoto.size() + h.whofrom.size() + h.subject.size() + 20);
  for (const std::string* part : {&h.whoto, &h.whofrom, &h.subject}) {
    for (char c : *part)
      key += UpperChar(c);
    // The zero keeps neighbouring fields apart, so "AB" with "C" and "A" with "BC" give different
    // keys.
    key += '\0';
  }
  key += h.postdate;
  key += '\0';
  key += h.posttime;
  key += '\0';
  key += static_cast<char>(h.board);
  return key;
}

Result<ImportedKeys> ImportedKeys::FromBase(FileSystem& fs, const std::string& base_dir,
                                            HeaderFile& header_file) {
  ImportedKeys keys;
  auto to_index = ReadWholeFile(fs, BaseFilePath(fs, base_dir, kMsgToIdxName));
  if (!to_index)
    return to_index.status();
  auto count = header_file.RecordCount();
  if (!count)
    return count.status();
  // The shorter of the two files sets the count, so each record read has a full index entry and
  // subspan stays in range.
  const std::uint32_t records =
      std::min<std::uint32_t>(*count, static_cast<std::uint32_t>(to_index->size() / kMsgToIdxSize));
  keys.keys_.reserve(records);
  HeaderReader reader(header_file);
  for (std::uint32_t recno = 0; recno < records; ++recno) {
    auto header = reader.Read(recno);
    // A header that cannot be read ends the build, since a partial set would let duplicates
    // through as new. An index name that cannot be decoded only skips its record.
    if (!header)
      return header.status();
    auto name = DecodeMsgToIdx(std::span<const std::uint8_t>(*to_index).subspan(
        static_cast<std::size_t>(recno) * kMsgToIdxSize, kMsgToIdxSize));
    if (!name)
      continue;
    // emplace keeps an existing entry, so of several equal messages the lowest record number
    // stays.
    if (name->name == kReceivedName || SameNoCase(name->name, header->whoto))
      keys.keys_.emplace(Key(*header), recno);
  }
  return keys;
}

std::optional<std::uint32_t> ImportedKeys::Find(const MsgHdr& header) const {
  auto it = keys_.find(Key(header));
  if (it == keys_.end())
    return std::nullopt;
  return it->second;
}

void ImportedKeys::Add(const MsgHdr& header, std::uint32_t recno) {
  keys_.emplace(Key(header), recno);
}

}  // namespace tessel
