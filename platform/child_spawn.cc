/*
 * Fills a spawn attribute object with the signals to reset and an empty mask, and releases it in
 * the destructor.
 */
#include "platform/child_spawn.h"

#include <signal.h>

#include <initializer_list>

namespace tessel {

ChildSpawnAttributes::ChildSpawnAttributes() {
  posix_spawnattr_init(&attr_);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ, SIGTSTP, SIGTTIN, SIGTTOU,
                  SIGCHLD, SIGWINCH, SIGALRM, SIGUSR1, SIGUSR2}) {
    sigaddset(&defaults, sig);
  }
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attr_, &defaults);
  posix_spawnattr_setsigmask(&attr_, &none);
  AddFlags(POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
}

ChildSpawnAttributes::~ChildSpawnAttributes() {
  posix_spawnattr_destroy(&attr_);
}

// The system call replaces all flags at once, so they are gathered in flags_; a bare call would
// switch off the constructor's two.
void ChildSpawnAttributes::AddFlags(short flags) {
  flags_ = static_cast<short>(flags_ | flags);
  posix_spawnattr_setflags(&attr_, flags_);
}

}  // namespace tessel
