// tessel-check: names every inconsistency of a Hudson base, and with
// --repair rebuilds its index files the way the program does.
#include <cstdio>
#include <string>
#include <string_view>

#include "msgbase/header_file.h"
#include "msgbase/index_rebuild.h"
#include "platform/files.h"
#include "platform/signals.h"
#include "tools/check/base_check.h"

namespace {

// Exit statuses that also serve as return values inside the program: main compares what Report and
// Repair give back with them to decide whether to go on.
constexpr int kClean = 0;
constexpr int kProblems = 1;
constexpr int kUnreadable = 2;

// Printed with %s through kUsage.data(), which needs a closing zero byte. The view covers a whole
// string literal, so one stands behind it; a view of part of a string would not do.
constexpr std::string_view kUsage =
    "usage: tessel-check DIR [--repair]\n"
    "Checks the Hudson message base in DIR and prints one line for each\n"
    "inconsistency. --repair rebuilds MSGIDX.BBS, MSGTOIDX.BBS and MSGINFO.BBS\n"
    "from MSGHDR.BBS when they need it (taking the locks the program takes)\n"
    "and prints what is left. Exit status: 0 clean, 1 problems, 2 unreadable.\n";

void Print(const std::string& text) {
  std::fputs(text.c_str(), stdout);
}

// The reason for an unreadable base goes to stderr, so stdout carries problem lines only.
int Report(const tessel::check::CheckReport& report) {
  if (!report.readable) {
    std::fprintf(stderr, "tessel-check: %s\n", report.unreadable.c_str());
    return kUnreadable;
  }
  Print(report.Text());
  return report.problems.empty() ? kClean : kProblems;
}

int Repair(tessel::FileSystem& fs, const std::string& dir) {
  tessel::HeaderFile header_file(fs, tessel::HeaderFilePath(fs, dir));
  if (tessel::Status opened = header_file.Open(false); !opened) {
    std::fprintf(stderr, "tessel-check: %s\n", opened.message().c_str());
    return kUnreadable;
  }
  const tessel::RebuildResult result = tessel::RebuildIndexFiles(fs, dir, header_file);
  // Closed before the result is looked at, so that each return below leaves the header file
  // closed.
  static_cast<void>(header_file.Close());
  if (!result.fatal.ok()) {
    std::fprintf(stderr, "tessel-check: %s\n", result.fatal.message().c_str());
    return kUnreadable;
  }
  for (const std::string& failure : result.failures) {
    std::fprintf(stderr, "tessel-check: %s\n", failure.c_str());
  }
  // A rebuild that failed in part gives status 2 although the headers could be read, and main then
  // skips the second check.
  if (!result.failures.empty()) {
    return kUnreadable;
  }
  Print("Repaired: " + std::to_string(result.processed) + std::string(tessel::kRebuildDoneSuffix) +
        "\n");
  return kClean;
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir;
  bool repair = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--repair") {
      repair = true;
    } else if (arg == "--help" || arg == "-h") {
      Print(std::string(kUsage));
      return kClean;
    } else if (!arg.empty() && arg[0] == '-') {
      std::fprintf(stderr, "tessel-check: unknown option %s\n%s", argv[i], kUsage.data());
      // Usage errors share status 2 with an unreadable base, which leaves status 1 for problems
      // found.
      return kUnreadable;
    } else if (dir.empty()) {
      dir = arg;
    } else {
      std::fprintf(stderr, "tessel-check: one directory only\n%s", kUsage.data());
      return kUnreadable;
    }
  }
  if (dir.empty()) {
    std::fprintf(stderr, "%s", kUsage.data());
    return kUnreadable;
  }
  // A write over a file-size limit must come back as an error, not end the
  // process between two files.
  tessel::IgnoreWriteSignals();
  tessel::FileSystem& fs = tessel::RealFileSystem();
  const tessel::check::CheckReport found = tessel::check::CheckBase(fs, dir);
  const int status = Report(found);
  // With only problems that a rebuild cannot mend, the files stay untouched and the first status
  // stands.
  if (!repair || status != kProblems || !found.NeedsRebuild()) {
    return status;
  }
  if (const int repaired = Repair(fs, dir); repaired != kClean) {
    return repaired;
  }
  // The base is read again from its files, so the exit status tells what is left after the
  // rebuild, not what was found before it.
  const tessel::check::CheckReport left = tessel::check::CheckBase(fs, dir);
  if (!left.clean()) {
    Print("Left after the repair:\n");
  }
  return Report(left);
}
