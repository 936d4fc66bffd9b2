// The classic record lock another Hudson program of this system takes on
// one byte of MSGINFO.BBS while it writes the base: tests hold it, or look
// whether it could be taken, through fcntl as such a program does.
#pragma once

#include <fcntl.h>

#include "msgbase/write_session.h"

namespace tessel::testing {

inline struct flock PeerLockRegion() {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = static_cast<off_t>(kPeerLockOffset);
  lock.l_len = 1;
  return lock;
}

}  // namespace tessel::testing
