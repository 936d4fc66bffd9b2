// The attributes every child program starts with: default handling of the
// signals the program itself catches or ignores, and nothing blocked, so a
// child behaves as it would started from a shell.
#pragma once

#include <spawn.h>

namespace tessel {

class ChildSpawnAttributes {
 public:
  ChildSpawnAttributes();
  ~ChildSpawnAttributes();
  ChildSpawnAttributes(const ChildSpawnAttributes&) = delete;
  ChildSpawnAttributes& operator=(const ChildSpawnAttributes&) = delete;

  posix_spawnattr_t* get() { return &attr_; }
  // Adds to the flags set by the constructor.
  void AddFlags(short flags);

 private:
  posix_spawnattr_t attr_;
  short flags_ = 0;
};

}  // namespace tessel
