// The header screen: the box on rows 11-23 in which the header view shows
// every field of one header and the header editor edits them, with its
// labels, value places and help texts, one entry per edit field.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "msgbase/records.h"

namespace tessel {

struct Context;

// The edit fields in the editor's order (1-based numbers in the help of the
// screen: msgnum is field 1, netattr field 17).
enum class HeaderField : std::uint8_t {
  kMsgnum,
  kPostdate,
  kPosttime,
  kBoard,
  kWhofrom,
  kOrigin,
  kWhoto,
  kDestination,
  kSubject,
  kPrevreply,
  kStartblock,
  kTimesread,
  kMsgattr,
  kNextreply,
  kNumblocks,
  kCost,
  kNetattr,
};
inline constexpr int kHeaderFieldPlaces = 17;

struct HeaderFieldPlace {
  HeaderField field;
  std::string_view label;
  int label_col;
  int label_row;
  int value_col;
  int value_row;
  int width;
  std::string_view help;  // on the message line while the field is chosen
};

// The seventeen places, in field order.
const std::array<HeaderFieldPlace, kHeaderFieldPlaces>& HeaderFieldPlaces();
const HeaderFieldPlace& PlaceOf(HeaderField field);

// The fields that other files of the base copy or point by (the index
// files, the text file): a change of one asks for a stronger confirmation.
bool IsLinkField(HeaderField field);
// Whether the field's value differs between two headers.
bool FieldDiffers(HeaderField field, const MsgHdr& a, const MsgHdr& b);

// The box, the labels and the three rules, in white on black.
void DrawHeaderScreenFrame(Context& ctx);
// Every value written over its blanked place. hex: the eight
// plain numbers as four hexadecimal digits and "H" (the editor passes
// false: it always works in decimal).
void DrawHeaderValues(Context& ctx, const MsgHdr& header, bool hex);
// One field's value over its blanked place (and for the folder its name in
// brackets).
void DrawHeaderValue(Context& ctx, const MsgHdr& header, HeaderField field, bool hex);

}  // namespace tessel
