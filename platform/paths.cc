/*
 * Turns names from settings, the command line and the environment into usable paths, and makes
 * names for temporary files. Environment variables and the current directory come from System, and
 * disk lookups go through FileSystem. Configured paths first have their drive mapped to a
 * directory and may then be matched against the disk part by part without regard to case. Program
 * lookups walk the PATH entries, with ProgramSearch keeping directory listings between calls.
 */
#include "platform/paths.h"
#include "platform/signals.h"

#include <algorithm>
#include <random>

namespace tessel {

namespace {

// An environment variable that is set and not empty.
std::optional<std::string> NonEmptyEnv(const System& system, const std::string& name) {
  auto value = system.GetEnv(name);
  if (value && value->empty())
    return std::nullopt;
  return value;
}

bool IsAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char AsciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// dir made absolute against the current directory.
std::string Absolute(const std::string& dir, const System& system) {
  if (!dir.empty() && dir.front() == '/')
    return dir;
  // Leading "./" pieces are dropped, so "././bin" under /home/u joins as "bin". A ".." is not
  // resolved and stays in the result.
  std::string rest = dir;
  while (rest.rfind("./", 0) == 0)
    rest.erase(0, 2);
  if (rest == ".")
    rest.clear();
  return JoinPath(system.CurrentDirectory(), rest);
}

bool IsFile(FileSystem& fs, const std::string& path) {
  return fs.Exists(path) && !fs.IsDirectory(path);
}

}  // namespace

// Backslashes become slashes even when no drive is mapped. With TESSEL_DRIVE_C set to "/srv/c/",
// "c:\data\x" turns into "c:/data/x", the root is trimmed to "/srv/c", and the result is
// "/srv/c/data/x". With the variable unset or empty, "c:/data/x" is returned.
std::string MapConfiguredPath(const std::string& path, const System& system) {
  std::string out = path;
  for (char& c : out) {
    if (c == '\\')
      c = '/';
  }
  if (out.size() < 2 || !IsAsciiLetter(out[0]) || out[1] != ':')
    return out;
  auto drive = NonEmptyEnv(system, std::string("TESSEL_DRIVE_") + AsciiUpper(out[0]));
  if (!drive)
    return out;
  std::string root = *drive;
  while (root.size() > 1 && root.back() == '/')
    root.pop_back();
  const std::string rest = out.substr(2);
  if (rest.empty())
    return root;
  // "X:/dir" and the drive-relative "X:dir" both lie under the drive's root.
  if (rest.front() == '/')
    return root == "/" ? rest : root + rest;
  return JoinPath(root, rest);
}

std::string FindConfiguredPath(const std::string& path, const System& system, FileSystem& fs) {
  const std::string mapped = MapConfiguredPath(path, system);
  const bool has_drive = path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == ':';
  std::string found;  // the part kept as it is
  if (has_drive) {
    // An unmapped drive names nothing here; the mapped one is the
    // operator's own directory.
    if (mapped.size() >= 2 && mapped[1] == ':')
      return mapped;
    // The variable is known to be set here, since an unmapped drive has already returned. The
    // trimming must match MapConfiguredPath, because the root's length marks how much of mapped is
    // kept without a lookup.
    std::string root = *NonEmptyEnv(system, std::string("TESSEL_DRIVE_") + AsciiUpper(path[0]));
    while (root.size() > 1 && root.back() == '/')
      root.pop_back();
    found = mapped.substr(0, std::min(root.size(), mapped.size()));
  } else if (path.find('\\') == std::string::npos) {
    // A path with neither drive nor backslash is taken as a native one and gets no
    // case-insensitive lookup.
    return mapped;
  } else if (!mapped.empty() && mapped.front() == '/') {
    found = "/";
  }
  std::size_t at = found.size();
  while (at < mapped.size()) {
    std::size_t end = mapped.find('/', at);
    if (end == std::string::npos)
      end = mapped.size();
    const std::string part = mapped.substr(at, end - at);
    if (!part.empty()) {
      // Found in the directory so far: exactly, else in another spelling.
      const std::string next = FindNoCase(fs, found.empty() ? "." : found, part);
      // Only the last component of the match is appended, which keeps the "." used for an empty
      // prefix out of the result. Empty parts, such as the one before the slash after the root,
      // are skipped.
      found = JoinPath(found, BaseName(next));
    }
    at = end + 1;
  }
  // A trailing separator stays: the callers strip it as written.
  if (mapped.size() > 1 && mapped.back() == '/' && found.back() != '/')
    found += '/';
  return found;
}

// An empty entry means the current directory: "/bin::/usr/bin" gives "/bin", "." and "/usr/bin".
// An unset or empty PATH gives no directories at all.
std::vector<std::string> SearchPath(const System& system) {
  std::vector<std::string> dirs;
  auto path = system.GetEnv("PATH");
  if (!path || path->empty())
    return dirs;
  std::size_t start = 0;
  for (;;) {
    const std::size_t colon = path->find(':', start);
    const std::string entry = path->substr(start, colon - start);
    dirs.push_back(entry.empty() ? "." : entry);
    if (colon == std::string::npos)
      break;
    start = colon + 1;
  }
  return dirs;
}

// A name containing a slash is never searched for. If PATH has no such file, the result is a path
// in the current directory that has not been checked for existence.
std::string ProgramPath(const std::string& argv0, const System& system, FileSystem& fs) {
  // Started without an argument 0: fall back to the program's own name.
  const std::string name = argv0.empty() ? "tessel" : argv0;
  if (name.find('/') != std::string::npos)
    return Absolute(name, system);
  for (const std::string& dir : SearchPath(system)) {
    std::string candidate = JoinPath(Absolute(dir, system), name);
    if (IsFile(fs, candidate))
      return candidate;
  }
  return JoinPath(system.CurrentDirectory(), name);
}

std::string IniPath(const std::string& program_path, const System& system, FileSystem& fs) {
  if (auto configured = NonEmptyEnv(system, "TESSEL_INI"))
    return *configured;
  std::string base = BaseName(program_path);
  // Only the last extension is replaced, and a dot in first place does not count as one:
  // "tessel.exe" gives "tessel.ini", ".tessel" gives ".tessel.ini".
  const std::size_t dot = base.rfind('.');
  if (dot != std::string::npos && dot > 0)
    base.erase(dot);
  return FindNoCase(fs, DirName(program_path), base + ".ini");
}

std::string TempDirectory(const System& system) {
  for (const char* name : {"TEMP", "TMP", "TMPDIR"}) {
    if (auto dir = NonEmptyEnv(system, name)) {
      std::string out = *dir;
      if (out.size() > 1 && out.back() == '/')
        out.pop_back();
      return out;
    }
  }
  return "/tmp";
}

std::string FindProgram(const std::string& name, const System& system, FileSystem& fs) {
  return ProgramSearch(system, fs).Find(name);
}

// The current directory is searched ahead of PATH. The list is fixed here, so later changes to
// either are not noticed.
ProgramSearch::ProgramSearch(const System& system, FileSystem& fs) : fs_(fs) {
  dirs_.push_back(system.CurrentDirectory());
  for (const std::string& dir : SearchPath(system))
    dirs_.push_back(Absolute(dir, system));
}

std::string ProgramSearch::Find(const std::string& name) {
  if (name.empty())
    return "";
  for (const std::string& dir : dirs_) {
    // As FindNoCase: the exact name first, else the listing's match.
    std::string candidate = JoinPath(dir, name);
    if (!fs_.Exists(candidate)) {
      // The entry is created before listing, so a directory that cannot be listed is not tried
      // again. A file added after the listing is found only by its exact name.
      auto [at, fresh] = listed_.try_emplace(dir);
      if (fresh) {
        Result<std::vector<std::string>> names = fs_.ListNames(dir);
        if (names)
          at->second = std::move(names.value());
      }
      if (at->second) {
        if (std::optional<std::string> match = MatchNoCase(*at->second, name))
          candidate = JoinPath(dir, *match);
      }
    }
    if (IsFile(fs_, candidate))
      return candidate;
  }
  return "";
}

std::string TempFileName(const std::string& dir, std::uint32_t random,
                         const std::string& extension) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string name(8, '0');
  for (int i = 7; i >= 0; --i) {
    // The lowest four bits fill the last digit first: 0x1A2B gives "00001A2B".
    name[static_cast<std::size_t>(i)] = kHex[random & 0xF];
    random >>= 4;
  }
  return JoinPath(dir, name + extension);
}

std::string TempFileName(const std::string& dir, const std::string& extension) {
  std::random_device device;
  return TempFileName(dir, static_cast<std::uint32_t>(device()), extension);
}

Result<TempFile> CreateTempFile(FileSystem& fs, const std::string& dir,
                                const std::string& extension,
                                const std::function<std::uint32_t()>& random) {
  std::random_device device;
  auto next = [&]() -> std::uint32_t {
    return random ? random() : static_cast<std::uint32_t>(device());
  };
  constexpr int kAttempts = 32;
  Status last;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    TempFile temp;
    temp.path = TempFileName(dir, next(), extension);
    auto file = fs.CreateExclusive(temp.path);
    if (file) {
      temp.file = std::move(*file);
      // Reached only once the file has been created, so names that failed are not listed.
      ListTemporaryFile(temp.path);
      return temp;
    }
    last = file.status();
    // Only a name that is taken is worth another try; anything else (no such
    // directory, no space) fails the same way again.
    if (!fs.Exists(temp.path))
      break;
  }
  return last;
}

// A single quote cannot appear inside single quotes in a POSIX shell, so each one closes the
// string, adds an escaped quote and reopens it: it's becomes 'it'\''s'. Empty text gives '', which
// still counts as an argument.
std::string QuoteForShell(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  out += '\'';
  return out;
}

std::string CommandProcessor(const System& system) {
  if (auto comspec = NonEmptyEnv(system, "COMSPEC"))
    return *comspec;
  if (auto shell = NonEmptyEnv(system, "SHELL"))
    return *shell;
  return "/bin/sh";
}

}  // namespace tessel
