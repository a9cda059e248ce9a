#include <pthread.h>
#include <signal.h>

#include <thread>

#include "common/helpers/pipe_signal.h"

namespace offerdesk::common::helpers {
namespace {

sigset_t PipeSignal() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGPIPE);
  return set;
}

}  // namespace

PipeSignalHold::PipeSignalHold() {
  const sigset_t pipe = PipeSignal();
  sigset_t before;
  if (pthread_sigmask(SIG_BLOCK, &pipe, &before) != 0) return;
  held_ = sigismember(&before, SIGPIPE) == 0;
  thread_ = std::this_thread::get_id();
}

PipeSignalHold::~PipeSignalHold() {
  // A mask is the thread's own: unblocking here on another thread would change that one's.
  if (!held_ || thread_ != std::this_thread::get_id()) return;
  // A signal that came while held is delivered now, and ends the process as it would have then.
  const sigset_t pipe = PipeSignal();
  pthread_sigmask(SIG_UNBLOCK, &pipe, nullptr);
}

}  // namespace offerdesk::common::helpers
