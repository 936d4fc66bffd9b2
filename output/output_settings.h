// The two small dialogs in front of a print run: the page layout before
// printing and the export options before writing a file, and the printable
// page derived from the stored layout.
#pragma once

#include <optional>

#include "core/settings.h"

namespace tessel {

struct Context;

// The options of one file export.
struct ExportOptions {
  bool sprint = false;            // the sprintformat setting
  bool editor_table = false;      // off at the start of each run
  bool suppress_kludges = false;  // the working "Suppress ^a info"
  bool reply_linked = true;       // on at the start of each run
};

// The printable page of a stored layout: lines = page length - top margin -
// bottom margin, width = page width - left margin, in signed arithmetic.
// nullopt when fewer than one line or fewer than eight characters remain,
// which leave no room for a text line.
std::optional<PrintLayout> DerivePrintLayout(const PrinterSettings& stored);

// The page layout dialog: shows the stored layout, lets the operator change
// it, stores it and derives ctx.print_layout. A layout without a printable
// page is refused (alarm) and edited again. True when left with Esc (the
// stored layout then stays as it was).
bool PageLayoutDialog(Context& ctx);

// The file export dialog on options; true when left with Esc (options
// toggled before stay toggled).
bool FileExportDialog(Context& ctx, ExportOptions& options);

}  // namespace tessel
