// tessel-mkbase: writes a sample Hudson base, its INI file and a netmail
// directory for the tests, the demo and the benchmarks.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "tools/mkbase/generator.h"

namespace {

// Takes digits only, so a sign or a blank is refused and a result is never negative. The limit of
// nine digits keeps the largest value, 999999999, inside a 32-bit int without an overflow check in
// the loop. On failure the target keeps its old value.
bool ParseInt(std::string_view text, int* out) {
  if (text.empty() || text.size() > 9) {
    return false;
  }
  int v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') {
      return false;
    }
    v = v * 10 + (c - '0');
  }
  *out = v;
  return true;
}

// A seed: any 32-bit unsigned number.
bool ParseSeed(std::string_view text, std::uint32_t* out) {
  // Ten digits are needed for 4294967295 but can also spell larger numbers. The sum is therefore
  // kept in 64 bits, where even 9999999999 fits, and compared with the 32-bit limit afterwards:
  // 4294967296 is refused, not wrapped to 0.
  if (text.empty() || text.size() > 10) {
    return false;
  }
  std::uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') {
      return false;
    }
    v = v * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (v > 0xFFFFFFFFu) {
    return false;
  }
  *out = static_cast<std::uint32_t>(v);
  return true;
}

// Z:N/F[.P]
bool ParseAddress(std::string_view text, tessel::mkbase::Options* o) {
  // Splits at the first colon and the first slash, which must come in that order: 2:2490/1.5 gives
  // zone 2, net 2490, node 1 and point 5.
  const auto colon = text.find(':');
  const auto slash = text.find('/');
  if (colon == std::string_view::npos || slash == std::string_view::npos || slash < colon) {
    return false;
  }
  std::string_view node = text.substr(slash + 1);
  std::string_view point;
  // The dot is looked for only after the slash. Without one, or with nothing behind it, the point
  // view stays empty and the point is 0.
  if (const auto dot = node.find('.'); dot != std::string_view::npos) {
    point = node.substr(dot + 1);
    node = node.substr(0, dot);
  }
  // Clears the point of an earlier --address, which would otherwise stay when the new address has
  // none. The parts are stored from left to right, so a failure can leave some of them changed;
  // the caller ends the program in that case.
  o->point = 0;
  return ParseInt(text.substr(0, colon), &o->zone) &&
         ParseInt(text.substr(colon + 1, slash - colon - 1), &o->net) && ParseInt(node, &o->node) &&
         (point.empty() || ParseInt(point, &o->point));
}

// Returns the exit code, so main can report and leave in one statement.
int Fail(const std::string& message) {
  std::fprintf(stderr, "tessel-mkbase: %s\n(tessel-mkbase --help shows the options)\n",
               message.c_str());
  return 2;
}

}  // namespace

// Arguments are handled from left to right, and a repeated option overrides the earlier one.
// --help ends the program as soon as it is reached, before later arguments are looked at. Exit
// codes are 0 for success and 2 for any error reported through Fail.
int main(int argc, char** argv) {
  tessel::mkbase::Options o;
  o.log_name = "tessel.log";  // so that -log works on a new base
  o.inbound_netmail = 4;      // so that the import (Alt-R) finds netmail
  o.tag_names = 3;            // so that the names list (Alt-K) tags some
  std::string dir;
  bool summary = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Takes the argument after the option and moves i past it, so the loop doesn't read it again
    // as an option or as the directory. The value may begin with a dash: --user -x sets the name
    // to -x.
    auto value = [&](std::string_view* out) {
      if (i + 1 >= argc) {
        return false;
      }
      *out = argv[++i];
      return true;
    };
    std::string_view v;
    if (arg == "--help" || arg == "-h") {
      std::fputs(tessel::mkbase::HelpText().c_str(), stdout);
      return 0;
    } else if (arg == "--summary") {
      summary = true;
    } else if (arg == "--no-scan-cases") {
      o.scan_cases = false;
    } else if (arg == "--seed") {
      if (!value(&v) || !ParseSeed(v, &o.seed)) {
        return Fail("--seed needs a number 0 .. 4294967295");
      }
    } else if (arg == "--messages") {
      // Only the form of the number is checked here, not its range.
      if (!value(&v) || !ParseInt(v, &o.messages)) {
        return Fail("--messages needs a number");
      }
    } else if (arg == "--folders") {
      if (!value(&v) || !ParseInt(v, &o.folders)) {
        return Fail("--folders needs a number");
      }
    } else if (arg == "--address") {
      if (!value(&v) || !ParseAddress(v, &o)) {
        return Fail("--address needs zone:net/node[.point]");
      }
    } else if (arg == "--user") {
      if (!value(&v)) {
        return Fail("--user needs a name");
      }
      o.user = std::string(v);
    } else if (arg == "--domain") {
      if (!value(&v)) {
        return Fail("--domain needs a name");
      }
      o.domain = std::string(v);
    } else if (arg == "--ini") {
      if (!value(&v)) {
        return Fail("--ini needs a file name");
      }
      o.ini_name = std::string(v);
    } else if (arg == "--netmail") {
      if (!value(&v)) {
        return Fail("--netmail needs a directory name");
      }
      o.netmail_name = std::string(v);
    } else if (arg == "--log") {
      if (!value(&v)) {
        return Fail("--log needs a file name");
      }
      o.log_name = std::string(v);
    } else if (arg == "--inbound") {
      if (!value(&v) || !ParseInt(v, &o.inbound_netmail) || o.inbound_netmail < 0 ||
          o.inbound_netmail > 1000) {
        return Fail("--inbound needs a number 0 .. 1000");
      }
    } else if (arg == "--names") {
      if (!value(&v) || !ParseInt(v, &o.tag_names) || o.tag_names < 0 || o.tag_names > 100) {
        return Fail("--names needs a number 0 .. 100");
      }
    } else if (arg == "--no-log") {
      // An empty name makes IniText leave out the logfile line. Of --log and --no-log, the one
      // given last counts.
      o.log_name.clear();
    } else if (arg == "--base-subdir") {
      if (!value(&v)) {
        return Fail("--base-subdir needs a directory name");
      }
      o.base_subdir = std::string(v);
    } else if (!arg.empty() && arg[0] == '-') {
      return Fail("unknown option " + std::string(arg));
    } else if (dir.empty()) {
      dir = std::string(arg);
    } else {
      return Fail("only one directory may be given");
    }
  }
  if (dir.empty()) {
    return Fail("no directory given");
  }
  // The INI file names the base by an absolute path, so the program finds
  // it from any directory.
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(dir, ec);
  // If no absolute path can be formed, the directory is used as typed. The normal form is worked
  // out on the text alone: a/../b becomes b without a look at the disk.
  if (!ec) {
    dir = absolute.lexically_normal().string();
  }
  // The normal form keeps a trailing slash, so out/ would still end in one. The size check leaves
  // the root directory as a single slash.
  while (dir.size() > 1 && dir.back() == '/') {
    dir.pop_back();
  }

  auto written = tessel::mkbase::WriteSampleBase(tessel::RealFileSystem(), dir, o);
  if (!written) {
    return Fail(written.message());
  }
  // Printed only after a successful write, to standard output, as one name and value per line.
  // Errors go to standard error, so a script can read this output by itself.
  if (summary) {
    const auto& s = *written;
    std::printf("base %s\nini %s\nnetmail %s\n", s.base_dir.c_str(), s.ini_path.c_str(),
                s.netmail_dir.c_str());
    std::printf("messages %zu\ndeleted %zu\nnetmail %zu\nunread_to_sysop %zu\nreplies %zu\n",
                s.headers.size(), s.deleted.size(), s.netmail.size(), s.unread_to_sysop.size(),
                s.replies.size());
    std::printf(
        "lower_case_names %zu\nhandles %zu\nsubject_junk %zu\nillegal_chars %zu\n"
        "questionable_dates %zu\nundefined_folders %zu\nduplicates %zu\n",
        s.lower_case_names.size(), s.handles.size(), s.subject_junk.size(), s.illegal_chars.size(),
        s.questionable_dates.size(), s.undefined_folders.size(), s.duplicates.size());
    std::printf("inbound_files %zu\ninbound_new %d\n", s.inbound_files.size(), s.inbound_new);
    std::printf("tag_names %zu\n", s.tag_names.size());
  }
  return 0;
}
