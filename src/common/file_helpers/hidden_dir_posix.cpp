/*
 * An empty body: the call has no effect on this platform.
 */
#include "common/file_helpers/hidden_dir.h"

namespace offerdesk::common::file_helpers {

void HideDirectory(const std::string&) {}

}  // namespace offerdesk::common::file_helpers
