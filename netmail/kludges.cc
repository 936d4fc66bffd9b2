/*
 * Builds the control lines of a message as one string, each line opened by byte 1 and closed by CR
 * LF. The caller takes a serial from NextMsgIdSerial first, then passes it with a KludgeSource to
 * WriteKludges for a netmail, or straight to EchomailKludges for other messages. WriteKludges puts
 * its addressing lines in front and leaves the rest to EchomailKludges, so both kinds share one
 * tail. Nothing here keeps state: the previous serial lives with the caller and is updated through
 * a reference.
 */
#include "netmail/kludges.h"

#include <cstdio>

#include "core/context.h"
#include "ui/dates.h"
#include "ui/text.h"

namespace tessel {

namespace {

struct ZoneDomain {
  std::uint16_t first;
  std::uint16_t last;
  std::string_view domain;
};

// Searched from the top and not sorted (49 stands before 45), but no two ranges overlap, so order
// does not affect the result. A zone in a gap, such as 10, has no domain.
constexpr ZoneDomain kZoneDomains[] = {
    {1, 6, "fidonet"},        {7, 7, "alternet"},       {8, 8, "rbbsnet"},
    {9, 9, "virnet"},         {11, 11, "opcn"},         {13, 13, "pizzanet"},
    {18, 18, "keshernet"},    {23, 23, "kultnet"},      {24, 29, "signet"},
    {31, 36, "emergencynet"}, {42, 42, "freenet"},      {44, 44, "chatnet"},
    {46, 46, "chatnet"},      {49, 49, "chatnet"},      {45, 45, "vervannet"},
    {50, 50, "echonet"},      {55, 55, "capnet"},       {60, 61, "gothinet"},
    {69, 69, "adlnet"},       {72, 72, "financialnet"}, {73, 73, "hamlink"},
    {77, 77, "lifenet"},      {86, 86, "bbsnet"},       {87, 87, "treknet"},
    {223, 223, "treknet"},    {89, 91, "imexnet"},      {92, 92, "paranet"},
    {97, 97, "eeggnet"},      {98, 98, "milnet"},       {99, 99, "eggnet"},
    {100, 100, "euromail"},   {102, 102, "lifnet"},     {200, 200, "denvnet"},
    {255, 255, "fdnet"},
};

constexpr std::string_view kCrLf = "\r\n";

std::string Kludge(std::string_view text) {
  return std::string(1, '\x01') + std::string(text) + std::string(kCrLf);
}

}  // namespace

std::string_view BuiltInDomain(std::uint32_t zone) {
  for (const ZoneDomain& z : kZoneDomains) {
    if (zone >= z.first && zone <= z.last)
      return z.domain;
  }
  return {};
}

std::string MsgIdDomain(std::uint32_t zone, const std::array<DomainEntry, kDomainCount>& domains) {
  std::string domain(BuiltInDomain(zone));
  // The loop runs on after a match, which is what lets a later entry override an earlier one.
  for (const DomainEntry& entry : domains) {
    if (entry.zone == zone)
      domain = entry.name;
  }
  return domain;
}

std::uint32_t NextMsgIdSerial(const LocalDateTime& now, std::uint32_t& last) {
  const std::uint32_t days = static_cast<std::uint32_t>(DayNumberOf(now.year, now.month, now.day)) -
                             DayNumberOf(1970, 1, 1);
  std::uint32_t serial = days * 86400u + static_cast<std::uint32_t>(now.hour) * 3600u +
                         static_cast<std::uint32_t>(now.minute) * 60u +
                         static_cast<std::uint32_t>(now.second) + 3600u;
  // This also covers a clock set back: with last 5000 and a computed 4990 the serial becomes 5001.
  if (last != 0 && serial <= last)
    serial = last + 1;
  last = serial;
  return serial;
}

std::string MsgIdLine(const NetAddress& own, const std::array<DomainEntry, kDomainCount>& domains,
                      std::uint32_t serial) {
  std::string line = "\x01MSGID: " + AddressText(own);
  const std::string domain = MsgIdDomain(own.zone, domains);
  if (!domain.empty())
    line += "@" + domain;
  // Eight digits hold any 32-bit value; the ninth byte is the terminating zero.
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08x", serial);
  // The longest address and a 28-character domain stay below 80
  // characters, so the line is never cut.
  line += " ";
  line += hex;
  return line;
}

KludgeSource KludgeSourceOf(const Settings& settings) {
  return KludgeSource{settings.address, settings.domains, settings.tz};
}

std::string WriteKludges(const KludgeSource& source, const NetAddress& dest, std::uint32_t serial) {
  const NetAddress& own = source.own;
  std::string text;
  // The destination comes before the origin. Both go in with point 0, because points travel in the
  // FMPT and TOPT lines below.
  if (dest.zone != own.zone) {
    text += Kludge("INTL " + AddressText(dest.zone, dest.net, dest.node, 0) + " " +
                   AddressText(own.zone, own.net, own.node, 0));
  }
  if (own.point != 0)
    text += Kludge("FMPT " + std::to_string(own.point));
  if (dest.point != 0)
    text += Kludge("TOPT " + std::to_string(dest.point));
  return text + EchomailKludges(source, serial);
}

std::string EchomailKludges(const KludgeSource& source, std::uint32_t serial) {
  // MsgIdLine brings its own leading byte 1 but no line end, so it gets CR LF here instead of
  // passing through Kludge.
  std::string text = MsgIdLine(source.own, source.domains, serial) + std::string(kCrLf);
  if (!source.tz.empty())
    text += Kludge("TZ: " + UpperText(source.tz));
  text += Kludge("PID: " + LowerText(kProgramTitle));
  return text;
}

}  // namespace tessel
