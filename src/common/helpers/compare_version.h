#pragma once

#include <string_view>

namespace offerdesk::common::helpers {

// Compares two dotted versions and returns -1, 0 or 1. Parts are compared as text, byte by
// byte, not as numbers ("1.10" is below "1.9", "2" above "10"), and trailing parts that are
// exactly "0" do not count ("1.0" equals "1.0.0"). The host compares versions this way, so the
// plug-in must agree with it.
int CompareVersion(std::string_view a, std::string_view b);

}  // namespace offerdesk::common::helpers
