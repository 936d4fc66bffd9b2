#include "msgbase/message_delete.h"

namespace tessel {

namespace {

// Sets one link field of the message numbered msgnum to 0.
bool ClearLink(WriteSession& session, const MsgList& list, std::uint16_t msgnum,
               std::uint16_t MsgHdr::*link) {
  if (msgnum == 0 || msgnum > 32767)
    return false;
  const NodeId node = list.FirstRecordWithNumber(static_cast<std::int16_t>(msgnum));
  if (node == kNoNode)
    return false;
  const std::uint32_t recno = list[node].recno;
  Result<MsgHdr> header = session.header_file().Read(recno);
  if (!header)
    return false;
  (*header).*link = 0;
  return session.WriteHeader(recno, *header).ok();
}

}  // namespace

bool DeleteMessage(WriteSession& session, const MsgList& list, NodeId node) {
  const std::uint32_t recno = list[node].recno;
  Result<MsgHdr> header = session.header_file().Read(recno);
  if (!header || IsDeleted(*header))
    return false;
  header->msgattr |= kMsgDeleted;
  if (!session.WriteHeader(recno, *header))
    return false;
  UnlinkDeleted(session, list, *header);
  return true;
}

int UnlinkDeleted(WriteSession& session, const MsgList& list, const MsgHdr& deleted) {
  int written = 0;
  written += ClearLink(session, list, deleted.prevreply, &MsgHdr::nextreply) ? 1 : 0;
  written += ClearLink(session, list, deleted.nextreply, &MsgHdr::prevreply) ? 1 : 0;
  return written;
}

}  // namespace tessel
