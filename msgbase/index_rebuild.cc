// The index rebuild: MSGIDX.BBS, MSGTOIDX.BBS and MSGINFO.BBS from the
// header records alone.
#include "msgbase/index_rebuild.h"

#include <algorithm>
#include <array>
#include <memory>

#include "msgbase/list_load.h"

namespace tessel {

namespace {
void RaiseSaturated(std::uint16_t& counter) {
  if (counter < 0xFFFF) {
    ++counter;
  }
}
}  // namespace

void IndexBuilder::Add(const std::optional<MsgHdr>& header) {
  ++records_;
  if (!header) {
    // An unreadable record still gets its entries, so that index record n
    // keeps describing header record n; it is counted nowhere.
    const MsgToIdxBytes name = EncodeMsgToIdx(MsgToIdx{std::string(kDeletedName)});
    const MsgIdxBytes entry = EncodeMsgIdx(MsgIdx{kDeletedIndexNumber, 0});
    images_.msgtoidx.insert(images_.msgtoidx.end(), name.begin(), name.end());
    images_.msgidx.insert(images_.msgidx.end(), entry.begin(), entry.end());
    return;
  }
  const MsgHdr& h = *header;
  const MsgToIdxBytes name = EncodeMsgToIdx(MsgToIdx{ToIdxName(h)});
  const MsgIdxBytes entry = EncodeMsgIdx(IndexEntryFor(h));
  images_.msgtoidx.insert(images_.msgtoidx.end(), name.begin(), name.end());
  images_.msgidx.insert(images_.msgidx.end(), entry.begin(), entry.end());
  MsgInfo& info = images_.info;
  if (info.low == 0) {
    info.low = static_cast<std::uint16_t>(h.msgnum);
  }
  // high is the largest number of all headers, deleted ones included, so a
  // peer's next number never repeats one; total and the folder counters
  // count the messages that are not deleted.
  highest_ = std::max<std::int32_t>(highest_, h.msgnum);
  info.high = static_cast<std::uint16_t>(highest_);
  if (!IsDeleted(h)) {
    RaiseSaturated(info.total);
    if (ValidFolder(h.board)) {
      RaiseSaturated(info.perboard[h.board - 1u]);
    }
  }
}

IndexImages IndexBuilder::Finish() const {
  IndexImages out = images_;
  out.msginfo = EncodeMsgInfo(out.info);
  return out;
}

IndexImages ComputeIndexImages(std::span<const std::optional<MsgHdr>> headers) {
  IndexBuilder builder;
  for (const auto& h : headers) {
    builder.Add(h);
  }
  return builder.Finish();
}

namespace {

std::string UnableToCreateText(const std::string& path) {
  return "Unable to create file " + path;
}
std::string UnableToWriteText(const std::string& path) {
  return "Unable to write to file " + path;
}

struct Target {
  std::string path;
  std::unique_ptr<File> file;
};

}  // namespace

RebuildResult RebuildIndexFiles(FileSystem& fs, const std::string& base_dir,
                                HeaderFile& header_file, RebuildProgress* progress) {
  RebuildResult result;
  result.fatal = header_file.SwitchToWriting();
  if (!result.fatal) {
    return result;
  }

  // All three files are opened before any is emptied, so a file that cannot
  // be opened (another program holds it) leaves the old index intact.
  std::array<Target, 3> targets{{{BaseFilePath(fs, base_dir, kMsgInfoName), nullptr},
                                 {BaseFilePath(fs, base_dir, kMsgIdxName), nullptr},
                                 {BaseFilePath(fs, base_dir, kMsgToIdxName), nullptr}}};
  OpenOptions options;
  options.mode = OpenMode::kReadWriteDenyWrite;
  options.create = true;
  for (Target& t : targets) {
    auto opened = fs.Open(t.path, options);
    if (!opened) {
      result.failures.push_back(UnableToCreateText(t.path));
      for (Target& other : targets) {
        if (other.file) {
          other.file->Close();
        }
      }
      result.fatal = header_file.SwitchToReading();
      return result;
    }
    t.file = std::move(opened.value());
  }

  // Without the number of headers nothing can be rebuilt: writing empty
  // index files would lose the index of every message.
  auto records = header_file.RecordCount();
  if (!records) {
    result.failures.push_back(UnableToAccessText(header_file.path()));
    for (Target& t : targets) {
      t.file->Close();
    }
    result.fatal = header_file.SwitchToReading();
    return result;
  }
  IndexBuilder builder;
  const std::uint32_t n = *records;
  if (progress) {
    progress->Begin(n);
  }
  for (std::uint32_t r = 0; r < n; ++r) {
    auto header = header_file.Read(r);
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

  const std::array<std::span<const std::uint8_t>, 3> contents{
      std::span<const std::uint8_t>(images.msginfo), std::span<const std::uint8_t>(images.msgidx),
      std::span<const std::uint8_t>(images.msgtoidx)};
  for (std::size_t i = 0; i < targets.size(); ++i) {
    Status written = targets[i].file->Truncate(0);
    if (written && !contents[i].empty()) {
      written = targets[i].file->WriteAt(0, contents[i]);
    }
    if (!written) {
      result.failures.push_back(UnableToWriteText(targets[i].path));
    }
  }
  for (Target& t : targets) {
    if (!t.file->Close()) {
      result.failures.push_back(UnableToCloseText(t.path));
    }
  }
  result.fatal = header_file.SwitchToReading();
  return result;
}

}  // namespace tessel
