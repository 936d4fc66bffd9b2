// Writers of the mailer's setup file (14699 bytes) and folder file
// (122-byte records) with chosen fields, for tests of the setup reader and
// of whole start-ups in the mailer's mode. Fields left at their defaults
// give a valid setup whose paths point into the test's directory.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/status.h"

namespace tessel::testing {

struct SetupUser {
  std::string name;  // written zero-terminated into the first 37 bytes
};

struct SetupDomain {
  std::uint32_t zone = 0;
  std::string name;
};

struct SetupFields {
  std::string fingerprint = "Mavo";  // written with its zero byte (5 bytes)
  std::uint16_t version = 0x0100;
  std::string logfile;
  int audio_start_hour = 7;
  int audio_start_minute = 30;
  int audio_end_hour = 22;
  int audio_end_minute = 0;
  std::string quickbbs;  // empty: the field stays unset
  std::string system_path;
  std::string netmail;
  std::string semaphore;
  std::uint16_t zone = 2, net = 2490, node = 1, point = 0;
  std::uint32_t keyboard_flags = 0;
  std::vector<std::string> users = {"Tessel Sysop"};  // entries 1 .. 10
  std::vector<SetupDomain> domains = {{2, "fidonet"}};
  std::string system_name;
  std::string system_location;
  std::uint8_t page_length = 0, page_width = 0, left_margin = 0, bottom_margin = 0, top_margin = 0;
  std::uint32_t printer_flags = 0;
  std::string printer_init, printer_reset, names_on, names_off, flags_on, flags_off;
  std::vector<std::pair<std::uint8_t, std::uint8_t>> translations;  // code -> byte
  // Bytes written raw over the record after the fields (offset, byte).
  std::vector<std::pair<std::size_t, std::uint8_t>> patches;
  std::size_t size = 14699;  // a different size cuts or pads the file
};

struct FolderSpec {
  std::string name;
  int board = 0;
  std::uint32_t flags = 1u << 28;  // a folder of the Hudson base
};

// The setup record's bytes.
std::vector<std::uint8_t> SetupBytes(const SetupFields& fields);
// The folder file's bytes, one record per folder.
std::vector<std::uint8_t> FolderBytes(const std::vector<FolderSpec>& folders);

// Writes dir/SETUP.FD (or another name) and returns its path.
Result<std::string> WriteSetupFile(FileSystem& fs, const std::string& dir,
                                   const SetupFields& fields, const std::string& name = "SETUP.FD");
Result<std::string> WriteFolderFile(FileSystem& fs, const std::string& dir,
                                    const std::vector<FolderSpec>& folders,
                                    const std::string& name = "FOLDER.FD");

}  // namespace tessel::testing
