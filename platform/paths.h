// Where things are: configured DOS-style paths mapped onto this system, the
// program and INI paths, the temporary directory and private temporary files,
// program search on PATH, and the command processor. Paths are used exactly
// as found or configured, never re-cased.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/status.h"
#include "platform/system.h"

namespace tessel {

// A path from the configuration (INI, setup file, command line): "\" becomes
// "/", and a drive prefix "X:" is replaced by the directory named in the
// environment variable TESSEL_DRIVE_X (kept as it is when that is unset).
std::string MapConfiguredPath(const std::string& path, const System& system);

// A configured path found on this system the way DOS finds it: mapped as
// MapConfiguredPath does, then, for a path written the DOS way (with a drive
// letter or a "\"), every component below the drive's directory (below "/"
// or the current directory without a drive) found regardless of case, since
// the DOS programs that share the files never mind it. The drive's own
// directory and paths written the Unix way are used as they are; a component
// found in no spelling stays as written.
std::string FindConfiguredPath(const std::string& path, const System& system, FileSystem& fs);

// The directories of PATH, split at ":", in order; an empty entry is the
// current directory.
std::vector<std::string> SearchPath(const System& system);

// The program's own path from argv[0]: with a "/" taken relative to the start
// directory, without one searched on PATH. Links are not followed, so the
// path names the link itself.
std::string ProgramPath(const std::string& argv0, const System& system, FileSystem& fs);

// The INI file: TESSEL_INI when set, else the program path with the extension
// ".ini", found case-insensitively beside the program.
std::string IniPath(const std::string& program_path, const System& system, FileSystem& fs);

// TEMP, else TMP, else TMPDIR, else /tmp; one trailing "/" removed.
std::string TempDirectory(const System& system);

// The full path of a program file: the current directory first, then the
// directories of PATH in order, names found case-insensitively; empty when
// there is none.
std::string FindProgram(const std::string& name, const System& system, FileSystem& fs);

// FindProgram for several names: each directory of the search is listed at
// most once for all of them (a PATH directory of thousands of entries costs
// more to list than the rest of the start-up).
class ProgramSearch {
 public:
  ProgramSearch(const System& system, FileSystem& fs);
  std::string Find(const std::string& name);

 private:
  FileSystem& fs_;
  std::vector<std::string> dirs_;
  // The names of each directory once listed; nullopt when it cannot be.
  std::map<std::string, std::optional<std::vector<std::string>>> listed_;
};

// dir, "/", eight upper-case hexadecimal digits of random, and extension
// (".SWP", ".$$$", ...).
std::string TempFileName(const std::string& dir, std::uint32_t random,
                         const std::string& extension);
// The same with a fresh random part.
std::string TempFileName(const std::string& dir, const std::string& extension);

struct TempFile {
  std::string path;
  std::unique_ptr<File> file;
};
// Creates a new private temporary file (exclusive, no links followed, mode
// 0600) with a random name in dir; retries when the name is taken. random
// gives the random parts (a system source when empty).
Result<TempFile> CreateTempFile(FileSystem& fs, const std::string& dir,
                                const std::string& extension,
                                const std::function<std::uint32_t()>& random = {});

// text as one word for the shell: in single quotes, each "'" written '\''.
std::string QuoteForShell(const std::string& text);

// COMSPEC when set, else SHELL, else /bin/sh.
std::string CommandProcessor(const System& system);

}  // namespace tessel
