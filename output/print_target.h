// Where a print run's bytes go: the print command's pipe or a text file.
// Bytes are collected and sent in large pieces; the first failure is kept
// and reported again by Close, where the run shows it.
#pragma once

#include <memory>
#include <string>

#include "platform/files.h"
#include "platform/print_pipe.h"
#include "platform/status.h"

namespace tessel {

class PrintTarget {
 public:
  // An output file, opened; truncate_at_start: its old contents go when the
  // first bytes are sent (so a run given up before leaves it as it was).
  PrintTarget(std::unique_ptr<File> file, bool truncate_at_start, bool created);
  explicit PrintTarget(std::unique_ptr<PrintPipe> printer);
  ~PrintTarget();
  PrintTarget(const PrintTarget&) = delete;
  PrintTarget& operator=(const PrintTarget&) = delete;

  bool printer() const { return printer_ != nullptr; }
  // The bytes waiting to be sent; append to it, then call Sent().
  std::string& buffer() { return buffer_; }
  // Sends the buffer once it has grown large.
  void Sent() {
    if (buffer_.size() >= kChunk)
      Flush();
  }
  // Sends what is waiting now; false once anything failed.
  bool Flush();
  bool failed() const { return !error_.ok(); }
  // Sends the rest and closes: the first failure of the run, if any.
  Status Close();
  // Closes without a word; a file created for this run and never written
  // is removed again.
  void Abandon(FileSystem& fs);

 private:
  static constexpr std::size_t kChunk = 256 * 1024;

  std::unique_ptr<File> file_;
  std::unique_ptr<PrintPipe> printer_;
  bool truncate_at_start_ = false;
  bool created_ = false;
  bool written_ = false;
  std::string buffer_;
  Status error_;
};

}  // namespace tessel
