// The sample-base generator: writes a complete, self-consistent Hudson
// message base, an INI file for it and an empty netmail directory into a
// directory, the same for the same seed. Used by the tests, the demo and
// the benchmarks, and by the tessel-mkbase program.
//
// Shares of the generated messages (each message draws once; the scan cases
// only with scan_cases on, each case at most once per message):
//   deleted messages                      3%
//   netmail (folder 1, INTL/FMPT/TOPT)    5%
//   unread mail to the system operator    4%
//   replies (REPLY kludge, linked chain) 30%
//   lower-case-only From names            2%   scan cases
//   handle-like From names                2%
//   "Re:"-style junk in subjects          3%
//   illegal characters in header fields   1%
//   questionable dates                    1%
//   messages of undefined folders         1%
//   duplicates of an earlier message      1%   (fewer near 32767 messages, where
//                                              a long original may not fit)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "msgbase/records.h"
#include "platform/files.h"
#include "platform/status.h"

namespace tessel::mkbase {

inline constexpr int kMaxMessages = 32767;

struct Options {
  std::uint32_t seed = 1;
  int messages = 500;  // 1 .. 32767 header records
  int folders = 12;    // defined folders 1 .. folders (1 .. 200); folder 1 is netmail
  bool scan_cases = true;
  // The own address and name written to the INI file.
  int zone = 2;
  int net = 2490;
  int node = 1;
  int point = 0;
  std::string domain = "fidonet";
  std::string user = "Tessel Sysop";
  std::string ini_name = "tessel.ini";
  std::string netmail_name = "netmail";
  // Log file named in the INI's logfile line (in the directory); empty: no
  // line. tessel-mkbase names tessel.log so that -log works on its bases.
  std::string log_name;
  // Base files go into the directory itself, or into this subdirectory.
  std::string base_subdir;
  // *.MSG netmail waiting in the netmail directory for the import (Alt-R):
  // a copy of a netmail to the operator the base holds already (when it
  // has one), one from a mailer (ArcMail), and new ones to the operator.
  // 0 leaves the directory empty; the drawing of the base is the same
  // either way.
  int inbound_netmail = 0;
  // Names written to TAGNAMES.TXT in the base directory for the names list
  // (Alt-K): the From names of the first messages, each once. 0 writes no
  // file.
  int tag_names = 0;
};

// What was written, for tests that check the base against it.
struct Summary {
  std::string base_dir;
  std::string ini_path;
  std::string netmail_dir;
  std::vector<MsgHdr> headers;      // record n of MSGHDR.BBS
  std::vector<std::string> texts;   // the text of header n as written
  std::vector<std::string> msgids;  // the MSGID value of header n ("" for none)
  // Record numbers of each kind of message.
  std::vector<std::uint32_t> deleted;
  std::vector<std::uint32_t> netmail;
  std::vector<std::uint32_t> unread_to_sysop;
  std::vector<std::uint32_t> replies;
  std::vector<std::uint32_t> lower_case_names;
  std::vector<std::uint32_t> handles;
  std::vector<std::uint32_t> subject_junk;
  std::vector<std::uint32_t> illegal_chars;
  std::vector<std::uint32_t> questionable_dates;
  std::vector<std::uint32_t> undefined_folders;
  std::vector<std::uint32_t> duplicates;
  std::vector<std::string> folder_names;  // [0] is folder 1; defined folders only
  // The *.MSG files written into the netmail directory, in number order,
  // and how many of them the base does not hold yet (the import takes them).
  std::vector<std::string> inbound_files;
  int inbound_new = 0;
  // The names list file and its names (empty without one).
  std::string names_list_path;
  std::vector<std::string> tag_names;
};

// Checks the options: messages 1 .. 32767, folders 1 .. 200, a user name.
Status ValidateOptions(const Options& options);

// Writes the base, the INI file and the netmail directory into dir (made
// when missing). The base files are written anew.
Result<Summary> WriteSampleBase(FileSystem& fs, const std::string& dir, const Options& options);

// The options text of tessel-mkbase --help.
std::string HelpText();

}  // namespace tessel::mkbase
