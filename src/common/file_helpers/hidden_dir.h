#pragma once

#include <string>

namespace offerdesk::common::file_helpers {

// Gives a directory the hidden attribute where the system has one (Windows); elsewhere a
// leading dot in the name already hides it and this does nothing. Best effort: a failure
// only leaves the directory visible.
void HideDirectory(const std::string& path);

}  // namespace offerdesk::common::file_helpers
