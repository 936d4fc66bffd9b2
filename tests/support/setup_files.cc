/*
 * Builds the bytes of a setup record and of a folder file from plain structs and writes them into
 * a directory through a FileSystem. Both public writers take the same path: a byte builder fills a
 * zeroed vector at fixed offsets, then Write stores it and returns the path or the failed status.
 * In SetupBytes the order counts: named fields first, raw patches over them, and the cut or
 * padding to the wanted size last.
 */
#include "tests/support/setup_files.h"

#include <algorithm>

#include "app/setup_reader.h"

namespace tessel::testing {
namespace {

// Keeps at most size - 1 characters and puts a zero byte behind them, so 40 characters in a
// 37-byte field become 36. Bytes behind the zero keep their old value. size must be at least 1,
// because size - 1 is unsigned and wraps at 0, and the field must lie inside b.
void PutText(std::vector<std::uint8_t>& b, std::size_t at, std::size_t size,
             const std::string& text) {
  const std::size_t n = std::min(text.size(), size - 1);
  std::copy_n(text.begin(), n, b.begin() + static_cast<std::ptrdiff_t>(at));
  b[at + n] = 0;
}

// Low byte first whatever the host's order: 2490 (0x09BA) is stored as BA 09.
void PutU16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v & 0xFF);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

void PutU32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i)
    b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

Result<std::string> Write(FileSystem& fs, const std::string& dir, const std::string& name,
                          const std::vector<std::uint8_t>& bytes) {
  const std::string path = JoinPath(dir, name);
  Status st = WriteWholeFile(fs, path, bytes);
  if (!st.ok())
    return st;
  return path;
}

}  // namespace

std::vector<std::uint8_t> SetupBytes(const SetupFields& s) {
  std::vector<std::uint8_t> b(kSetupSize, 0);
  // The default of four characters leaves the fifth byte at the zero of the initial fill; five or
  // more characters fill the field and leave no terminator.
  std::copy_n(s.fingerprint.begin(), std::min<std::size_t>(s.fingerprint.size(), 5), b.begin());
  PutU16(b, setup::kVersion, s.version);
  if (!s.logfile.empty())
    PutText(b, setup::kLogFile, setup::kPathSize, s.logfile);
  b[setup::kAudioStartHour] = static_cast<std::uint8_t>(s.audio_start_hour);
  b[setup::kAudioStartMinute] = static_cast<std::uint8_t>(s.audio_start_minute);
  b[setup::kAudioEndHour] = static_cast<std::uint8_t>(s.audio_end_hour);
  b[setup::kAudioEndMinute] = static_cast<std::uint8_t>(s.audio_end_minute);
  if (!s.quickbbs.empty())
    PutText(b, setup::kQuickBbsPath, setup::kPathSize, s.quickbbs);
  if (!s.system_path.empty())
    PutText(b, setup::kSystemPath, setup::kPathSize, s.system_path);
  if (!s.netmail.empty())
    PutText(b, setup::kNetmailPath, setup::kPathSize, s.netmail);
  if (!s.semaphore.empty())
    PutText(b, setup::kSemaphorePath, setup::kPathSize, s.semaphore);
  PutU16(b, setup::kAddress, s.zone);
  PutU16(b, setup::kAddress + 2, s.net);
  PutU16(b, setup::kAddress + 4, s.node);
  PutU16(b, setup::kAddress + 6, s.point);
  PutU32(b, setup::kKeyboardFlags, s.keyboard_flags);
  // An empty name leaves its slot zero but still uses up the index, so later users keep their
  // position. Names past the tenth are dropped.
  for (std::size_t i = 0; i < s.users.size() && i < 10; ++i) {
    if (!s.users[i].empty()) {
      PutText(b, setup::kUserTable + i * setup::kUserEntrySize, setup::kUserNameSize, s.users[i]);
    }
  }
  for (std::size_t i = 0; i < s.domains.size() && i < 20; ++i) {
    const std::size_t at = setup::kDomainTable + i * setup::kDomainEntrySize;
    PutU32(b, at, s.domains[i].zone);
    PutText(b, at + 4, setup::kDomainNameSize, s.domains[i].name);
  }
  if (!s.system_name.empty())
    PutText(b, setup::kSystemName, setup::kSystemNameSize, s.system_name);
  if (!s.system_location.empty()) {
    PutText(b, setup::kSystemLocation, setup::kLocationSize, s.system_location);
  }
  b[setup::kPageLength] = s.page_length;
  b[setup::kPageWidth] = s.page_width;
  b[setup::kLeftMargin] = s.left_margin;
  b[setup::kBottomMargin] = s.bottom_margin;
  b[setup::kTopMargin] = s.top_margin;
  PutU32(b, setup::kPrinterFlags, s.printer_flags);
  auto text = [&](std::size_t at, std::size_t size, const std::string& value) {
    if (!value.empty())
      PutText(b, at, size, value);
  };
  text(setup::kPrinterInit, setup::kLongStringSize, s.printer_init);
  text(setup::kPrinterReset, setup::kLongStringSize, s.printer_reset);
  text(setup::kNamesOn, setup::kShortStringSize, s.names_on);
  text(setup::kNamesOff, setup::kShortStringSize, s.names_off);
  text(setup::kFlagsOn, setup::kShortStringSize, s.flags_on);
  text(setup::kFlagsOff, setup::kShortStringSize, s.flags_off);
  for (const auto& [code, byte] : s.translations)
    b[setup::kTranslation + code] = byte;
  // Runs after the named fields so that a patch wins over them. Offsets are tested against the
  // full record, not s.size, so a patch behind a shortened end is accepted here and cut off by the
  // resize.
  for (const auto& [at, byte] : s.patches) {
    if (at < b.size())
      b[at] = byte;
  }
  b.resize(s.size, 0);
  return b;
}

// Record i starts at i * kFolderRecordSize; an empty list gives an empty vector.
std::vector<std::uint8_t> FolderBytes(const std::vector<FolderSpec>& folders) {
  std::vector<std::uint8_t> b(folders.size() * kFolderRecordSize, 0);
  for (std::size_t i = 0; i < folders.size(); ++i) {
    const std::size_t at = i * kFolderRecordSize;
    PutText(b, at + folder::kName, folder::kNameSize, folders[i].name);
    PutU32(b, at + folder::kFlags, folders[i].flags);
    PutU16(b, at + folder::kBoard, static_cast<std::uint16_t>(folders[i].board));
  }
  return b;
}

Result<std::string> WriteSetupFile(FileSystem& fs, const std::string& dir,
                                   const SetupFields& fields, const std::string& name) {
  return Write(fs, dir, name, SetupBytes(fields));
}

Result<std::string> WriteFolderFile(FileSystem& fs, const std::string& dir,
                                    const std::vector<FolderSpec>& folders,
                                    const std::string& name) {
  return Write(fs, dir, name, FolderBytes(folders));
}

}  // namespace tessel::testing
