// The names list of Alt-K: up to 100 person names whose messages the
// operator wants to find quickly, kept sorted, no two alike apart from
// letter case. It starts with the user names of the mailer setup and is
// completed from TAGNAMES.TXT, which the editor can write back. The list
// lives for the run (Context::names_list).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/status.h"

namespace tessel {

inline constexpr std::size_t kNamesListMax = 100;
inline constexpr std::size_t kListNameMax = 35;

class NamesList {
 public:
  const std::vector<std::string>& names() const { return names_; }
  std::size_t size() const { return names_.size(); }
  bool empty() const { return names_.empty(); }
  bool full() const { return names_.size() >= kNamesListMax; }

  // True when no entry equals the name apart from letter case; the entry
  // at `except` (an entry being edited) is not compared.
  bool IsNewName(std::string_view name, std::size_t except = kNamesListMax) const;
  // Appends a name that is not empty, is new and fits; false otherwise.
  bool Add(std::string_view name);
  // Puts a new text in place of an entry when it is not empty and no other
  // entry equals it; false otherwise.
  bool Replace(std::size_t index, std::string_view name);
  void Remove(std::size_t index);
  // Orders the entries by their plain-ASCII, upper-cased form ("Müller"
  // sorts as "MUELLER").
  void Sort();
  // The index of an entry, size() when it is not there.
  std::size_t IndexOf(std::string_view name) const;

  // Set once the editor was left with Enter and the messages were tagged;
  // until then every Alt-K reads the file again.
  bool loaded = false;
  // The setup's user names went in (once per run).
  bool seeded = false;

 private:
  std::vector<std::string> names_;
};

// The names of a TAGNAMES.TXT text, in file order: each line trimmed of
// blanks, a ";" and what follows it dropped, trimmed again, cut to 35
// characters; empty lines left out. Lines end in CR LF or LF.
std::vector<std::string> ParseNamesFile(std::string_view text);

// The text of TAGNAMES.TXT for the names, CR LF line ends: a comment head
// naming the path and the time of writing, one name a line behind two
// blanks, a comment foot naming the program.
std::string NamesFileText(const std::vector<std::string>& names, std::string_view path,
                          const LocalDateTime& now);

// Writes the file in "deny write" mode. The space is reserved before the
// old contents are written over, so a full disk leaves them whole. Errors:
// "Unable to access file " + path when it cannot be written, "Unable to
// close file " + path when the close fails (the names are in it then).
struct NamesFileWrite {
  Status written;
  Status closed;
};
NamesFileWrite WriteNamesFile(FileSystem& fs, const std::string& path, std::string_view text);

}  // namespace tessel
