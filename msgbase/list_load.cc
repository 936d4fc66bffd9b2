// Loading the message list from MSGIDX.BBS, the deleted check and
// appending messages added to the base.
#include "msgbase/list_load.h"

#include <algorithm>
#include <new>
#include <vector>

#include "msgbase/bytes.h"
#include "msgbase/header_reader.h"

namespace tessel {

std::string UnableToAccessText(const std::string& path) {
  return "Unable to access file " + path;
}
std::string NoActiveMessagesText(const std::string& path) {
  return "Found no active messages in " + path;
}

namespace {

constexpr std::string_view kHeapExhaustedText = "No more heap memory available";

// A node for index entry i: numbers of 0 or below mark a deleted entry.
MsgNode NodeFromEntry(std::span<const std::uint8_t> entry, std::uint32_t recno,
                      bool* deleted_entries) {
  MsgNode node;
  node.board = entry[idx::kBoard];
  const std::int16_t msgnum = bytes::GetI16(entry, idx::kMsgnum);
  if (msgnum > 0) {
    node.msgnum = msgnum;
  } else {
    node.msgnum = 0;
    *deleted_entries = true;
  }
  node.recno = recno;
  return node;
}

// Reads the whole index into memory; fewer bytes than asked leave zeros.
Status ReadIndexBytes(FileSystem& fs, const std::string& path, std::vector<std::uint8_t>& data,
                      std::string_view close_failure) {
  auto opened = fs.Open(path, OpenOptions{});
  if (!opened) {
    return Status::Error(UnableToOpenText(path));
  }
  File& file = *opened.value();
  std::size_t have = 0;
  while (have < data.size()) {
    auto got = file.ReadAt(have, std::span(data).subspan(have));
    if (!got || *got == 0) {
      break;
    }
    have += *got;
  }
  if (!file.Close()) {
    return Status::Error(std::string(close_failure));
  }
  return Status::Ok();
}

}  // namespace

Status ReadIndexFile(FileSystem& fs, const std::string& path, std::uint32_t n, IndexReading reading,
                     MsgList& list, LoadObserver* observer) {
  const bool slow = reading == IndexReading::kSlow;
  list.Clear();
  if (observer) {
    observer->Started(path, n, slow);
  }
  bool deleted_entries = false;
  try {
    std::vector<std::uint8_t> data;
    try {
      data.assign(std::size_t{n} * kMsgIdxSize, 0);
    } catch (const std::bad_alloc&) {
      return Status::Error(std::string(slow ? kHeapExhaustedText : kNoMemoryText));
    }
    Status read = ReadIndexBytes(fs, path, data, UnableToCloseText(path));
    if (!read) {
      return read;
    }
    std::vector<MsgNode> nodes;
    nodes.reserve(n);
    for (std::uint32_t i = 0; i < n; ++i) {
      nodes.push_back(NodeFromEntry(
          std::span(data).subspan(std::size_t{i} * kMsgIdxSize, kMsgIdxSize), i, &deleted_entries));
      if (observer) {
        observer->Progress(i + 1, n);
      }
    }
    data = {};
    // Slow reading links the nodes as one sorted insert per entry would,
    // by a single sort instead of a walk from the first node per entry.
    if (slow) {
      list.BuildSorted(nodes);
    } else {
      list.BuildInOrder(nodes);
    }
  } catch (const std::bad_alloc&) {
    list.Clear();
    return Status::Error(std::string(slow ? kHeapExhaustedText : kNoMemoryText));
  }
  list.set_count(static_cast<std::int32_t>(list.size()));
  list.set_deleted_entries(deleted_entries);
  return Status::Ok();
}

Status LoadMsgList(FileSystem& fs, const std::string& base_dir, bool slow, MsgList& list,
                   LoadObserver* observer) {
  const std::string path = BaseFilePath(fs, base_dir, kMsgIdxName);
  std::uint64_t size = 0;
  {
    auto opened = fs.Open(path, OpenOptions{});
    if (!opened) {
      return Status::Error(UnableToOpenText(path));
    }
    auto got = opened.value()->Size();
    if (!got) {
      return Status::Error(UnableToAccessText(path));
    }
    size = *got;
    if (!opened.value()->Close()) {
      return Status::Error(UnableToAccessText(path));
    }
  }
  // A short tail behind the last whole record is not an entry.
  const std::uint64_t n64 = size / kMsgIdxSize;
  if (n64 == 0) {
    return Status::Error(std::string(kBaseEmptyText));
  }
  if (n64 < kMinimumMessages) {
    return Status::Error(std::string(kTooFewMessagesText));
  }
  // Record numbers beyond 32 bits cannot be addressed.
  if (n64 > 0xFFFFFFFFu) {
    return Status::Error(std::string(kHeapExhaustedText));
  }
  const auto n = static_cast<std::uint32_t>(n64);
  if (n > kFastReadLimit) {
    slow = true;
  }
  Status read =
      ReadIndexFile(fs, path, n, slow ? IndexReading::kSlow : IndexReading::kFast, list, observer);
  if (!read) {
    return read;
  }
  if (list.count() == 0) {
    return Status::Error(NoActiveMessagesText(path));
  }
  if (static_cast<std::uint32_t>(list.count()) < kMinimumMessages) {
    return Status::Error(std::string(kTooFewMessagesText));
  }
  list.set_current(list.first());
  return Status::Ok();
}

void CheckDeletedEntries(MsgList& list, HeaderFile& header_file) {
  // The headers are read in record order, whatever order the list has
  // (slow reading gathers the deleted entries at its start in reverse file
  // order), so the reader takes them in large runs. A node's number depends
  // only on its own header, so the order of the changes does not matter.
  if (list.empty()) {
    return;
  }
  // A counting sort of the nodes by record number.
  const std::size_t slots = static_cast<std::size_t>(list.HighestRecno()) + 1;
  std::vector<std::uint32_t> start(slots + 1, 0);
  for (std::size_t id = 0; id < list.size(); ++id) {
    ++start[list[static_cast<NodeId>(id)].recno + 1];
  }
  for (std::size_t i = 1; i < start.size(); ++i) {
    start[i] += start[i - 1];
  }
  std::vector<NodeId> order(list.size());
  for (std::size_t id = 0; id < list.size(); ++id) {
    order[start[list[static_cast<NodeId>(id)].recno]++] = static_cast<NodeId>(id);
  }
  // Only two fields count here: the record is not decoded whole.
  HeaderReader reader(header_file);
  for (const NodeId id : order) {
    Result<MsgHdrBytes> raw = reader.ReadRaw(list[id].recno);
    if (raw && HasFlag((*raw)[hdr::kMsgattr], kMsgDeleted)) {
      list.SetMsgnum(id, bytes::GetI16(*raw, hdr::kMsgnum));
    }
  }
}

std::int32_t AppendNewMessages(MsgList& list, HeaderFile& header_file, MsgInfo* info,
                               std::optional<std::int64_t> highest_known) {
  const std::int64_t highest = highest_known.value_or(list.HighestRecno());
  auto records = header_file.RecordCount();
  std::int32_t appended = 0;
  if (records) {
    for (std::int64_t r = highest + 1; r < static_cast<std::int64_t>(*records); ++r) {
      auto header = header_file.Read(static_cast<std::uint32_t>(r));
      // An unreadable header is skipped.
      if (!header || IsDeleted(*header)) {
        continue;
      }
      MsgNode node;
      node.board = header->board;
      node.msgnum = header->msgnum;
      node.recno = static_cast<std::uint32_t>(r);
      list.Append(node);
      if (info) {
        info->Raise(header->board);
      }
      ++appended;
    }
  }
  list.set_current(list.last());
  return appended;
}

}  // namespace tessel
