// Writing one netmail into the mailer's netmail folder, whole or not at
// all, and telling the mailer to look: the road every command that sends
// netmail takes (notices, requests).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "netmail/msg_file.h"
#include "ui/numbers.h"

namespace tessel {

struct Context;

// A new netmail from the system operator at the own address.
struct NetmailLetter {
  std::string to;
  std::string subject;
  NetAddress dest;
  std::uint16_t attribute = kLetterAttribute;
  // The whole text, control lines first (NetmailKludges), without the
  // closing byte 0.
  std::string text;
};

enum class NetmailFault {
  kNone,
  kNoDirectory,  // the netmail folder is not set or does not exist
  kHeader,       // the message file could not be created
  kTempFile,     // the temporary text file could not be created
  kBody,         // the text could not be written whole
};

struct NetmailWritten {
  NetmailFault fault = NetmailFault::kNone;
  std::string path;     // the message file written; empty on failure
  std::string tried;    // the message file made, also when it was removed again
  std::string message;  // the system's reason of a failure
  // A half-written message file could not be removed again.
  bool cleanup_failed = false;
  bool ok() const { return fault == NetmailFault::kNone; }
};

// The control lines of a new netmail to dest, with the next MSGID serial
// of this run.
std::string NetmailKludges(Context& ctx, const NetAddress& dest);

// Writes the netmail: the next message file, its header, the text through a
// private temporary file, the closing zero. A message that cannot be
// written whole is removed again, so the mailer never sends half a letter.
NetmailWritten WriteNetmail(Context& ctx, const NetmailLetter& letter);

// Writes one message file at name (or the next free number after it when
// another program took it meanwhile): the header, the text through a
// private temporary file, the closing zero; whole or not at all. It is
// written under its unfinished name (UnfinishedMsgFileName) and takes its
// own only when whole, so even a killed run leaves no half letter for the
// mailer. The text holds no closing zero.
NetmailWritten WriteMsgFile(Context& ctx, const std::string& name, const MsgFileHeader& header,
                            std::string_view text);

// Whether a private temporary file can be made in the temporary directory
// (made and removed again).
bool TempDirectoryUsable(Context& ctx);

// FDRESCAN.NOW in the mailer's semaphore folder, created or emptied, when
// the configuration came from the mailer's setup; failures are ignored.
void SignalRescan(Context& ctx);
inline constexpr std::string_view kRescanName = "FDRESCAN.NOW";

}  // namespace tessel
