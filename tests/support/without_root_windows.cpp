#include "support/without_root.h"

namespace offerdesk::testing {

// Windows has no root that permission bits fail to stop: the body runs right here.
bool RunWithoutRoot(const std::vector<std::filesystem::path>&, const std::function<void()>& body) {
  body();
  return true;
}

}  // namespace offerdesk::testing
