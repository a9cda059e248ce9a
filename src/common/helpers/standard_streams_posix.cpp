#include "common/helpers/standard_streams.h"

namespace offerdesk::common::helpers {

void UseBinaryStandardStreams() {}

void UseBinaryStandardInput() {}

}  // namespace offerdesk::common::helpers
