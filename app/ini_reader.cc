/*
 * Loads the INI file and spreads its entries over the settings in the context. ReadIniFile turns
 * the file into lines and hands them to a reader object, whose methods look entries up by section
 * and key and store the results. Network, paths and folders are read only when the mailer's setup
 * has not already supplied them; the options come last in both cases. A missing required entry or
 * an illegal value goes to FatalError, which does not return, so the code after such a check
 * relies on a usable value.
 */
#include "app/ini_reader.h"

#include <string>
#include <vector>

#include "app/command_line.h"
#include "core/context.h"
#include "core/ini_file.h"
#include "core/log.h"
#include "msgbase/name_rules.h"
#include "ui/numbers.h"
#include "ui/text.h"

namespace tessel {
namespace {

// Works directly on the context's settings through s_, so values stored before a fatal entry is
// met are already in place. The context must outlive the reader.
class IniReader {
 public:
  IniReader(Context& ctx, const std::vector<std::string>& lines)
      : ctx_(ctx), s_(ctx.settings), ini_(lines) {}

  void ReadNetwork() {
    s_.address.zone = Required("zone");
    s_.address.net = Required("net");
    s_.address.node = Required("node");
    // The point is optional: it is zeroed first, so an address without one does not keep an
    // earlier value.
    s_.address.point = 0;
    const std::string point = Get("network", "point");
    if (!point.empty())
      s_.address.point = Number("point", point);
    s_.address_text = Cut(AddressText(s_.address), kAddressTextMax);
    std::string user = Cut(Get("network", "user"), kUserNameMax);
    if (user.empty())
      Missing("sysop");
    // Noted before NormaliseName gets to change the name, as the original first letter may be gone
    // afterwards. The index is valid because an empty name has already ended the run.
    s_.user_name_lower_first = user[0] >= 'a' && user[0] <= 'z';
    NormaliseName(user);
    s_.user_name = user;
    // Without a space find gives npos, and the whole name becomes the first name.
    s_.first_name = Cut(user.substr(0, user.find(' ')), kUserNameMax);
    const std::string domain = Cut(Get("network", "domain"), kDomainNameMax);
    // The domain is filed under the zone read above, so the address has to be read first.
    if (!domain.empty())
      s_.domains[0] = DomainEntry{s_.address.zone, domain};
  }

  void ReadPaths() {
    const std::string netmail = Get("paths", "netmail");
    if (netmail.empty())
      Missing("netmail");
    const std::string quickbbs = Get("paths", "QuickBBS");
    if (quickbbs.empty())
      Missing("QuickBBS");
    // Each path is stored twice: mapped for opening files, and as configured text for writing the
    // INI file back.
    s_.netmail_dir = Use(netmail);
    s_.configured.netmail = ConfiguredPathText(netmail);
    s_.base_dir = Use(quickbbs);
    s_.configured.quickbbs = ConfiguredPathText(quickbbs);
    // The log file is kept as written; -log writes to it when no mailer
    // setup names another.
    const std::string logfile = Get("paths", "logfile");
    s_.configured.logfile = logfile;
    s_.logfile = logfile.empty() ? "" : Use(logfile);
    // Without -log the log path is not touched here, though the setting is still filled.
    if (ctx_.flags.log)
      ctx_.log.path = s_.logfile;
    const std::string temp = Get("paths", "temp");
    // With no entry the temporary directory already in the settings stays.
    if (!temp.empty()) {
      s_.temp_dir = Use(temp);
      s_.configured.temp = ConfiguredPathText(temp);
    }
  }

  // Clears the table and then sets each folder from 1 to kFolderCount, passing on empty text where
  // the file has no entry for that number.
  void ReadFolders() {
    s_.folders.ClearAll();
    for (int folder = 1; folder <= kFolderCount; ++folder) {
      s_.folders.Set(folder, Get("folders", std::to_string(folder)));
    }
  }

  void ReadOptionsAndSettings() {
    const std::string printfile = Get("settings", "printfile");
    s_.printfile = printfile.empty() ? "" : Use(printfile);
    s_.configured.printfile = printfile;
    const std::string taglist = Get("settings", "taglist");
    s_.taglist = taglist.empty() ? "" : Use(taglist);
    s_.configured.taglist = taglist;
    s_.externedit = Cut(Get("options", "externedit"), kCommandMax);
    s_.editor_is_fm = false;
    s_.externlink = Cut(Get("options", "externlink"), kCommandMax);
    s_.printcommand = Cut(Get("options", "printcommand"), kCommandMax);
    const std::string access = Get("settings", "accessmode");
    // Only the exact text the writer puts there means read-write; any other
    // value, "r/w" included, opens the base read-only.
    s_.accessmode = access.empty() || access == "R/W";
    if (ctx_.flags.ro)
      s_.accessmode = false;  // the command line wins
    // The entry can only switch the mouse off; a mouse already disabled is not turned back on by
    // "ON".
    if (s_.mouse && UpperText(Get("settings", "mouse")) == "OFF")
      s_.mouse = false;
    s_.fastkeyboard = On("fastkeyboard");
    s_.headerview = On("headerview");
    s_.hexnumbers = On("hexnumbers");
    // Without a word on it, Alt-P writes to a file where no print command
    // can be found.
    const std::string print2file = Get("settings", "print2file");
    // PrintCommandOf works from the settings, so printcommand must be stored before this line. A
    // word other than "ON", in either case, means false.
    s_.print2file = print2file.empty() ? !ctx_.system.PrinterAvailable(PrintCommandOf(s_))
                                       : UpperText(print2file) == "ON";
    s_.shortcuts = On("shortcuts");
    s_.sprintformat = On("sprintformat");
    s_.synchronized = On("synchronized");
    s_.wisdom = On("wisdom");
    ReadProgrammer();
  }

  // Where the requests go: the placeholders unless the file names others.
  void ReadProgrammer() {
    // Called from ReadOptionsAndSettings, so these sections are read with the mailer's setup too.
    // An empty entry leaves the present value alone.
    ProgrammerContact& p = s_.programmer;
    if (std::string name = Get("programmer", "name"); !name.empty())
      p.name = Cut(name, kDistributionNameMax);
    if (std::string first = Get("programmer", "firstname"); !first.empty())
      p.first_name = Cut(first, kDistributionNameMax);
    if (std::string address = Get("programmer", "address"); !address.empty()) {
      std::optional<NetAddress> parsed = ParseNetAddress(address);
      if (!parsed)
        Illegal("address");
      p.address = *parsed;
    }
    // Keys count from 1 and the array from 0: key "1" fills row 0. Gaps are allowed, and a row
    // without text keeps what it had.
    for (std::size_t i = 0; i < kDistributionRows; ++i) {
      const std::string key = std::to_string(i + 1);
      const std::string text = Get("distribution", key);
      if (text.empty())
        continue;
      std::optional<DistributionRow> row = ParseDistributionRow(text);
      if (!row)
        Illegal("distribution " + key);
      s_.distribution[i] = *row;
    }
  }

 private:
  std::string Get(std::string_view section, std::string_view key) const {
    return ini_.Lookup(section, key);
  }
  // A missing entry counts as off, as does a word other than "ON"; "on" and "On" are accepted.
  bool On(std::string_view key) const { return UpperText(Get("settings", key)) == "ON"; }
  // Paths are kept whole: a cut path would name another file.
  std::string Use(const std::string& text) const {
    return ConfiguredPathForUse(text, ctx_.system, ctx_.fs);
  }

  [[noreturn]] void Missing(std::string_view key) {
    FatalError(ctx_, "Missing the \"" + std::string(key) + "\" entry in " + s_.ini_path);
  }
  [[noreturn]] void Illegal(std::string_view key) {
    FatalError(ctx_, "Illegal \"" + std::string(key) + "\" statement in " + s_.ini_path);
  }
  std::uint16_t Number(std::string_view key, const std::string& value) {
    auto number = IniNumber(value);
    if (!number) {
      FatalError(ctx_, "Illegal \"" + std::string(key) + "\" statement in " + s_.ini_path);
    }
    // The cast loses nothing, as IniNumber lets no value above 65535 through.
    return static_cast<std::uint16_t>(*number);
  }
  std::uint16_t Required(std::string_view key) {
    const std::string value = Get("network", key);
    if (value.empty())
      Missing(key);
    return Number(key, value);
  }

  Context& ctx_;
  Settings& s_;
  IniText ini_;
};

}  // namespace

// Takes an optional sign and then digits to the very end: "+7" gives 7 and "-0" gives 0, while
// "-5", "-", "12a" and empty text give nullopt.
std::optional<unsigned> IniNumber(std::string_view text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    negative = text[i++] == '-';
  if (i == text.size())
    return std::nullopt;
  unsigned long value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9')
      return std::nullopt;
    value = value * 10 + static_cast<unsigned>(text[i] - '0');
    // Tested after each digit, so the value never exceeds 655359 before it is refused and a long
    // run of digits cannot overflow. "65536" fails at its last digit.
    if (value > 65535)
      return std::nullopt;
  }
  if (negative && value != 0)
    return std::nullopt;
  return static_cast<unsigned>(value);
}

void ReadIniFile(Context& ctx) {
  const std::string& path = ctx.settings.ini_path;
  ctx.screen.ShowMessage("Parsing " + path + ", wait a few moments...");
  ctx.screen.Present();
  auto bytes = ReadWholeFile(ctx.fs, path);
  if (!bytes.ok())
    FatalError(ctx, "Unable to open " + path);
  IniReader reader(ctx, IniLines(std::string(bytes->begin(), bytes->end())));
  // ReadSetup sets this mode, so it has to run before this function for the mailer's values to be
  // kept.
  if (!ctx.settings.frontdoor_mode) {
    reader.ReadNetwork();
    reader.ReadPaths();
    reader.ReadFolders();
  }
  reader.ReadOptionsAndSettings();
}

}  // namespace tessel
