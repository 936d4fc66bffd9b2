// Debian's crashmail, a real *.MSG tosser, as the peer of the netmail tests:
// a private configuration in a scratch directory (netmail area as *.MSG,
// every netmail routed to one uplink), its scan and toss, and a reader of
// the type-2 packets it writes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tessel::testing {

// One packed message of a packet.
struct PacketMessage {
  std::uint16_t orig_node = 0;
  std::uint16_t dest_node = 0;
  std::uint16_t orig_net = 0;
  std::uint16_t dest_net = 0;
  std::uint16_t attribute = 0;
  std::string date_time;
  std::string to;
  std::string from;
  std::string subject;
  std::string text;
};

// The packed messages of a type-2 packet file; empty when it is none.
std::vector<PacketMessage> ReadPacket(const std::string& path);

class Crashmail {
 public:
  // Whether the programs are installed (the tests skip themselves without).
  static bool Installed();

  // A configuration for the system `aka` (zone:net/node) with its netmail
  // area in netmail_dir; everything else lives below work_dir.
  Crashmail(const std::string& work_dir, const std::string& netmail_dir, const std::string& aka);

  // "crashmail SCAN": exports the netmail area into outbound packets.
  // Returns the program's exit status; the log is in log().
  int Scan() const;
  // Every packed message of the packets in the outbound folder.
  std::vector<PacketMessage> Outbound() const;
  // "crashwrite" of one netmail into a packet, then "crashmail TOSSDIR" of
  // it into the netmail area.
  int WriteAndToss(const std::string& from_name, const std::string& from_addr,
                   const std::string& to_name, const std::string& to_addr,
                   const std::string& subject, const std::string& text) const;
  std::string log() const;

 private:
  std::string work_;
  std::string prefs_;
};

}  // namespace tessel::testing
