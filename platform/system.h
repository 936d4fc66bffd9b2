// The process environment and the operating system: environment variables,
// program path, PATH search, temporary directory, country settings, kernel
// name, configured-path mapping. Behind an interface so tests can set them.
#pragma once

#include <memory>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/print_pipe.h"
#include "platform/status.h"

namespace tessel {

// Date format: 0 month-day-year, 1 day-month-year, 2 year-month-day.
struct CountryInfo {
  int date_format = 0;
  char date_separator = '/';
  char time_separator = ':';
  int country_code = 1;  // 49 selects the German key help
};

// Memory as the system reports it, in kilobytes; nullopt where it cannot
// tell.
struct MemoryFigures {
  std::optional<std::uint64_t> total_kb;      // physical memory
  std::optional<std::uint64_t> available_kb;  // what the program could still take
  std::optional<std::uint64_t> resident_kb;   // the program's own, in memory
  std::optional<std::uint64_t> virtual_kb;    // the program's own address space
};

// What RunCommand gives when the command processor could not be started.
inline constexpr int kCommandNotStarted = -1;

class System {
 public:
  virtual ~System() = default;
  virtual std::optional<std::string> GetEnv(const std::string& name) const = 0;
  virtual std::string CurrentDirectory() const = 0;
  virtual CountryInfo Country() const = 0;
  // Kernel name and release, where the DOS version would be shown.
  virtual std::string KernelName() const = 0;
  // Runs a command through the command processor (processor -c command)
  // with the terminal in its normal mode; an empty command starts the
  // processor itself, an interactive shell. The exit status, or
  // kCommandNotStarted when the processor could not be started.
  virtual int RunCommand(const std::string& command) = 0;
  virtual MemoryFigures Memory() const = 0;
  // Sets an environment variable of this process, inherited by the children
  // RunCommand starts (PROMPT for a shell).
  virtual void SetEnv(const std::string& name, const std::string& value) = 0;
  // The printer device: a pipe into the print command (platform/print_pipe.h).
  virtual Result<std::unique_ptr<PrintPipe>> OpenPrinter(const std::string& command) = 0;
  // Whether the print command's program can be found at all.
  virtual bool PrinterAvailable(const std::string& command) const = 0;
};

// The real process environment.
System& RealSystem();

// A System with chosen answers, for tests.
class FakeSystem : public System {
 public:
  std::optional<std::string> GetEnv(const std::string& name) const override;
  std::string CurrentDirectory() const override { return cwd; }
  CountryInfo Country() const override { return country; }
  std::string KernelName() const override { return kernel; }
  int RunCommand(const std::string& command) override {
    commands.push_back(command);
    if (on_command)
      on_command(command);
    return command_status;
  }
  void SetEnv(const std::string& name, const std::string& value) override;
  // A printer that keeps what it is given in `printed`.
  Result<std::unique_ptr<PrintPipe>> OpenPrinter(const std::string& command) override;
  bool PrinterAvailable(const std::string&) const override { return printer_present; }
  MemoryFigures Memory() const override { return memory; }

  std::vector<std::pair<std::string, std::string>> env;
  MemoryFigures memory;
  std::string cwd = "/";
  CountryInfo country;
  std::string kernel = "Linux 6.1";
  std::vector<std::string> commands;
  int command_status = 0;

  // The fake printer: the commands it was opened with, the bytes it took,
  // and failures to give (an empty text gives none).
  bool printer_present = true;
  std::vector<std::string> print_commands;
  std::string printed;
  std::string printer_open_error;
  std::string printer_write_error;
  std::string printer_close_error;
  int printer_closes = 0;
  // What the child does (writes files, as an editor would), when set.
  std::function<void(const std::string&)> on_command;
};

// Country settings from a locale's date format (nl_langinfo D_FMT), time
// format (T_FMT) and name ("de_DE.UTF-8"): the order of day, month and year,
// the first separator after a date field, the time separator (":" unless the
// format has another) and country code 49 for German.
CountryInfo CountryInfoFromFormats(const std::string& date_format, const std::string& time_format,
                                   const std::string& locale_name);
// Country settings of an installed locale ("" for the one the environment
// chooses); nullopt when the locale is not installed.
std::optional<CountryInfo> CountryInfoOfLocale(const std::string& locale_name);

}  // namespace tessel
