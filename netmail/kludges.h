// The control lines ("kludges") at the top of a new netmail's text: the
// zone and point lines a *.MSG header has no room for, the message
// identifier with its network domain, the time zone and the program.
// Forwarding and the copy of tagged messages write the same lines.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/settings.h"
#include "platform/clock.h"
#include "ui/numbers.h"

namespace tessel {

// The built-in domain of a zone ("fidonet" for zones 1-6, ...); empty for a
// zone without one.
std::string_view BuiltInDomain(std::uint32_t zone);
// The domain of a zone: the built-in one, replaced by the last entry of the
// configured table for that zone; an entry with an empty name removes it.
std::string MsgIdDomain(std::uint32_t zone, const std::array<DomainEntry, kDomainCount>& domains);

// The serial of a MSGID written at `now`: the seconds since 1 January 1970
// (plus 3600, as the mailers of the network expect), but at least one more
// than the previous serial of this run, so two netmails written in the same
// second never share an identifier. `last` is the previous serial (0 for
// none) and becomes the new one.
std::uint32_t NextMsgIdSerial(const LocalDateTime& now, std::uint32_t& last);

// 0x01 "MSGID: " address ["@" domain] " " serial as 8 lower-case hex
// digits; at most 80 characters.
std::string MsgIdLine(const NetAddress& own, const std::array<DomainEntry, kDomainCount>& domains,
                      std::uint32_t serial);

// What the control lines of a new netmail depend on.
struct KludgeSource {
  NetAddress own;
  std::array<DomainEntry, kDomainCount> domains{};
  std::string tz;  // the TZ variable; empty when unset
};
KludgeSource KludgeSourceOf(const Settings& settings);

// The control lines of a new netmail to dest, each 0x01 ... CR LF: INTL
// when the zones differ, FMPT and TOPT for points, MSGID, TZ when set, PID.
std::string WriteKludges(const KludgeSource& source, const NetAddress& dest, std::uint32_t serial);
// The control lines of a message that is no netmail: MSGID, TZ when set,
// PID (the tail of WriteKludges).
std::string EchomailKludges(const KludgeSource& source, std::uint32_t serial);

}  // namespace tessel
