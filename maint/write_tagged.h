// Alt-W: the tagged messages copied out of the base, into another Hudson
// base (a new one, or appended to an existing one, duplicates optionally
// left out) or as FidoNet *.MSG files into a directory. The base itself is
// only read.
#pragma once

#include <string>

#include "core/command.h"
#include "msgbase/records.h"
#include "netmail/msg_file.h"

namespace tessel {

struct Context;

void WriteTaggedMessagesCommand(CommandCall& call);

// The two ways out, each after the directory was chosen (it exists).
void CopyTaggedToBase(Context& ctx, const std::string& dir);
void WriteTaggedMsgFiles(Context& ctx, const std::string& dir);

// The *.MSG header of a Hudson message: names cut to 35 and the subject to
// 71 characters (so each field keeps its closing zero), the posting date as
// "DD Mon YY  HH:MM:00" and as a DOS packed date and time, the addresses,
// and the flags mapped to the attribute word.
MsgFileHeader MsgFileHeaderOf(const MsgHdr& header);

}  // namespace tessel
