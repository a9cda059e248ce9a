/*
 * Closes a descriptor held by UniqueFd with POSIX close.
 */
#include <unistd.h>

#include "common/helpers/unique_handle.h"

namespace offerdesk::common::helpers {

bool CloseDescriptor(int fd) noexcept { return ::close(fd) == 0; }

}  // namespace offerdesk::common::helpers
