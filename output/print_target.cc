/*
 * Gathers output in a string and passes it on to either a file or a pipe. Flush sends the bytes
 * and keeps the first error; from then on waiting bytes are dropped, not sent. Close flushes and
 * reports that error ahead of its own, while Abandon discards what waits.
 */
#include "output/print_target.h"

#include <cstdint>
#include <span>

namespace tessel {

PrintTarget::PrintTarget(std::unique_ptr<File> file, bool truncate_at_start, bool created)
    : file_(std::move(file)), truncate_at_start_(truncate_at_start), created_(created) {}

PrintTarget::PrintTarget(std::unique_ptr<PrintPipe> printer) : printer_(std::move(printer)) {}

PrintTarget::~PrintTarget() = default;

bool PrintTarget::Flush() {
  if (!error_.ok()) {
    buffer_.clear();
    return false;
  }
  if (buffer_.empty())
    return true;
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(buffer_.data()),
                                            buffer_.size());
  if (printer_ != nullptr) {
    error_ = printer_->Write(bytes);
  } else if (file_ != nullptr) {
    if (truncate_at_start_ && !written_)
      error_ = file_->Truncate(0);
    if (error_.ok())
      error_ = file_->Append(bytes);
  }
  // Set even when sending failed: the file may hold part of the output, so Abandon must not remove
  // it, and a second truncation would wipe what was already sent.
  written_ = true;
  buffer_.clear();
  return error_.ok();
}

Status PrintTarget::Close() {
  Flush();
  // A file replaced by an empty run is emptied all the same.
  if (error_.ok() && file_ != nullptr && truncate_at_start_ && !written_)
    error_ = file_->Truncate(0);
  Status closed;
  if (printer_ != nullptr) {
    closed = printer_->Close();
    printer_.reset();
  } else if (file_ != nullptr) {
    closed = file_->Close();
    file_.reset();
  }
  return error_.ok() ? closed : error_;
}

void PrintTarget::Abandon(FileSystem& fs) {
  buffer_.clear();
  std::string path;
  if (file_ != nullptr) {
    path = file_->path();
    file_->Close();
    file_.reset();
  }
  if (printer_ != nullptr) {
    printer_->Close();
    printer_.reset();
  }
  if (created_ && !written_ && !path.empty())
    fs.Remove(path);
}

}  // namespace tessel
