/*
 * Works out the values that depend on other settings: the effective print command, the page
 * layout, the system text and the folder entries. Cut enforces the length limits here. Nothing is
 * cached, so a result taken before a setting changes stays as it was.
 */
#include "core/settings.h"

#include "platform/print_pipe.h"

namespace tessel {

std::string Cut(std::string_view text, std::size_t max) {
  return std::string(text.substr(0, max));
}

std::string PrintCommandOf(const Settings& settings) {
  return settings.printcommand.empty() ? std::string(kDefaultPrintCommand) : settings.printcommand;
}

void FolderNames::Set(int folder, std::string_view name, bool excluded) {
  // Clearing also drops the exclusion flag, whatever the caller passed in excluded.
  if (name.empty()) {
    Clear(folder);
    return;
  }
  // Both tables ignore a folder outside 1 .. 200, so no check is needed here.
  names_.Set(folder, Cut(name, kFolderNameMax));
  excluded_.Set(folder, excluded);
}

void FolderNames::Clear(int folder) {
  names_.Set(folder, std::string(kUndefinedFolder));
  excluded_.Set(folder, false);
}

void FolderNames::ClearAll() {
  names_.Fill(std::string(kUndefinedFolder));
  excluded_.Fill(false);
}

std::array<std::uint8_t, 256> PrinterSettings::IdentityTranslation() {
  std::array<std::uint8_t, 256> table{};
  for (std::size_t c = 0; c < table.size(); ++c)
    table[c] = static_cast<std::uint8_t>(c);
  return table;
}

PrintLayout PrintLayout::From(const PrinterSettings& printer) {
  PrintLayout layout;
  // With the default settings this is 64 - 4 - 2 = 58 lines, and the width is 78 - 7 = 71.
  layout.printable_lines = printer.page_length - printer.bottom_margin - printer.top_margin;
  layout.printable_width = printer.page_width - printer.left_margin;
  layout.left_margin = printer.left_margin;
  layout.top_margin = printer.top_margin;
  layout.bottom_margin = printer.bottom_margin;
  layout.suppress_kludges = printer.suppress_kludges;
  return layout;
}

std::string Settings::SystemText() const {
  std::string text = address_text;
  if (!system_name.empty() && !system_location.empty()) {
    text += " " + system_name + " (" + system_location + ")";
  }
  return Cut(text, 115);
}

}  // namespace tessel
