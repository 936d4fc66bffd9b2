/*
 * Marks a message's header record as deleted, then zeroes the facing reply link in the messages
 * its own links name. The deleted bit is written first, and neighbours are touched only once that
 * write succeeds. The lists only turn numbers into record numbers; headers are read afresh from
 * the file, and no list is changed.
 */
#include "msgbase/message_delete.h"

#include <optional>

namespace tessel {
namespace {

struct Neighbour {
  std::uint32_t recno = 0;
  MsgHdr header;
};

// The node of a reply link: a live message before a deleted one of the
// same number (the deleted check gives deleted messages their numbers
// back, so both can be in the list).
std::optional<Neighbour> FindNeighbour(HeaderFile& file,
                                       std::initializer_list<const MsgList*> lists,
                                       std::uint16_t link, std::uint32_t self) {
  // Numbers in the list are signed 16-bit: a link of 40000 would be cast to -25536 and could match
  // an unrelated node.
  if (link == 0 || link > 32767)
    return std::nullopt;
  std::optional<Neighbour> deleted;
  for (const MsgList* list : lists) {
    if (list == nullptr)
      continue;
    for (NodeId node : list->NodesWithNumber(static_cast<std::int16_t>(link))) {
      const std::uint32_t recno = (*list)[node].recno;
      if (recno == self)
        continue;
      Result<MsgHdr> header = file.Read(recno);
      if (!header.ok())
        continue;
      Neighbour found{recno, std::move(header).value()};
      if (!IsDeleted(found.header))
        return found;
      // Only a fallback: the search goes on, so a live message in a later list still wins.
      if (!deleted)
        deleted = std::move(found);
    }
  }
  return deleted;
}

}  // namespace

Result<bool> DeleteMessage(WriteSession& session, const MsgList& list, NodeId node,
                           const MsgList* parked) {
  const std::uint32_t recno = list[node].recno;
  Result<MsgHdr> header = session.header_file().Read(recno);
  if (!header.ok() || IsDeleted(*header))
    return false;
  header->msgattr |= kMsgDeleted;
  if (Status written = session.WriteHeader(recno, *header); !written)
    return written;
  // The count is dropped, so a neighbour that could not be written still leaves the result true.
  if (header->prevreply != 0 || header->nextreply != 0)
    UnlinkDeleted(session, {parked, &list}, *header, recno);
  return true;
}

int UnlinkDeleted(WriteSession& session, std::initializer_list<const MsgList*> lists,
                  const MsgHdr& deleted, std::uint32_t recno) {
  HeaderFile& file = session.header_file();
  int written = 0;
  if (std::optional<Neighbour> before = FindNeighbour(file, lists, deleted.prevreply, recno)) {
    before->header.nextreply = 0;
    if (session.WriteHeader(before->recno, before->header).ok())
      ++written;
  }
  // Looked up after the first write: if both links name one message, a copy read earlier would put
  // its old nextreply back.
  if (std::optional<Neighbour> after = FindNeighbour(file, lists, deleted.nextreply, recno)) {
    after->header.prevreply = 0;
    if (session.WriteHeader(after->recno, after->header).ok())
      ++written;
  }
  return written;
}

}  // namespace tessel
