// The configuration of a run: the toggles, the own address and names, the
// paths and commands, the folder names and the printer settings, filled by
// start-up from the environment, the mailer's setup files and the INI file.
// Toggles keep their configuration-key names.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "core/programmer.h"
#include "msgbase/records.h"
#include "ui/numbers.h"

namespace tessel {

inline constexpr std::string_view kUndefinedFolder = "* Undefined folder *";

// Length limits of configured texts; longer values are cut.
inline constexpr std::size_t kPathMax = 79;
inline constexpr std::size_t kCommandMax = 127;
inline constexpr std::size_t kUserNameMax = 36;
inline constexpr std::size_t kOwnNameMax = 35;
inline constexpr std::size_t kFolderNameMax = 40;
inline constexpr std::size_t kDomainNameMax = 28;
inline constexpr std::size_t kAddressTextMax = 25;
inline constexpr int kOwnNameCount = 10;
inline constexpr int kDomainCount = 20;

// One table indexed by folder number 1 .. 200. A folder outside that range
// reads as the table's fallback and is never stored, so a damaged header's
// board byte can never index past a table.
template <typename T>
class FolderTable {
 public:
  explicit FolderTable(T fallback = T{}) : fallback_(std::move(fallback)) { Fill(fallback_); }

  const T& operator[](int folder) const {
    return ValidFolder(folder) ? values_[static_cast<std::size_t>(folder - 1)] : fallback_;
  }
  // False (and nothing stored) for a folder outside 1 .. 200.
  bool Set(int folder, T value) {
    if (!ValidFolder(folder))
      return false;
    values_[static_cast<std::size_t>(folder - 1)] = std::move(value);
    return true;
  }
  void Fill(const T& value) { values_.fill(value); }
  const T& fallback() const { return fallback_; }

 private:
  T fallback_;
  std::array<T, kFolderCount> values_{};
};

// The 200 folder names with their exclusion flags (the notices skip the
// messages of excluded folders).
class FolderNames {
 public:
  FolderNames() : names_(std::string(kUndefinedFolder)), excluded_(false) {}

  // "* Undefined folder *" for a folder that is not configured or that lies
  // outside 1 .. 200.
  const std::string& Name(int folder) const { return names_[folder]; }
  bool Excluded(int folder) const { return excluded_[folder]; }
  bool Defined(int folder) const { return Name(folder) != kUndefinedFolder; }
  // Names are cut to 40 characters; an empty name leaves the folder undefined.
  void Set(int folder, std::string_view name, bool excluded = false);
  void Clear(int folder);
  void ClearAll();

 private:
  FolderTable<std::string> names_;
  FolderTable<bool> excluded_;
};

// One entry of the mailer's domain table: a zone and its domain name.
struct DomainEntry {
  std::uint32_t zone = 0;
  std::string name;  // up to 28 characters
  bool operator==(const DomainEntry&) const = default;
};

// Sound is allowed from start to end (minutes of the day, both included).
struct AudioWindow {
  int start = 450;  // 07:30
  int end = 1320;   // 22:00
};

// The stored page layout and the printer controls of the mailer's setup.
struct PrinterSettings {
  int page_length = 64;
  int page_width = 78;
  int left_margin = 7;
  int top_margin = 2;
  int bottom_margin = 4;
  bool suppress_kludges = false;  // "Suppress ^a info"
  std::string init_string;
  std::string reset_string;
  std::string names_on;
  std::string names_off;
  std::string flags_on;
  std::string flags_off;
  // Entry c is the byte printed for character c; identity by default.
  std::array<std::uint8_t, 256> translation = IdentityTranslation();
  bool translates = false;  // some entry differs from the identity

  static std::array<std::uint8_t, 256> IdentityTranslation();
};

// The working page layout of a print run, derived from the stored one.
struct PrintLayout {
  int printable_lines = 58;
  int printable_width = 71;
  int left_margin = 7;
  int top_margin = 2;
  int bottom_margin = 4;
  bool suppress_kludges = false;

  static PrintLayout From(const PrinterSettings& printer);
};

struct Settings {
  // Toggles, named by their configuration keys. accessmode true means
  // read-write ("R/W"), false read-only ("R/O").
  bool accessmode = true;
  bool fastkeyboard = false;
  bool headerview = true;
  bool hexnumbers = false;
  bool mouse = false;
  bool print2file = false;
  bool shortcuts = true;
  bool sprintformat = false;
  bool synchronized = false;
  bool wisdom = false;

  // Own address and names.
  NetAddress address;
  std::string address_text;                          // up to 25 characters
  std::string user_name;                             // full name, normalised, up to 36 characters
  std::string first_name;                            // up to the first blank
  bool user_name_lower_first = false;                // first character was a-z before normalising
  std::array<std::string, kOwnNameCount> own_names;  // in their table positions
  int own_name_count = 0;
  std::array<DomainEntry, kDomainCount> domains;
  std::string system_name;  // set only together with a location
  std::string system_location;

  // Where the configuration came from.
  bool frontdoor_mode = false;  // the mailer's setup and folder files were read
  std::string fd_dir;           // the mailer's directory (FD, else the start directory)
  std::string setup_path;       // SETUP.FD or FD.SYS; empty when none
  std::string folder_path;      // FOLDER.FD or FOLDER.SYS
  std::string ini_path;

  // Paths, kept whole for every file operation.
  std::string base_dir;       // QuickBBS
  std::string header_path;    // MSGHDR.BBS in base_dir
  std::string netmail_dir;    // empty when not set
  std::string system_dir;     // the mailer's system directory
  std::string semaphore_dir;  // where FDRESCAN.NOW is created
  std::string logfile;        // the log file (setup, or the INI's logfile)
  std::string temp_dir;
  std::string printfile;  // print output file
  std::string taglist;    // names list as configured; empty: the default
  std::string names_list_path;
  bool names_list_exists = false;

  // Program and environment.
  std::string program_path;
  std::string program_name;  // base name in display form, up to 8 characters
  std::string start_dir;
  std::string prompt = "[$p]";
  std::string comspec;
  std::string tz;
  std::string desqview;  // never present here: empty

  // Commands of the external programs.
  std::string externedit;  // editor command
  bool editor_is_fm = false;
  std::string externlink;   // reply-link command
  std::string dos_command;  // default DOS command line (the log viewer)
  // The print command whose standard input is the printer (INI [options]
  // printcommand); empty: lp.
  std::string printcommand;

  // The configured paths as the configuration wrote them (one trailing
  // separator removed): written back to the INI file unchanged, while the
  // fields above hold them mapped for use. Empty: write the field above.
  struct ConfiguredTexts {
    std::string netmail;
    std::string quickbbs;
    std::string logfile;
    std::string temp;
    std::string printfile;
    std::string taglist;
  };
  ConfiguredTexts configured;

  // Where the file and help requests go (INI [programmer], [distribution]).
  ProgrammerContact programmer;
  DistributionTable distribution = DefaultDistribution();

  AudioWindow audio;
  PrinterSettings printer;
  FolderNames folders;

  // The system text of greetings and the information screen: the address
  // text, and " name (location)" when both are set; up to 115 characters.
  std::string SystemText() const;
};

// The flags of the command line; all off at start, fast reading on.
struct CommandLine {
  bool date = false;
  bool log = false;
  bool quiet = false;
  bool fast_reading = true;  // -slow turns it off
  bool ro = false;
  bool nomouse = false;
  bool help = false;
  bool has_path = false;  // a -p option was given
  std::string path;       // its directory, ready for use (empty: the start directory)
  std::string path_text;  // the directory as typed, for writing back
};

// The command that prints: the configured one, else lp.
std::string PrintCommandOf(const Settings& settings);

// A text cut to at most max characters.
std::string Cut(std::string_view text, std::size_t max);

}  // namespace tessel
