// The INI file: the lookup primitive every read goes through, and writing
// the file anew (with a backup of the previous version) from the current
// configuration. Reading the whole file at start-up lives with start-up.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/files.h"

namespace tessel {

struct Context;
struct Settings;

// The lines of an INI text: split at LF, a CR before it dropped, each cut to
// 255 characters.
std::vector<std::string> IniLines(std::string_view text);

// The lines of an INI text taken apart once, so that the two hundred and
// more lookups of a start-up do not upper-case and trim every line again.
// Lookup gives what IniLookup gives on the same lines.
class IniText {
 public:
  explicit IniText(const std::vector<std::string>& lines);
  std::string Lookup(std::string_view section, std::string_view key) const;

 private:
  struct Line {
    std::string header;  // trimmed, upper-cased, comment cut: a section's "[NAME]"
    bool blank = false;
    bool has_bracket = false;  // any "[" ends a section, even in a comment
    bool has_entry = false;
    std::string key;  // upper-cased and trimmed, when has_entry
    std::string value;
  };
  std::vector<Line> lines_;
};

// The value of key in the first [section] of the lines; empty when the
// section or the key is missing or the value is empty. Section and key
// compare without regard to case; the value keeps its case. Inside the
// section a line holding "[" anywhere ends the search.
std::string IniLookup(const std::vector<std::string>& lines, std::string_view section,
                      std::string_view key);
// The same on a file, read from its start; empty when it cannot be read.
std::string IniLookupFile(FileSystem& fs, const std::string& path, std::string_view section,
                          std::string_view key);

// Blanks and tabs, in any order, removed from both ends.
std::string TrimBlanksTabs(std::string_view text);

// The lines the writer puts into the INI file, without line ends.
std::vector<std::string> IniFileLines(const Settings& settings, const LocalDateTime& now);
// The backup name: the INI path with the extension ".BAK" (".bak" when the
// INI file's extension is written in lower case; an existing backup with
// other case is found).
std::string IniBackupPath(FileSystem& fs, const std::string& ini_path);

// Writes the INI file anew after the user agreed: the old backup deleted,
// the file renamed to the backup, the new one written. Each failure is
// shown on row 25 with the alarm and a five-second wait, and ends the
// writing; true when the file was written and closed.
bool WriteIniFile(Context& ctx);

}  // namespace tessel
