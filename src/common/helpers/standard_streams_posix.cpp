#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

#include "common/helpers/standard_streams.h"

namespace offerdesk::common::helpers {

void OpenMissingStandardStreams() {
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lower ones are open by now, so this one is the lowest free descriptor.
    const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    // Without a null device there is nothing better to give; an ordinary file opened later may
    // then take the place, as it would have anyway.
    if (opened < 0 || opened == fd) continue;
    ::dup2(opened, fd);
    ::close(opened);
  }
}

void UseBinaryStandardStreams() {}

void UseBinaryStandardInput() {}

}  // namespace offerdesk::common::helpers
