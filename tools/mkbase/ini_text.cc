// The INI file of a sample base.
#include "tools/mkbase/ini_text.h"

#include <vector>

#include "platform/files.h"
#include "tools/mkbase/word_pools.h"

namespace tessel::mkbase {

namespace {
// Pads with blanks on the left and never cuts: 1 at width 4 gets three blanks in front, 2490 fills
// the width, and a longer number keeps all its digits and only pushes the line out.
std::string RightAligned(int v, int width) {
  std::string s = std::to_string(v);
  if (static_cast<int>(s.size()) < width) {
    s.insert(0, static_cast<std::size_t>(width) - s.size(), ' ');
  }
  return s;
}
}  // namespace

// Folders count from 1 and the name table from 0, so folder 1 takes entry 0. The board must be at
// least 1, because board - 1 becomes an unsigned index. Folders past the end of the table get a
// name built from their number.
std::string FolderName(int board) {
  if (board <= static_cast<int>(kFolderNames.size())) {
    return std::string(kFolderNames[static_cast<std::size_t>(board - 1)]);
  }
  return "Echo Area " + std::to_string(board);
}

// Reads netmail_dir, base_dir and ini_path from the summary, so these must be filled in before the
// call. Lines are gathered without line ends, which the last loop adds.
std::string IniText(const Options& o, const Summary& s) {
  std::vector<std::string> lines = {
      "; Sample configuration written by tessel-mkbase (seed " + std::to_string(o.seed) + ")",
      ";",
      "[network]                  ; section is mandatory",
      "zone   =" + RightAligned(o.zone, 4),
      "net    =" + RightAligned(o.net, 4),
      "node   =" + RightAligned(o.node, 4),
  };
  if (o.point != 0) {
    lines.push_back("point  =" + RightAligned(o.point, 4) +
                    "               ; required only if point > 0");
  }
  lines.push_back("user   = " + o.user);
  if (!o.domain.empty()) {
    lines.push_back("domain = " + o.domain);
  }
  lines.insert(lines.end(), {";", ";", "[paths]                    ; section is mandatory",
                             "netmail  = " + s.netmail_dir, "QuickBBS = " + s.base_dir});
  // The log file goes into the directory of the INI file, not into base_dir, which may be a
  // subdirectory.
  if (!o.log_name.empty()) {
    lines.push_back("logfile  = " + JoinPath(DirName(s.ini_path), o.log_name));
  }
  lines.insert(lines.end(), {";", ";", "[folders]                  ; section is mandatory"});
  // Width 3 keeps the equals signs in one column up to the highest folder number, 200.
  for (int b = 1; b <= o.folders; ++b) {
    lines.push_back(RightAligned(b, 3) + " = " + FolderName(b));
  }
  lines.insert(
      lines.end(),
      {";", ";", "[settings]              ; section is optional",
       "accessmode   = R/W      ; toggles the file open mode for Msghdr.Bbs",
       "fastkeyboard = off      ; toggles keyboard repeat and response rates",
       "headerview   = off      ; toggles if pressing <cr> shows header or text",
       "hexnumbers   = off      ; toggles between hexadecimal and decimal number format",
       "mouse        = off      ; toggles mouse support of F10 menu",
       "print2file   = on       ; toggles if Alt-P goes to printer or disk file",
       "shortcuts    = off      ; toggles if Alt-keys are shortcuts or call the menu",
       "sprintformat = off      ; toggles if output is ASCII or Sprint format",
       "synchronized = off      ; toggles synchronization of lastread pointers",
       "wisdom       = on       ; toggles question marks and character checking", ";", "; <eof>"});
  std::string text;
  // Every line gets its CR LF here, the closing eof line too, so no entry above may carry a line
  // end of its own.
  for (const std::string& l : lines) {
    text += l + "\r\n";
  }
  return text;
}

}  // namespace tessel::mkbase
