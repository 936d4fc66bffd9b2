// What the header editor accepts in its typed fields: the posting date and
// time, the zone:net/node addresses and the plain numbers, each checked and
// brought into the form the header stores.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessel {

// "m-d-y" with exactly two "-"; each part, cut to its first two
// characters, a number: month 1-12, day 1-31, year 0-99. The stored form
// is "mm-dd-yy"; nullopt for anything else.
std::optional<std::string> StoredPostDate(std::string_view text);

// "h:m" with exactly one ":"; hour (cut to two characters) 0-23, minutes
// (cut to two characters) 0-59. The stored form has the hour right-aligned
// with a leading blank (" 9:05"); nullopt for anything else.
std::optional<std::string> StoredPostTime(std::string_view text);

struct ZoneNetNode {
  std::uint8_t zone = 0;
  std::uint16_t net = 0;
  std::uint16_t node = 0;
  bool operator==(const ZoneNetNode&) const = default;
};
// "zone:net/node" with exactly one ":" before exactly one "/"; a part that
// is no number reads 0, the zone keeps its low 8 bits. nullopt for a text of
// any other shape (the address then stays as it was).
std::optional<ZoneNetNode> ParseZoneNetNode(std::string_view text);

// A typed decimal number (0 for an empty text), its low 16 bits.
std::uint16_t TypedWord(std::string_view text);

// A typed message number: 1 .. 32767, nullopt otherwise (an empty text
// too).
std::optional<std::int16_t> TypedMessageNumber(std::string_view text);

}  // namespace tessel
