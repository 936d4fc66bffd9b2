// The program's netmail to its programmer: Alt-C file-requests the next
// version from a distribution system (and tells the programmer which), F1
// asks for help once a run.
#pragma once

#include <string>
#include <string_view>

#include "core/command.h"
#include "core/programmer.h"

namespace tessel {

struct Context;

// Alt-C: the table of distribution systems, the file request to the one
// chosen, and the information netmail when it is not the programmer's own.
void CheckForNewVersionCommand(CommandCall& call);
// F1 in the list.
void HelpRequestCommand(CommandCall& call);
// The help request, once a run; from_list: pressed in the list (the header
// screen passes false).
void SendHelpRequest(Context& ctx, bool from_list);

// "TESSEL226.*" for the title "Tessel [2.25]": the title's first word in
// upper case and the next version (minor + 1; after .99 the next major);
// the first word alone for the programmer's own system.
std::string RequestName(std::string_view title, bool own_system);

// The row highlighted first: the first whose zone and nets hold the
// address, else the zone's fallback row, else the first.
std::size_t DefaultDistributionRow(const DistributionTable& table, const NetAddress& own);

}  // namespace tessel
