/*
 * Opens a write session, checks that the record exists, overwrites it and closes the session,
 * gathering the failure text for a report at the end.
 */
#include "view/header_writes.h"

#include <string>

#include "core/base_write.h"

namespace tessel {

bool WriteHeaderBack(Context& ctx, std::uint32_t recno, const MsgHdr& header) {
  WriteSession session = RunWriteSession(ctx);
  if (!BeginBaseWrite(ctx, session))
    return false;
  std::string failure;
  Result<std::uint32_t> count = session.header_file().RecordCount();
  // Writing past the end would put the header where no record was.
  if (!count.ok() || recno >= *count) {
    failure = "Unable to locate record# " + std::to_string(recno) + " in Msghdr.Bbs";
  } else if (Status written = session.WriteHeader(recno, header); !written.ok()) {
    failure = written.message();
  }
  // Closed on success and failure alike, and before the report, so the base is not held during its
  // pause.
  EndBaseWrite(ctx, session);
  if (failure.empty())
    return true;
  ReportWriteFailure(ctx, failure);
  return false;
}

}  // namespace tessel
