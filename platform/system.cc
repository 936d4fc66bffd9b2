// The real process environment: variables, current directory, locale-based
// country settings, kernel name, and child commands through the command
// processor.
#include "platform/system.h"

#include <langinfo.h>
#include <locale.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/child_spawn.h"
#include "platform/paths.h"
#include "platform/print_pipe.h"

// Answers questions about the process's surroundings and runs child commands, with one
// implementation over the operating system and one over values planted by a test. Country settings
// flow from a locale's date and time format strings through two small parsers into a CountryInfo,
// so the parsing also works on formats whose locale is not installed. The real implementation has
// no data members, so a single shared instance serves. The fake one keeps its answers and records
// in public fields, and its print pipe writes back into them.
extern char** environ;

namespace tessel {

namespace {

// Bytes from 0x80 up are refused, so a piece of a multibyte UTF-8 character cannot become a
// one-char separator. The unsigned cast matters because ispunct is undefined for negative values.
bool IsSeparator(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u < 0x80 && std::ispunct(u) && c != '%';
}

// The date fields of a strftime format in order of appearance ('D', 'M',
// 'Y'), and the first separator that follows a field.
struct DateLayout {
  std::string order;
  char separator = 0;
};

// "%a, %d.%m.%Y" gives order "DMY" and separator '.': the weekday is no date field, so the comma
// is passed over while the order is still empty.
DateLayout ParseDateFormat(const std::string& format) {
  DateLayout layout;
  // A repeated field keeps its first position, so "%C%y" yields a single 'Y'.
  auto add = [&layout](char field) {
    if (layout.order.find(field) == std::string::npos)
      layout.order += field;
  };
  // For conversions that stand for a whole date: %F is %Y-%m-%d and %D is %m/%d/%y. A separator
  // found earlier is kept.
  auto add_all = [&](const char* fields, char separator) {
    for (const char* f = fields; *f; ++f)
      add(*f);
    if (layout.separator == 0)
      layout.separator = separator;
  };
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') {
      if (layout.separator == 0 && !layout.order.empty() && IsSeparator(format[i])) {
        layout.separator = format[i];
      }
      continue;
    }
    // Skip the flags, width and E/O modifiers of a conversion.
    ++i;
    while (i < format.size() && (std::string("-_0^#EO").find(format[i]) != std::string::npos ||
                                 std::isdigit(static_cast<unsigned char>(format[i])))) {
      ++i;
    }
    // The format ended inside a conversion, so there is no letter left to read.
    if (i >= format.size())
      break;
    switch (format[i]) {
      case 'd':
      case 'e':
        add('D');
        break;
      case 'm':
      case 'b':
      case 'B':
      case 'h':
        add('M');
        break;
      case 'y':
      case 'Y':
      case 'C':
      case 'g':
      case 'G':
        add('Y');
        break;
      case 'F':
        add_all("YMD", '-');
        break;
      case 'D':
        add_all("MDY", '/');
        break;
      default:
        break;
    }
  }
  return layout;
}

// The first separator between the fields of a time format; ':' when none.
char ParseTimeSeparator(const std::string& format) {
  bool after_field = false;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%') {
      ++i;
      while (i < format.size() && std::string("-_0^#EO").find(format[i]) != std::string::npos)
        ++i;
      // These conversions contain the separator themselves, so no literal one follows to be found.
      // "%H.%M.%S" gets past this test and yields '.'.
      if (i < format.size() && std::string("TRr").find(format[i]) != std::string::npos) {
        return ':';
      }
      after_field = true;
      continue;
    }
    if (after_field && IsSeparator(format[i]))
      return format[i];
  }
  return ':';
}

// The language code must end after two letters: "de", "de_DE.UTF-8" and "DE@euro" match, "den_XX"
// does not.
bool IsGerman(const std::string& locale_name) {
  if (locale_name.size() < 2 || std::tolower(static_cast<unsigned char>(locale_name[0])) != 'd' ||
      std::tolower(static_cast<unsigned char>(locale_name[1])) != 'e') {
    return false;
  }
  return locale_name.size() == 2 || std::string("_.@").find(locale_name[2]) != std::string::npos;
}

#ifndef _NL_LOCALE_NAME
// The name of the locale chosen for LC_TIME by the environment.
std::string EnvironmentLocaleName() {
  // Follows the precedence of the locale functions: LC_ALL overrides LC_TIME, which overrides
  // LANG. An empty variable counts as unset.
  for (const char* name : {"LC_ALL", "LC_TIME", "LANG"}) {
    const char* value = getenv(name);
    if (value != nullptr && *value != '\0')
      return value;
  }
  return "C";
}
#endif

class PosixSystem : public System {
 public:
  std::optional<std::string> GetEnv(const std::string& name) const override {
    const char* value = getenv(name.c_str());
    if (value == nullptr)
      return std::nullopt;
    // Copied because a later setenv may change or invalidate the text getenv points to.
    return std::string(value);
  }

  std::string CurrentDirectory() const override {
    std::vector<char> buf(4096);
    for (;;) {
      if (getcwd(buf.data(), buf.size()) != nullptr)
        return buf.data();
      // Only ERANGE is cured by a larger buffer (4096, then 8192 and so on); retrying after
      // another error could loop forever.
      if (errno != ERANGE)
        return ".";  // the start directory was removed under us
      buf.resize(buf.size() * 2);
    }
  }

  // Falls back to the CountryInfo defaults when the environment names a locale that is not
  // installed.
  CountryInfo Country() const override { return CountryInfoOfLocale("").value_or(CountryInfo{}); }

  std::string KernelName() const override {
    struct utsname names {};
    if (uname(&names) != 0)
      return "Unknown";
    return std::string(names.sysname) + " " + names.release;
  }

  // Blocks until the child ends. The signal actions are changed before the spawn and restored on
  // the single way out, so a failed start restores them too.
  int RunCommand(const std::string& command) override {
    const std::string processor = CommandProcessor(*this);
    // The child starts with default signal handling and nothing blocked,
    // whatever the program set up for its own terminal.
    ChildSpawnAttributes attr;

    // While the child runs, Ctrl-C and Ctrl-\ belong to it, as with system():
    // ignoring them here also drops any that are pending for the program.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    struct sigaction old_int {
    }, old_quit{};
    sigaction(SIGINT, &ignore, &old_int);
    sigaction(SIGQUIT, &ignore, &old_quit);

    // argv takes pointers to writable chars, hence these local copies, which must live until the
    // spawn call returns.
    std::string dash_c = "-c";
    std::string text = command;
    std::string program = processor;
    char* argv[] = {program.data(), dash_c.data(), text.data(), nullptr};
    // No command: the processor itself, for the operator to type into.
    if (command.empty())
      argv[1] = nullptr;
    pid_t pid = 0;
    // The error number is the return value, not errno; pid is meaningful only when it is zero.
    const int spawned = posix_spawnp(&pid, processor.c_str(), nullptr, attr.get(), argv, environ);

    int result = kCommandNotStarted;
    if (spawned == 0) {
      // It started; a status that cannot be had reads as success.
      result = 0;
      int status = 0;
      pid_t waited;
      // A signal handler can interrupt the wait; without the retry the child would stay unreaped
      // and its status be lost.
      do {
        waited = waitpid(pid, &status, 0);
      } while (waited < 0 && errno == EINTR);
      if (waited == pid) {
        // Exit status 3 gives 3; death by SIGTERM (15) gives 143, as shells report it. A child
        // that itself exits with 143 looks the same.
        if (WIFEXITED(status)) {
          result = WEXITSTATUS(status);
        } else if (WIFSIGNALED(status)) {
          result = 128 + WTERMSIG(status);
        }
      }
    }
    // Ignoring once more drops what arrived meanwhile while blocked (a
    // program that takes its signals through a descriptor blocks them).
    sigaction(SIGINT, &ignore, nullptr);
    sigaction(SIGQUIT, &ignore, nullptr);
    sigaction(SIGINT, &old_int, nullptr);
    sigaction(SIGQUIT, &old_quit, nullptr);
    return result;
  }

  void SetEnv(const std::string& name, const std::string& value) override {
    setenv(name.c_str(), value.c_str(), 1);
  }

  Result<std::unique_ptr<PrintPipe>> OpenPrinter(const std::string& command) override {
    return StartPrintCommand(command, *this, kPrintStallMs);
  }
  bool PrinterAvailable(const std::string& command) const override {
    return PrintCommandAvailable(command, *this);
  }

  // Figures are gathered independently, so a source that fails leaves its own field empty without
  // spoiling the others.
  MemoryFigures Memory() const override {
    MemoryFigures m;
    const long page = sysconf(_SC_PAGESIZE);
    const long pages = sysconf(_SC_PHYS_PAGES);
    // sysconf returns -1 when it cannot tell, which the unsigned cast would turn into a huge
    // figure. Widening before the multiplication keeps the byte count from overflowing a 32-bit
    // long.
    if (page > 0 && pages > 0)
      m.total_kb = static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page) / 1024;
    // MemAvailable counts cache the kernel can reclaim; the free pages used as a fallback do not,
    // so that figure tends to be lower.
    m.available_kb = MemInfoKb("MemAvailable:");
    if (!m.available_kb) {
      const long free_pages = sysconf(_SC_AVPHYS_PAGES);
      if (page > 0 && free_pages > 0) {
        m.available_kb =
            static_cast<std::uint64_t>(free_pages) * static_cast<std::uint64_t>(page) / 1024;
      }
    }
    // Stays 0 if statm cannot be read; the address space limit below then counts as wholly unused.
    std::uint64_t size_pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
      unsigned long long size = 0, resident = 0;
      if (std::fscanf(statm, "%llu %llu", &size, &resident) == 2 && page > 0) {
        size_pages = size;
        m.virtual_kb = size * static_cast<std::uint64_t>(page) / 1024;
        m.resident_kb = resident * static_cast<std::uint64_t>(page) / 1024;
      }
      std::fclose(statm);
    }
    // A limit on the address space caps what can still be taken.
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && page > 0) {
      const std::uint64_t used = size_pages * static_cast<std::uint64_t>(page);
      // With a limit of 1 GiB and 300 MiB in use, 724 MiB or 741376 kB remain. Use above the limit
      // gives 0 instead of wrapping round.
      const std::uint64_t room = limit.rlim_cur > used ? limit.rlim_cur - used : 0;
      if (!m.available_kb || room / 1024 < *m.available_kb)
        m.available_kb = room / 1024;
    }
    return m;
  }

 private:
  // A "Name: value kB" line of /proc/meminfo.
  static std::optional<std::uint64_t> MemInfoKb(const char* name) {
    FILE* info = std::fopen("/proc/meminfo", "r");
    if (info == nullptr)
      return std::nullopt;
    std::optional<std::uint64_t> value;
    char line[256];
    const std::size_t length = std::strlen(name);
    while (std::fgets(line, sizeof line, info) != nullptr) {
      // The caller's name includes the colon, so a longer name with the same beginning does not
      // match.
      if (std::strncmp(line, name, length) == 0) {
        unsigned long long kb = 0;
        if (std::sscanf(line + length, "%llu", &kb) == 1)
          value = kb;
        break;
      }
    }
    std::fclose(info);
    return value;
  }
};

}  // namespace

// "%d.%m.%Y", "%T" and "de_DE.UTF-8" give date format 1, '.', ':' and country code 49. A date
// format without known fields falls to month-day-year.
CountryInfo CountryInfoFromFormats(const std::string& date_format, const std::string& time_format,
                                   const std::string& locale_name) {
  CountryInfo info;
  const DateLayout layout = ParseDateFormat(date_format);
  if (!layout.order.empty() && layout.order[0] == 'D') {
    info.date_format = 1;
  } else if (!layout.order.empty() && layout.order[0] == 'Y') {
    info.date_format = 2;
  } else {
    info.date_format = 0;
  }
  // Indexed by date_format, so the entries must stay in the order 0, 1, 2.
  static const char kDefaultSeparator[] = {'/', '.', '-'};
  info.date_separator =
      layout.separator != 0 ? layout.separator : kDefaultSeparator[info.date_format];
  info.time_separator = ParseTimeSeparator(time_format);
  info.country_code = IsGerman(locale_name) ? 49 : 1;
  return info;
}

std::optional<CountryInfo> CountryInfoOfLocale(const std::string& locale_name) {
  // A separate locale object leaves the process's own locale untouched.
  locale_t locale = newlocale(LC_TIME_MASK, locale_name.c_str(), static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0))
    return std::nullopt;
  // The strings belong to the locale object and must be copied before freelocale.
  const std::string date_format = nl_langinfo_l(D_FMT, locale);
  const std::string time_format = nl_langinfo_l(T_FMT, locale);
  std::string name = locale_name;
#ifdef _NL_LOCALE_NAME
  // Resolves "" to the locale actually chosen, since IsGerman can tell nothing from an empty name.
  name = nl_langinfo_l(_NL_LOCALE_NAME(LC_TIME), locale);
#else
  if (name.empty())
    name = EnvironmentLocaleName();
#endif
  freelocale(locale);
  return CountryInfoFromFormats(date_format, time_format, name);
}

System& RealSystem() {
  static PosixSystem system;  // stateless: the environment is the process's own
  return system;
}

std::optional<std::string> FakeSystem::GetEnv(const std::string& name) const {
  for (const auto& [key, value] : env) {
    if (key == name)
      return value;
  }
  return std::nullopt;
}

// Replaces the first match, the same entry GetEnv finds, so duplicates planted directly in env
// stay hidden.
void FakeSystem::SetEnv(const std::string& name, const std::string& value) {
  for (auto& [key, old] : env) {
    if (key == name) {
      old = value;
      return;
    }
  }
  env.emplace_back(name, value);
}

namespace {

// Holds a reference, so the FakeSystem must outlive the pipe; what was printed stays readable
// after the pipe is gone.
class FakePrintPipe : public PrintPipe {
 public:
  explicit FakePrintPipe(FakeSystem& system) : system_(system) {}
  Status Write(std::span<const std::uint8_t> data) override {
    // Read at every write, so a test can make an open pipe start failing; a refused write leaves
    // printed unchanged.
    if (!system_.printer_write_error.empty())
      return Status::Error(system_.printer_write_error);
    system_.printed.append(reinterpret_cast<const char*>(data.data()), data.size());
    return Status::Ok();
  }
  Status Close() override {
    // Counted before the error test, so a failing close counts too.
    ++system_.printer_closes;
    if (!system_.printer_close_error.empty())
      return Status::Error(system_.printer_close_error);
    return Status::Ok();
  }

 private:
  FakeSystem& system_;
};

}  // namespace

Result<std::unique_ptr<PrintPipe>> FakeSystem::OpenPrinter(const std::string& command) {
  // Recorded before the failure tests, so refused attempts show up as well.
  print_commands.push_back(command);
  if (!printer_present)
    return Status::Error(CommandProgram(command) + ": not found");
  if (!printer_open_error.empty())
    return Status::Error(printer_open_error);
  return std::unique_ptr<PrintPipe>(new FakePrintPipe(*this));
}

}  // namespace tessel
