// The index rebuild: MSGIDX.BBS, MSGTOIDX.BBS and MSGINFO.BBS from the
// header records alone.
#include "msgbase/index_rebuild.h"

#include "msgbase/header_reader.h"
#include "msgbase/list_load.h"
#include "msgbase/write_session.h"

namespace tessel {

namespace {

// Ends the session and files its failure with the rebuild's.
void EndSession(WriteSession& session, RebuildResult& result) {
  SessionStatus ended = session.End();
  if (ended.fatal()) {
    result.fatal = ended.status();
  } else if (!ended) {
    result.failures.push_back(ended.message());
  }
}

}  // namespace

RebuildResult RebuildIndexFiles(FileSystem& fs, const std::string& base_dir,
                                HeaderFile& header_file, RebuildProgress* progress,
                                int lock_wait_ms) {
  RebuildResult result;
  WriteSession session(fs, base_dir, header_file, lock_wait_ms);
  if (SessionStatus begun = session.Begin(); !begun) {
    if (begun.fatal()) {
      result.fatal = begun.status();
    } else {
      result.failures.push_back(begun.message());
    }
    return result;
  }
  // A file another program holds is found before the long read.
  if (Status opened = session.OpenIndexFiles(); !opened) {
    result.failures.push_back(opened.message());
    EndSession(session, result);
    return result;
  }
  // Without the number of headers nothing can be rebuilt: writing empty
  // index files would lose the index of every message.
  Result<std::uint32_t> records = header_file.RecordCount();
  if (!records) {
    result.failures.push_back(UnableToAccessText(header_file.path()));
    EndSession(session, result);
    return result;
  }
  const std::uint32_t n = *records;
  if (progress) {
    progress->Begin(n);
  }
  IndexBuilder builder;
  builder.Reserve(n);
  HeaderReader reader(header_file);
  for (std::uint32_t r = 0; r < n; ++r) {
    Result<MsgHdr> header = reader.Read(r);
    if (header) {
      builder.Add(*header);
    } else {
      builder.Add(std::nullopt);
      ++result.unreadable;
    }
    if (progress) {
      progress->Step(r + 1, n);
    }
  }
  const IndexImages images = builder.Finish();
  result.processed = builder.records();
  result.info = images.info;
  for (std::string& failure : session.ReplaceIndexFiles(images)) {
    result.failures.push_back(std::move(failure));
  }
  EndSession(session, result);
  return result;
}

}  // namespace tessel
