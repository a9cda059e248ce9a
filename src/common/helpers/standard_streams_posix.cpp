#include "common/helpers/standard_streams.h"

namespace offerdesk::common::helpers {

void UseBinaryStandardStreams() {}

}  // namespace offerdesk::common::helpers
