/*
 * Keeps a bounded list of names in memory and converts such names to and from the text of a names
 * file. Add and Replace let a name in only after IsNewName has compared it with the entries
 * already there; neither of them sorts, so a caller that wants order runs Sort afterwards.
 * ParseNamesFile and NamesFileText work on text alone, and WriteNamesFile puts finished text on
 * disk without knowing its format.
 */
#include "maint/names_list.h"

#include <utility>

#include "core/context.h"
#include "ui/dates.h"
#include "ui/text.h"

namespace tessel {
namespace {

std::string Trimmed(std::string_view text) {
  return TrimChar(text, ' ');
}

std::string SortKey(std::string_view name) {
  return UpperText(AsciiName(name));
}

}  // namespace

// The default for except is 100, one past the highest index a full list can have, so a plain call
// compares every entry.
bool NamesList::IsNewName(std::string_view name, std::size_t except) const {
  const std::string upper = UpperText(name);
  for (std::size_t i = 0; i < names_.size(); ++i) {
    if (i != except && UpperText(names_[i]) == upper)
      return false;
  }
  return true;
}

bool NamesList::Add(std::string_view name) {
  if (name.empty() || full() || !IsNewName(name))
    return false;
  names_.emplace_back(name.substr(0, kListNameMax));
  return true;
}

bool NamesList::Replace(std::size_t index, std::string_view name) {
  // Passing index as the exception lets an entry change only its letter case, as from "ann lee" to
  // "Ann Lee", without clashing with itself.
  if (index >= names_.size() || name.empty() || !IsNewName(name, index))
    return false;
  names_[index] = std::string(name.substr(0, kListNameMax));
  return true;
}

void NamesList::Remove(std::size_t index) {
  if (index < names_.size())
    names_.erase(names_.begin() + static_cast<std::ptrdiff_t>(index));
}

void NamesList::Sort() {
  // Every pair compared once and swapped when out of order: at most 100
  // names, and equal keys keep the order this gives on every run.
  for (std::size_t i = 0; i < names_.size(); ++i) {
    for (std::size_t j = i + 1; j < names_.size(); ++j) {
      if (SortKey(names_[i]) > SortKey(names_[j]))
        std::swap(names_[i], names_[j]);
    }
  }
}

// The match is exact, letter case included, unlike the one in IsNewName.
std::size_t NamesList::IndexOf(std::string_view name) const {
  for (std::size_t i = 0; i < names_.size(); ++i) {
    if (names_[i] == name)
      return i;
  }
  return names_.size();
}

std::vector<std::string> ParseNamesFile(std::string_view text) {
  std::vector<std::string> names;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without a line feed gives npos: substr has then taken the whole rest, and the
    // emptied text ends the loop.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // The CR has to go before trimming, because Trimmed strips blanks only and would stop at it.
    if (!line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    std::string name = Trimmed(line);
    // "  Ann Lee ; boss" is first trimmed to "Ann Lee ; boss", then cut at the semicolon and
    // trimmed again to "Ann Lee". A line that starts with a semicolon becomes empty and is dropped
    // below.
    if (const std::size_t comment = name.find(';'); comment != std::string::npos)
      name = Trimmed(std::string_view(name).substr(0, comment));
    if (name.size() > kListNameMax)
      name.resize(kListNameMax);
    if (!name.empty())
      names.push_back(std::move(name));
  }
  return names;
}

// ParseNamesFile reads this text back to the names alone: head and foot lines start with a
// semicolon, and the two blanks before a name are trimmed.
std::string NamesFileText(const std::vector<std::string>& names, std::string_view path,
                          const LocalDateTime& now) {
  constexpr std::string_view kEnd = "\r\n";
  std::string text = ";\r\n";
  text += "; " + std::string(path) + " as of " + TimestampText(now) + std::string(kEnd);
  text += ";\r\n";
  for (const std::string& name : names)
    text += "  " + name + std::string(kEnd);
  text += ";\r\n";
  text += "; updated by " + std::string(kProgramTitle) + std::string(kEnd);
  text += ";\r\n";
  return text;
}

NamesFileWrite WriteNamesFile(FileSystem& fs, const std::string& path, std::string_view text) {
  NamesFileWrite result;
  const Status failed = Status::Error("Unable to access file " + path);
  OpenOptions options;
  options.mode = OpenMode::kReadWriteDenyWrite;
  options.create = true;
  auto file = fs.Open(path, options);
  if (!file) {
    result.written = failed;
    return result;
  }
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const std::span<const std::uint8_t> data(bytes, text.size());
  // Truncate comes last because the new text may be shorter than the old one, whose tail would
  // otherwise be read as further names. The first step that fails skips the rest.
  if (!(*file)->Reserve(data.size()) || !(*file)->WriteAt(0, data) ||
      !(*file)->Truncate(data.size())) {
    result.written = failed;
    return result;
  }
  if (!(*file)->Close())
    result.closed = Status::Error("Unable to close file " + path);
  return result;
}

}  // namespace tessel
