/*
 * Drives the crashmail programs through the shell and decodes the packets they leave. The
 * constructor writes the directories and the configuration that both Scan and WriteAndToss hand to
 * crashmail. Scan turns netmail into packets, which Outbound collects through ReadPacket;
 * WriteAndToss goes the other way, from a text file through a packet into the netmail area.
 */
#include "tests/support/crashmail.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/paths.h"
#include "tests/support/file_contents.h"

namespace tessel::testing {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kPacketHeaderSize = 58;

// std::system returns a wait status, not the exit code. A command ended by a signal, or one that
// could not be started, gives -1.
int Shell(const std::string& command) {
  const int rc = std::system(command.c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

}  // namespace

// After the packet header each message is 34 fixed bytes followed by four zero-terminated texts. A
// missing or short file gives an empty result.
std::vector<PacketMessage> ReadPacket(const std::string& path) {
  const std::string b = FileText(path);
  std::vector<PacketMessage> out;
  std::size_t at = kPacketHeaderSize;
  // Low byte first: 0xBA 0x09 gives 0x09BA, or 2490. Without the cast to uint8_t, a signed char of
  // 0x80 or more would extend its sign over the high byte.
  auto u16 = [&](std::size_t p) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(b[p]) |
                                      (static_cast<std::uint8_t>(b[p + 1]) << 8));
  };
  // Reads one text at the cursor and moves past its zero byte; without a terminator it leaves both
  // field and cursor unchanged.
  auto text = [&](std::string& field) {
    const std::size_t end = b.find('\0', at);
    if (end == std::string::npos)
      return false;
    field = b.substr(at, end - at);
    at = end + 1;
    return true;
  };
  // The size test comes first, since it keeps the fixed-offset reads inside the buffer. A type
  // word other than 2, such as the closing zero word, ends the loop.
  while (at + 34 <= b.size() && u16(at) == 2) {
    PacketMessage m;
    m.orig_node = u16(at + 2);
    m.dest_node = u16(at + 4);
    m.orig_net = u16(at + 6);
    m.dest_net = u16(at + 8);
    m.attribute = u16(at + 10);
    m.date_time = b.substr(at + 14, 20);
    // Cuts the fixed 20-byte field at its first zero; with none, find gives npos and the whole
    // field stays.
    m.date_time = m.date_time.substr(0, m.date_time.find('\0'));
    at += 34;
    // The order is that of the texts in the packet. A message broken off here is dropped, while
    // those before it are kept.
    if (!text(m.to) || !text(m.from) || !text(m.subject) || !text(m.text))
      break;
    out.push_back(std::move(m));
  }
  return out;
}

bool Crashmail::Installed() {
  return Shell("command -v crashmail >/dev/null 2>&1 && command -v crashwrite >/dev/null 2>&1") ==
         0;
}

Crashmail::Crashmail(const std::string& work_dir, const std::string& netmail_dir,
                     const std::string& aka)
    : work_(work_dir), prefs_(work_dir + "/crashmail.prefs") {
  for (const char* sub : {"inbound", "outbound", "temp", "packets", "bad", "written"})
    fs::create_directories(work_ + "/" + sub);
  // The stream closes when the constructor ends, so the configuration is complete on disk before a
  // later call starts crashmail.
  std::ofstream prefs(prefs_);
  prefs << "SYSOP \"Tessel Sysop\"\n"
        << "LOGFILE \"" << work_ << "/crashmail.log\"\n"
        << "LOGLEVEL 6\n"
        << "DUPEFILE \"" << work_ << "/dupes\" 200\n"
        << "DEFAULTZONE 2\n"
        << "INBOUND \"" << work_ << "/inbound\"\n"
        << "OUTBOUND \"" << work_ << "/outbound\"\n"
        << "TEMPDIR \"" << work_ << "/temp\"\n"
        << "CREATEPKTDIR \"" << work_ << "/temp\"\n"
        << "PACKETDIR \"" << work_ << "/packets\"\n"
        << "AKA " << aka << "\n"
        << "DOMAIN \"fidonet\"\n"
        << "NODE 2:2490/2 \"\" \"\"\n"
        << "ROUTE \"*:*/*.*\" \"2:2490/2\" " << aka << "\n"
        << "NETMAIL \"NETMAIL\" " << aka << " MSG \"" << netmail_dir << "\"\n"
        << "AREA \"BAD\" " << aka << " MSG \"" << work_ << "/bad\"\n";
}

int Crashmail::Scan() const {
  return Shell("crashmail SETTINGS " + QuoteForShell(prefs_) + " SCAN >/dev/null 2>&1");
}

std::vector<PacketMessage> Crashmail::Outbound() const {
  std::vector<PacketMessage> all;
  // Directory iteration has no fixed order, so messages of different packets may come in any
  // order; within one packet their order is kept.
  for (const auto& e : fs::recursive_directory_iterator(work_ + "/outbound")) {
    if (!e.is_regular_file())
      continue;
    for (PacketMessage& m : ReadPacket(e.path().string()))
      all.push_back(std::move(m));
  }
  return all;
}

int Crashmail::WriteAndToss(const std::string& from_name, const std::string& from_addr,
                            const std::string& to_name, const std::string& to_addr,
                            const std::string& subject, const std::string& text) const {
  const std::string text_file = work_ + "/text.txt";
  // The temporary stream closes at the end of this statement, so the text is on disk before
  // crashwrite reads it.
  std::ofstream(text_file, std::ios::binary) << text;
  const std::string dir = work_ + "/written";
  int rc = Shell("crashwrite DIR " + QuoteForShell(dir) + " FROMNAME " + QuoteForShell(from_name) +
                 " FROMADDR " + from_addr + " TONAME " + QuoteForShell(to_name) + " TOADDR " +
                 to_addr + " SUBJECT " + QuoteForShell(subject) + " TEXT " +
                 QuoteForShell(text_file) + " >/dev/null 2>&1");
  // A failed crashwrite returns its own status and skips the toss, so a nonzero result can come
  // from either program.
  if (rc != 0)
    return rc;
  return Shell("crashmail SETTINGS " + QuoteForShell(prefs_) + " TOSSDIR " + QuoteForShell(dir) +
               " NOSECURITY >/dev/null 2>&1");
}

std::string Crashmail::log() const {
  return FileText(work_ + "/crashmail.log");
}

}  // namespace tessel::testing
