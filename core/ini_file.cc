/*
 * Reads and writes settings in INI form. Text is split by IniLines, taken apart once by IniText,
 * and then searched by section and key; the one-off lookups build a throwaway IniText and take the
 * same path. In the other direction IniFileLines turns the settings into lines, which WriteIniFile
 * stores after moving the old file to the name IniBackupPath picks. The two directions must agree:
 * aligned values and trailing comments from the writer have to come back through the trimming and
 * comment cutting of the reader.
 */
#include "core/ini_file.h"

#include <cstdio>

#include "core/context.h"
#include "core/log.h"
#include "core/settings.h"
#include "ui/dates.h"
#include "ui/text.h"

namespace tessel {
namespace {

constexpr std::size_t kIniLineMax = 255;
constexpr int kFailureWaitSteps = 10;  // five seconds

// The width is a minimum: 2 in width 4 gets three blanks in front, while 12345 in width 4 is
// written whole.
std::string Padded(long value, int width) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%*ld", width, value);
  return buf;
}

// The part of a line before its first ";".
std::string_view BeforeComment(std::string_view line) {
  // There is no quoting, so a ";" inside a value cuts it short just as a comment does.
  const std::size_t semi = line.find(';');
  return semi == std::string_view::npos ? line : line.substr(0, semi);
}

// Shows a writing failure: message line, alarm when allowed, five seconds.
void WriteFailure(Context& ctx, const std::string& message) {
  ctx.screen.ShowMessage(message);
  if (SoundsAllowed(ctx))
    AlarmSound(ctx);
  ctx.keyboard.WaitForKey(kFailureWaitSteps);
}

// The domain of the own zone: the last entry of the table for that zone.
std::string OwnDomain(const Settings& settings) {
  std::string domain;
  // No early exit: a later entry for the same zone overwrites an earlier one, and unnamed entries
  // are skipped so they cannot blank a name already found.
  for (const DomainEntry& entry : settings.domains) {
    if (!entry.name.empty() && entry.zone == settings.address.zone)
      domain = entry.name;
  }
  return domain;
}

// "on " carries a blank so that both words are three wide and the comments behind them line up;
// the reader trims it off.
std::string Toggle(bool on) {
  return on ? "on " : "off";
}

// A path as it goes into the file: as configured when it was configured.
const std::string& Written(const std::string& configured, const std::string& used) {
  // The result refers to one of the arguments, so both must outlive its use.
  return configured.empty() ? used : configured;
}

}  // namespace

std::string TrimBlanksTabs(std::string_view text) {
  // In any order: an editor that aligns "key<tab> = value" leaves a blank
  // behind the tab, and the key must still be found.
  const std::size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string_view::npos)
    return {};
  const std::size_t end = text.find_last_not_of(" \t");
  return std::string(text.substr(begin, end - begin + 1));
}

std::vector<std::string> IniLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // A last line without LF still counts. A text ending in LF yields no extra empty line, since
    // start then equals the size, but empty lines in between are kept.
    if (end == std::string_view::npos)
      end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    lines.emplace_back(line.substr(0, kIniLineMax));
    start = end + 1;
  }
  return lines;
}

IniText::IniText(const std::vector<std::string>& lines) {
  lines_.reserve(lines.size());
  for (const std::string& raw : lines) {
    Line& line = lines_.emplace_back();
    const std::string trimmed = TrimBlanksTabs(raw);
    line.blank = trimmed.empty();
    if (line.blank)
      continue;
    // A line opened by ";" is a comment, never a section's name.
    if (trimmed[0] != ';')
      line.header = TrimBlanksTabs(BeforeComment(UpperText(trimmed)));
    // Looks at the whole line, comment part included, whereas the header and the entry use only
    // the text before ";".
    line.has_bracket = trimmed.find('[') != std::string::npos;
    const std::string entry = TrimBlanksTabs(BeforeComment(trimmed));
    // Splits at the first "=", so further ones belong to the value: "externedit = ed /x=1 ; note"
    // gives key EXTERNEDIT and value "ed /x=1".
    const std::size_t equals = entry.find('=');
    if (equals == std::string::npos)
      continue;
    line.has_entry = true;
    line.key = UpperText(TrimBlanksTabs(std::string_view(entry).substr(0, equals)));
    line.value = TrimBlanksTabs(std::string_view(entry).substr(equals + 1));
  }
}

std::string IniText::Lookup(std::string_view section, std::string_view key) const {
  // The caller passes the bare name; the brackets are added here to match a stored header, so
  // "paths" finds the line "[paths] ; section is mandatory", kept as "[PATHS]".
  const std::string wanted_section = "[" + UpperText(section) + "]";
  const std::string wanted_key = UpperText(key);
  std::size_t i = 0;
  while (i < lines_.size() && (lines_[i].blank || lines_[i].header != wanted_section))
    ++i;
  // Steps past the section's own line first, because its "[" would end the search at once. When no
  // section matched, i is already the size and the loop does not run.
  for (++i; i < lines_.size(); ++i) {
    const Line& line = lines_[i];
    if (line.blank)
      continue;
    // Tested before the entry, so a line such as "key = a[1]" ends the section instead of
    // supplying a value.
    if (line.has_bracket)
      return "";
    // The first entry with the key wins, even when its value is empty.
    if (line.has_entry && line.key == wanted_key)
      return line.value;
  }
  return "";
}

std::string IniLookup(const std::vector<std::string>& lines, std::string_view section,
                      std::string_view key) {
  return IniText(lines).Lookup(section, key);
}

std::string IniLookupFile(FileSystem& fs, const std::string& path, std::string_view section,
                          std::string_view key) {
  auto bytes = ReadWholeFile(fs, path);
  if (!bytes.ok())
    return "";
  const std::string text(bytes->begin(), bytes->end());
  return IniLookup(IniLines(text), section, key);
}

std::vector<std::string> IniFileLines(const Settings& s, const LocalDateTime& now) {
  const std::string& name = s.program_name;
  // These opening lines may name sections in brackets: they start with ";" and so never become
  // headers, and Lookup heeds a bracket only after it has found its section.
  std::vector<std::string> out = {
      "; Purpose of file " + s.ini_path,
      ";",
      "; If this file is found in the same subdirectory as " + name + ".Exe",
      "; the parameters in this file will be used instead of FrontDoor's",
      "; configuration files.  With this file it's possible to use",
      "; " + name + " in any environment committed to \"standard\" Fidonet",
      "; *.MSG netmail and Hudson style QuickBBS echomail format.",
      ";",
      ";",
      "; ---------------------------------------",
      "; Special note for FrontDoor environments",
      "; ---------------------------------------",
      ";",
      "; To avoid dangerous data redundancy the sections labelled",
      "; [network], [paths] and [folders] never will be used, even",
      "; if they are present in this file.",
      ";",
      ";",
      "; Take care to save this file in plain ASCII format if you manually",
      "; make any changes.  The best way to update this file is to change",
      "; some options like the print output device (Ctrl-P), the status of",
      "; the \"wisdom\" switch (Ctrl-W) and the behaviour of the <return> key",
      "; (Ctrl-H) directly in " + name + ".  Before exiting to DOS the program",
      "; will prompt you if the changed settings should be saved to this file.",
      ";",
      "; Each line starting with a \";\" is treated as ; comment line.",
      "; Additionally, everything including and right to the \";\" sign",
      "; on each line of this file will be ignored.",
      ";",
      ";",
      "[network]                  ; section is mandatory",
      "zone   =" + Padded(s.address.zone, 4),
      "net    =" + Padded(s.address.net, 4),
      "node   =" + Padded(s.address.node, 4),
  };
  if (s.address.point != 0) {
    out.push_back("point  =" + Padded(s.address.point, 4) +
                  "               ; required only if point > 0");
  }
  out.push_back("user   = " + s.user_name);
  const std::string domain = OwnDomain(s);
  if (!domain.empty())
    out.push_back("domain = " + domain);
  out.insert(out.end(), {";", ";", "[paths]                    ; section is mandatory",
                         "netmail  = " + Written(s.configured.netmail, s.netmail_dir),
                         "QuickBBS = " + Written(s.configured.quickbbs, s.base_dir)});
  // An unset path is left out as a whole rather than written with an empty value.
  if (!s.logfile.empty())
    out.push_back("logfile  = " + Written(s.configured.logfile, s.logfile));
  out.insert(out.end(), {"temp     = " + Written(s.configured.temp, s.temp_dir), ";", ";",
                         "[folders]                  ; section is mandatory"});
  for (int folder = 1; folder <= kFolderCount; ++folder) {
    if (s.folders.Defined(folder)) {
      // The number is the key: folder 7 is written with two blanks in front, and the reader's
      // trimming turns the key back into "7".
      out.push_back(Padded(folder, 3) + " = " + s.folders.Name(folder));
    }
  }
  out.insert(out.end(), {";", ";", "[options]               ; section is optional"});
  if (!s.externedit.empty())
    out.push_back("externedit = " + s.externedit);
  if (!s.externlink.empty())
    out.push_back("externlink = " + s.externlink);
  if (!s.printcommand.empty())
    out.push_back("printcommand = " + s.printcommand);
  // The leading ";" lets the reader cut the explanation off. No text added behind it may contain
  // "[", because that would end the [settings] section for the keys below it.
  const std::string tail = "      ; ";
  out.insert(out.end(),
             {
                 ";",
                 ";",
                 "[settings]              ; section is optional",
                 "accessmode   = " + std::string(s.accessmode ? "R/W" : "R/O") + tail +
                     "toggles the file open mode for Msghdr.Bbs",
                 "fastkeyboard = " + Toggle(s.fastkeyboard) + tail +
                     "toggles keyboard repeat and response rates",
                 "headerview   = " + Toggle(s.headerview) + tail +
                     "toggles if pressing <cr> shows header or text",
                 "hexnumbers   = " + Toggle(s.hexnumbers) + tail +
                     "toggles between hexadecimal and decimal number format",
                 "mouse        = " + Toggle(s.mouse) + tail + "toggles mouse support of F10 menu",
                 "print2file   = " + Toggle(s.print2file) + tail +
                     "toggles if Alt-P goes to printer or disk file",
                 "shortcuts    = " + Toggle(s.shortcuts) + tail +
                     "toggles if Alt-keys are shortcuts or call the menu",
                 "sprintformat = " + Toggle(s.sprintformat) + tail +
                     "toggles if output is ASCII or Sprint format",
                 "synchronized = " + Toggle(s.synchronized) + tail +
                     "toggles synchronization of lastread pointers",
                 "wisdom       = " + Toggle(s.wisdom) + tail +
                     "toggles question marks and character checking",
             });
  if (!s.printfile.empty())
    out.push_back("printfile    = " + Written(s.configured.printfile, s.printfile));
  if (!s.taglist.empty())
    out.push_back("taglist      = " + Written(s.configured.taglist, s.taglist));
  // The request targets only when the file named others than the
  // placeholders, so they survive a save.
  if (s.programmer != ProgrammerContact{}) {
    out.insert(out.end(), {";", ";", "[programmer]            ; section is optional",
                           "name      = " + s.programmer.name,
                           "firstname = " + s.programmer.first_name,
                           "address   = " + AddressText(s.programmer.address)});
  }
  if (s.distribution != DefaultDistribution()) {
    out.insert(out.end(), {";", ";", "[distribution]          ; section is optional"});
    for (std::size_t i = 0; i < s.distribution.size(); ++i)
      out.push_back(Padded(static_cast<int>(i + 1), 2) + " = " +
                    DistributionRowText(s.distribution[i]));
  }
  out.insert(out.end(), {";", ";", "; settings for " + s.user_name + ", " + s.address_text,
                         "; as of " + TimestampText(now), ";", "; <eof> " + s.ini_path});
  return out;
}

// Only the last extension is replaced: "TESSEL.INI" gives "TESSEL.BAK" and "tessel.ini" gives
// "tessel.bak"; mixed case as in "Tessel.Ini" takes the upper-case form.
std::string IniBackupPath(FileSystem& fs, const std::string& ini_path) {
  const std::string dir = DirName(ini_path);
  const std::string file = BaseName(ini_path);
  std::string name = file;
  const std::size_t dot = name.rfind('.');
  std::string extension = ".BAK";
  // A dot in first place opens no extension, so ".ini" keeps its whole name and becomes
  // ".ini.BAK".
  if (dot != std::string::npos && dot > 0) {
    const std::string old = name.substr(dot + 1);
    // The second comparison asks for at least one letter: "001" equals its own lower case but has
    // no case, so it gets ".BAK".
    if (!old.empty() && LowerText(old) == old && UpperText(old) != old)
      extension = ".bak";
    name.erase(dot);
  }
  // An INI file that itself ends in ".bak" would be deleted as its own
  // backup: its backup gets the extension behind the whole name instead.
  if (UpperText(name + extension) == UpperText(file))
    name = file;
  // For "setup.bak" this asks for "setup.bak.bak".
  return FindNoCase(fs, dir, name + extension);
}

bool WriteIniFile(Context& ctx) {
  const std::string& path = ctx.settings.ini_path;
  const std::string backup = IniBackupPath(ctx.fs, path);
  // The old backup goes first so that the rename finds its target name free. If either step fails,
  // nothing has been opened or truncated yet. On a first save neither file exists and both steps
  // are skipped.
  if (ctx.fs.Exists(backup) && !ctx.fs.Remove(backup).ok()) {
    WriteFailure(ctx, "Unable to delete file " + backup);
    return false;
  }
  if (ctx.fs.Exists(path) && !ctx.fs.Rename(path, backup).ok()) {
    WriteFailure(ctx, "Unable to rename file " + path);
    return false;
  }
  OpenOptions options;
  options.mode = OpenMode::kReadWriteDenyWrite;
  options.create = true;
  options.truncate = true;
  auto file = ctx.fs.Open(path, options);
  if (!file.ok()) {
    WriteFailure(ctx, "Unable to create file " + path);
    return false;
  }
  ctx.screen.ShowMessage("Please wait a few moments...");
  ctx.screen.Present();
  std::string text;
  for (const std::string& line : IniFileLines(ctx.settings, ctx.clock.Now())) {
    // Each line gets CR LF, the last one too; IniLines drops both again on reading.
    text += line + "\r\n";
  }
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const bool written = (*file)->WriteAt(0, std::span<const std::uint8_t>(bytes, text.size())).ok();
  // The close is tried even after a failed write, and both results are kept so that the write
  // failure is the one reported.
  const bool closed = (*file)->Close().ok();
  if (!written) {
    // A short file would lose the settings: the backup keeps the old ones.
    WriteFailure(ctx, "Unable to write file " + path);
    return false;
  }
  if (!closed) {
    WriteFailure(ctx, "Unable to close file " + path);
    return false;
  }
  // Reached only with the file written and closed, so the log does not claim a save that failed.
  LogLine(ctx, "+ New configuration saved to file " + path);
  return true;
}

}  // namespace tessel
