/*
 * Reads the mailer's two binary files into the settings. ReadSetup loads one record of fixed size,
 * checks its fingerprint and version, and passes it to a series of functions that each take their
 * own fields by offset. It also works out the path of the folder file, which ReadFolders then
 * needs, so ReadSetup must come first. Text fields pass through SetupText, and an unset one either
 * keeps an earlier value, clears it or ends the run, depending on the field.
 */
#include "app/setup_reader.h"

#include <vector>

#include "app/command_line.h"
#include "core/context.h"
#include "core/log.h"
#include "msgbase/name_rules.h"
#include "msgbase/header_file.h"
#include "platform/paths.h"
#include "ui/numbers.h"
#include "ui/text.h"

namespace tessel {
namespace {

// Low byte first: the bytes 00 01 give 0x0100. The caller must make sure that both bytes lie
// inside the span.
std::uint16_t U16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

std::uint32_t U32(std::span<const std::uint8_t> b, std::size_t at) {
  // Each byte is widened before the shift; shifted as a plain int, a high byte of 0x80 or more
  // would reach the sign bit.
  return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
         (static_cast<std::uint32_t>(b[at + 2]) << 16) |
         (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// Cuts the field out of the record before looking for its end, so a missing zero cannot make the
// text run on into the next field.
std::optional<std::string> Field(std::span<const std::uint8_t> record, std::size_t at,
                                 std::size_t size) {
  return SetupText(record.subspan(at, size));
}

// A DOS path of the setup: as written for the INI file, mapped for use.
struct SetupPath {
  std::string text;
  std::string use;
};
// Gives both shapes of a path field, or nullopt when it is unset, which leaves the choice of a
// default or a fatal error to the caller.
std::optional<SetupPath> PathField(Context& ctx, std::span<const std::uint8_t> record,
                                   std::size_t at) {
  auto text = Field(record, at, setup::kPathSize);
  if (!text)
    return std::nullopt;
  return SetupPath{ConfiguredPathText(*text), ConfiguredPathForUse(*text, ctx.system, ctx.fs)};
}

// Reads the whole setup record; every failure is fatal.
std::vector<std::uint8_t> ReadSetupRecord(Context& ctx, const std::string& path) {
  auto size = ctx.fs.FileSize(path);
  if (!size.ok())
    FatalError(ctx, UnableToOpenText(path));
  // Only the exact size is accepted. The fixed offsets used later are not checked one by one and
  // rely on this.
  if (*size != kSetupSize) {
    FatalError(ctx, "Unexpected size of file " + path + " encountered");
  }
  auto file = ctx.fs.Open(path, OpenOptions{});
  if (!file.ok())
    FatalError(ctx, UnableToOpenText(path));
  std::vector<std::uint8_t> record(kSetupSize);
  auto got = (*file)->ReadAt(0, record);
  // The file may have changed since its size was taken.
  if (!got.ok() || *got != kSetupSize)
    FatalError(ctx, UnableToOpenText(path));
  if (!(*file)->Close().ok())
    FatalError(ctx, UnableToCloseText(path));
  return record;
}

// Runs only with -log. An unset field leaves the log settings as they were.
void TakeLogFile(Context& ctx, std::span<const std::uint8_t> record) {
  Settings& s = ctx.settings;
  auto log = PathField(ctx, record, setup::kLogFile);
  if (!log)
    return;
  s.logfile = log->use;
  s.configured.logfile = log->text;
  ctx.log.path = log->use;
  // With LIST.COM found, the DOS command becomes a call of it on the log file; both paths are
  // quoted so that spaces do not split them.
  const std::string list = FindProgram("LIST.COM", ctx.system, ctx.fs);
  if (!list.empty())
    s.dos_command = QuoteForShell(list) + " " + QuoteForShell(s.logfile);
}

void TakePaths(Context& ctx, std::span<const std::uint8_t> record) {
  Settings& s = ctx.settings;
  if (auto system_path = PathField(ctx, record, setup::kSystemPath)) {
    s.system_dir = system_path->use;
    // The system path serves as the semaphore directory too, until a semaphore path of its own
    // replaces it below. The order of the two blocks matters.
    s.semaphore_dir = system_path->use;
  }
  if (auto semaphore = PathField(ctx, record, setup::kSemaphorePath)) {
    s.semaphore_dir = semaphore->use;
  }
  // Cleared first, so an unset netmail path leaves the directory empty instead of keeping an old
  // one.
  s.netmail_dir.clear();
  if (auto netmail = PathField(ctx, record, setup::kNetmailPath)) {
    s.netmail_dir = netmail->use;
    s.configured.netmail = netmail->text;
  }
  auto quickbbs = PathField(ctx, record, setup::kQuickBbsPath);
  // The one path that must be set: without it there is no base directory to work in.
  if (!quickbbs)
    FatalError(ctx, "The QuickBBS path is not defined.");
  s.base_dir = quickbbs->use;
  s.configured.quickbbs = quickbbs->text;
}

// Fills the table of own names from the user table; entry 0 also supplies the main user name. The
// count is of names found, not of the last slot used: with entries 0 and 2 set it is 2, and slot 1
// is empty. Code walking the table must allow for such gaps.
void TakeNames(Context& ctx, std::span<const std::uint8_t> record) {
  Settings& s = ctx.settings;
  s.own_name_count = 0;
  for (int i = 0; i < kOwnNameCount; ++i) {
    const std::size_t at = setup::kUserTable + setup::kUserEntrySize * static_cast<std::size_t>(i);
    auto name = Field(record, at, setup::kUserNameSize);
    // Emptied before the field is judged, so a skipped entry leaves no old name behind.
    s.own_names[static_cast<std::size_t>(i)].clear();
    if (!name)
      continue;
    const std::string trimmed = TrimChar(*name, ' ');
    if (i == 0) {
      std::string user = Cut(trimmed, kUserNameMax);
      // Taken before NormaliseName can change the first letter. An entry of spaces only is empty
      // here, hence the extra test.
      s.user_name_lower_first = !user.empty() && user[0] >= 'a' && user[0] <= 'z';
      NormaliseName(user);
      s.user_name = user;
      s.first_name = user.substr(0, user.find(' '));
    }
    if (trimmed.empty())
      continue;
    // Stored from the trimmed text, not from the normalised user name, and cut to its own limit.
    s.own_names[static_cast<std::size_t>(i)] = Cut(trimmed, kOwnNameMax);
    ++s.own_name_count;
  }
}

void TakeAddressAndAudio(Context& ctx, std::span<const std::uint8_t> record) {
  Settings& s = ctx.settings;
  s.address.zone = U16(record, setup::kAddress);
  s.address.net = U16(record, setup::kAddress + 2);
  s.address.node = U16(record, setup::kAddress + 4);
  s.address.point = U16(record, setup::kAddress + 6);
  s.address_text = Cut(AddressText(s.address), kAddressTextMax);
  int end_hour = record[setup::kAudioEndHour];
  int end_minute = record[setup::kAudioEndMinute];
  // An end hour of 0 stands for the end of the day, and its minute is ignored: the window then
  // ends at 23 * 60 + 59 = 1439.
  if (end_hour == 0) {
    end_hour = 23;
    end_minute = 59;
  }
  // Both ends are kept as minutes since midnight, so 22:30 becomes 1350.
  s.audio.start = record[setup::kAudioStartHour] * 60 + record[setup::kAudioStartMinute];
  s.audio.end = end_hour * 60 + end_minute;
  s.system_name.clear();
  s.system_location.clear();
  // The location counts only together with a name; without a system name both stay empty.
  if (auto name = Field(record, setup::kSystemName, setup::kSystemNameSize)) {
    s.system_name = *name;
    s.system_location = Field(record, setup::kSystemLocation, setup::kLocationSize).value_or("");
  }
}

void TakePrinter(Context& ctx, std::span<const std::uint8_t> record) {
  PrinterSettings& p = ctx.settings.printer;
  // A zero byte means not set and keeps the value already there.
  auto replace = [&](int& value, std::size_t at) {
    if (record[at] != 0)
      value = record[at];
  };
  replace(p.page_length, setup::kPageLength);
  replace(p.page_width, setup::kPageWidth);
  replace(p.left_margin, setup::kLeftMargin);
  replace(p.top_margin, setup::kTopMargin);
  replace(p.bottom_margin, setup::kBottomMargin);
  p.suppress_kludges = (U32(record, setup::kPrinterFlags) & setup::kSuppressKludgesBit) != 0;
  // Starts from a table that maps each character to itself, so only real differences need to be
  // entered below.
  p.translation = PrinterSettings::IdentityTranslation();
  p.translates = false;
  // The counter is an int because a byte could never pass 255 and end the loop. Codes below 32 are
  // left untranslated.
  for (int c = 32; c <= 255; ++c) {
    const std::uint8_t entry = record[setup::kTranslation + static_cast<std::size_t>(c)];
    // Zero and a character's own code both mean no change. One differing entry is enough to set
    // translates.
    if (entry != 0 && entry != c) {
      p.translation[static_cast<std::size_t>(c)] = entry;
      p.translates = true;
    }
  }
  // An unset string keeps the printer's present one, so the setup cannot blank it.
  auto take = [&](std::string& target, std::size_t at, std::size_t size) {
    if (auto text = Field(record, at, size))
      target = *text;
  };
  take(p.init_string, setup::kPrinterInit, setup::kLongStringSize);
  take(p.reset_string, setup::kPrinterReset, setup::kLongStringSize);
  take(p.names_on, setup::kNamesOn, setup::kShortStringSize);
  take(p.names_off, setup::kNamesOff, setup::kShortStringSize);
  take(p.flags_on, setup::kFlagsOn, setup::kShortStringSize);
  take(p.flags_off, setup::kFlagsOff, setup::kShortStringSize);
}

// Replaces the whole domain table. An entry is a 4-byte zone followed by the name: entry 1 begins
// at 10647 + 32 = 10679 and its name at 10683. An unset name becomes empty, but the zone is still
// stored.
void TakeDomains(Context& ctx, std::span<const std::uint8_t> record) {
  for (std::size_t i = 0; i < kDomainCount; ++i) {
    const std::size_t at = setup::kDomainTable + i * setup::kDomainEntrySize;
    DomainEntry& entry = ctx.settings.domains[i];
    entry.zone = U32(record, at);
    entry.name = Field(record, at + 4, setup::kDomainNameSize).value_or("");
  }
}

}  // namespace

// Takes the text up to the first zero and ignores what follows: the bytes A, B, 0, C give "AB". A
// zero in first place means not set.
std::optional<std::string> SetupText(std::span<const std::uint8_t> field) {
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] != 0)
      continue;
    if (i == 0)
      return std::nullopt;
    return std::string(field.begin(), field.begin() + static_cast<std::ptrdiff_t>(i));
  }
  return std::nullopt;  // no terminating zero inside the field
}

std::string FindSetupFile(Context& ctx, const std::string& fd_dir) {
  for (const char* name : {"SETUP.FD", "FD.SYS"}) {
    if (FileExistsNoCase(ctx.fs, fd_dir, name))
      return FindNoCase(ctx.fs, fd_dir, name);
  }
  return "";
}

void ReadSetup(Context& ctx) {
  const std::string path = ctx.settings.setup_path;
  const std::vector<std::uint8_t> bytes = ReadSetupRecord(ctx, path);
  const std::span<const std::uint8_t> record(bytes);
  // The closing zero is part of the comparison, so a longer word beginning with "Mavo" does not
  // match.
  static constexpr std::uint8_t kMavo[5] = {'M', 'a', 'v', 'o', 0};
  if (!std::equal(kMavo, kMavo + 5, record.begin())) {
    FatalError(ctx, "Missing \"Mavo\" fingerprint in " + path);
  }
  if (U16(record, setup::kVersion) != setup::kSupportedVersion) {
    FatalError(ctx, "Unsupported FrontDoor version in use");
  }
  if (ctx.flags.log)
    TakeLogFile(ctx, record);
  TakePaths(ctx, record);
  TakeNames(ctx, record);
  ctx.settings.fastkeyboard = (U32(record, setup::kKeyboardFlags) & setup::kFastKeyboardBit) != 0;
  TakeAddressAndAudio(ctx, record);
  TakePrinter(ctx, record);
  TakeDomains(ctx, record);
  Settings& s = ctx.settings;
  // Needs system_dir, so it follows TakePaths. FOLDER.SYS is the fallback without a check that it
  // exists; ReadFolders ends the run if the path cannot be opened.
  s.folder_path = FileExistsNoCase(ctx.fs, s.system_dir, "FOLDER.FD")
                      ? FindNoCase(ctx.fs, s.system_dir, "FOLDER.FD")
                      : FindNoCase(ctx.fs, s.system_dir, "FOLDER.SYS");
  // Set last, once the whole setup is taken. ReadIniFile then leaves out its network, paths and
  // folders.
  s.frontdoor_mode = true;
}

void ReadFolders(Context& ctx) {
  const std::string& path = ctx.settings.folder_path;
  auto file = ctx.fs.Open(path, OpenOptions{});
  if (!file.ok())
    FatalError(ctx, UnableToOpenText(path));
  auto size = (*file)->Size();
  if (!size.ok())
    FatalError(ctx, UnableToOpenText(path));
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(*size));
  auto got = (*file)->ReadAt(0, bytes);
  if (!got.ok())
    FatalError(ctx, UnableToOpenText(path));
  // Cut to what was really read, so a short read does not leave zero bytes that look like records.
  bytes.resize(*got);
  const std::span<const std::uint8_t> all(bytes);
  FolderNames& folders = ctx.settings.folders;
  folders.ClearAll();
  // A partial record at the end is not a record.
  for (std::size_t at = 0; at + kFolderRecordSize <= all.size(); at += kFolderRecordSize) {
    const auto record = all.subspan(at, kFolderRecordSize);
    const int board = U16(record, folder::kBoard);
    const std::uint32_t flags = U32(record, folder::kFlags);
    // A record without a board number or without the Hudson flag names no folder of this base.
    if (board == 0 || (flags & folder::kHudsonBit) == 0)
      continue;
    auto name = SetupText(record.subspan(folder::kName, folder::kNameSize));
    if (!name)
      continue;
    // Boards above 200 have no place in the table and are left out.
    folders.Set(board, *name, (flags & folder::kExcludedBit) != 0);
  }
  if (!(*file)->Close().ok())
    FatalError(ctx, UnableToCloseText(path));
}

}  // namespace tessel
