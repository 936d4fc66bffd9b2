// Reading the mailer's setup file (SETUP.FD / FD.SYS, one record of 14699
// bytes) and its folder file (FOLDER.FD / FOLDER.SYS, 122-byte records).
// Only the fields below are read; all other bytes are ignored. Paths inside
// are DOS paths and are mapped for use.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "core/settings.h"

namespace tessel {

struct Context;

// Setup record, little-endian; text fields are zero-terminated arrays that
// count as set only when a zero byte follows at least one character.
//   OFFSET  SIZE FIELD
//        0     5 fingerprint "Mavo\0"
//        5     2 version, must be 0x0100
//       11    71 log file path
//     4065     1 audio window start hour
//     4066     1 audio window start minute
//     4067     1 audio window end hour (0 means 23:59)
//     4068     1 audio window end minute
//     8311    71 QuickBBS path (required)
//     9406    71 system path (folder file, default semaphore directory)
//     9477    71 netmail path
//     9619    71 semaphore path
//     9976   4x2 main address: zone, net, node, point
//    10064     4 keyboard flags, bit 0 fast keyboard
//    10069 10x45 user table; the first 37 bytes of an entry are its name
//    10647   640 domain table: 20 x (4 zone, 28 name)
//    11287    50 system name
//    11337    40 system location
//    14002     1 page length
//    14003     4 printer flags, bit 4 suppress ^A information
//    14007    71 printer initialisation string
//    14078    71 printer reset string
//    14149    31 names-on string
//    14180    31 names-off string
//    14273    31 flags-on string
//    14304    31 flags-off string
//    14335     1 page width
//    14336     1 left margin
//    14337     1 bottom margin
//    14338     1 top margin
//    14339   256 printer character translation
namespace setup {
inline constexpr std::size_t kFingerprint = 0;
inline constexpr std::size_t kVersion = 5;
inline constexpr std::size_t kLogFile = 11;
inline constexpr std::size_t kAudioStartHour = 4065;
inline constexpr std::size_t kAudioStartMinute = 4066;
inline constexpr std::size_t kAudioEndHour = 4067;
inline constexpr std::size_t kAudioEndMinute = 4068;
inline constexpr std::size_t kQuickBbsPath = 8311;
inline constexpr std::size_t kSystemPath = 9406;
inline constexpr std::size_t kNetmailPath = 9477;
inline constexpr std::size_t kSemaphorePath = 9619;
inline constexpr std::size_t kAddress = 9976;
inline constexpr std::size_t kKeyboardFlags = 10064;
inline constexpr std::size_t kUserTable = 10069;
inline constexpr std::size_t kUserEntrySize = 45;
inline constexpr std::size_t kUserNameSize = 37;
inline constexpr std::size_t kDomainTable = 10647;
inline constexpr std::size_t kDomainEntrySize = 32;
inline constexpr std::size_t kDomainNameSize = 28;
inline constexpr std::size_t kDomainTableSize = kDomainEntrySize * kDomainCount;
inline constexpr std::size_t kSystemName = 11287;
inline constexpr std::size_t kSystemLocation = 11337;
inline constexpr std::size_t kPageLength = 14002;
inline constexpr std::size_t kPrinterFlags = 14003;
inline constexpr std::size_t kPrinterInit = 14007;
inline constexpr std::size_t kPrinterReset = 14078;
inline constexpr std::size_t kNamesOn = 14149;
inline constexpr std::size_t kNamesOff = 14180;
inline constexpr std::size_t kFlagsOn = 14273;
inline constexpr std::size_t kFlagsOff = 14304;
inline constexpr std::size_t kPageWidth = 14335;
inline constexpr std::size_t kLeftMargin = 14336;
inline constexpr std::size_t kBottomMargin = 14337;
inline constexpr std::size_t kTopMargin = 14338;
inline constexpr std::size_t kTranslation = 14339;

inline constexpr std::size_t kPathSize = 71;
inline constexpr std::size_t kSystemNameSize = 50;
inline constexpr std::size_t kLocationSize = 40;
inline constexpr std::size_t kLongStringSize = 71;
inline constexpr std::size_t kShortStringSize = 31;
inline constexpr std::uint16_t kSupportedVersion = 0x0100;
inline constexpr std::uint32_t kFastKeyboardBit = 1u << 0;
inline constexpr std::uint32_t kSuppressKludgesBit = 1u << 4;
}  // namespace setup

inline constexpr std::size_t kSetupSize = 14699;
static_assert(setup::kTranslation + 256 <= kSetupSize, "translation table inside the record");
static_assert(setup::kDomainTable + setup::kDomainTableSize == 11287, "domain table is 640 bytes");

// Folder record:
//   OFFSET SIZE FIELD
//       65   41 folder name, zero-terminated
//      107    4 folder flags: bit 28 Hudson folder, bit 5 excluded
//      120    2 board number 1 .. 200, 0 none
namespace folder {
inline constexpr std::size_t kName = 65;
inline constexpr std::size_t kNameSize = 41;
inline constexpr std::size_t kFlags = 107;
inline constexpr std::size_t kBoard = 120;
inline constexpr std::uint32_t kHudsonBit = 1u << 28;
inline constexpr std::uint32_t kExcludedBit = 1u << 5;
}  // namespace folder
inline constexpr std::size_t kFolderRecordSize = 122;
static_assert(folder::kBoard + 2 == kFolderRecordSize, "board number ends the record");

// The value of a zero-terminated text field; nullopt when it is not set.
std::optional<std::string> SetupText(std::span<const std::uint8_t> field);

// The mailer's setup file in its directory: SETUP.FD, else FD.SYS; empty
// when neither exists.
std::string FindSetupFile(Context& ctx, const std::string& fd_dir);

// Reads the setup file named by ctx.settings.setup_path into the settings,
// forms the folder file path and notes the mailer mode. Every failure ends
// the run with its fatal text.
void ReadSetup(Context& ctx);
// Reads the folder file named by ctx.settings.folder_path into the folder
// names; failures are fatal.
void ReadFolders(Context& ctx);

}  // namespace tessel
